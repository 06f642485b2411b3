(function () {
  'use strict';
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
})();
