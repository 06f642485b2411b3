(function () {
  'use strict';
  // A side's room on its printed card (90 x 60 mm less 6 mm all round), in
  // CSS pixels; its letters' size at first and at the smallest, in points.
  var kRoomWidth = '78mm';
  var kRoomHeight = (48 * 96) / 25.4;
  var kLargest = 14;
  var kSmallest = 7;
  // A side this short (in letters, with no picture) fits at the first size.
  var kShort = 150;

  var paper = document.createElement('style');
  document.head.appendChild(paper);
  document.querySelectorAll('input[name=paper]').forEach(function (input) {
    input.addEventListener('change', function () {
      paper.textContent = '@page{size:' + input.value + '}';
    });
  });
  document.getElementById('print').addEventListener('click', function () {
    window.print();
  });

  // A side too long for its card at the first size shrinks to fit, down to
  // the smallest size: measured, pictures loaded, in a box of its room.
  window.addEventListener('load', function () {
    var measure = document.createElement('div');
    measure.className = 'measure';
    measure.setAttribute('aria-hidden', 'true');
    measure.style.width = kRoomWidth;
    document.body.appendChild(measure);
    document.querySelectorAll('.card > div').forEach(function (side) {
      if (side.textContent.length < kShort && !side.querySelector('img')) {
        return;
      }
      measure.innerHTML = side.innerHTML;
      var size = kLargest;
      measure.style.fontSize = size + 'pt';
      while (size > kSmallest && measure.offsetHeight > kRoomHeight) {
        size--;
        measure.style.fontSize = size + 'pt';
      }
      if (size < kLargest) {
        side.style.fontSize = size + 'pt';
      }
    });
    measure.remove();
  });
})();
