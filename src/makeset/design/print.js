(function () {
  'use strict';
  // A side's room on its printed card (90 x 60 mm less 6 mm all round), in
  // CSS pixels; its letters' size at first and at the smallest, in points.
  var kRoomWidth = '78mm';
  var kRoomHeight = (48 * 96) / 25.4;
  var kLargest = 14;
  var kSmallest = 7;
  // A side this short (in letters), on one line of its own with no
  // picture, fits at the first size: it needs no measuring.
  var kShort = 100;
  // What starts a line of a side's own, or shows a picture.
  var kLines = 'br, p, div, li, tr, h1, h2, h3, h4, h5, h6, pre, blockquote, dt, dd, img';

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

  // A side too long for its card at the first size, by its letters or its
  // lines, shrinks to fit, down to the smallest size: measured, pictures
  // loaded, in a box of its room.
  window.addEventListener('load', function () {
    var measure = document.createElement('div');
    measure.className = 'measure';
    measure.setAttribute('aria-hidden', 'true');
    measure.style.width = kRoomWidth;
    document.body.appendChild(measure);
    document.querySelectorAll('.card > div').forEach(function (side) {
      if (side.textContent.length < kShort && !side.querySelector(kLines)) {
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
