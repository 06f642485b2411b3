(function () {
  'use strict';
  var items = document.querySelectorAll('#cards > li');
  if (items.length === 0) {
    return;
  }
  var cards = [];
  for (var i = 0; i < items.length; i++) {
    cards.push([items[i].children[0].innerHTML, items[i].children[1].innerHTML]);
  }
  var $ = function (id) { return document.getElementById(id); };
  var card = $('card'), text = $('text'), previous = $('previous'), next = $('next');
  var shuffle = $('shuffle');
  // The cards in the order they are shown, the place in it, the side shown.
  var order = [], at = 0, side = 0, shuffled = false;
  function setOrder() {
    order = cards.map(function (c, n) { return n; });
    if (shuffled) {
      for (var k = order.length - 1; k > 0; k--) {
        var j = Math.floor(Math.random() * (k + 1));
        var swap = order[k]; order[k] = order[j]; order[j] = swap;
      }
    }
    at = 0;
    side = 0;
  }
  function show() {
    var n = order[at];
    var shown = cards[n][side];
    text.innerHTML = shown.trim() === '' ? '<i>(this side is empty)</i>' : shown;
    card.className = side === 0 ? 'front' : 'back';
    $('position').textContent = (at + 1) + ' of ' + cards.length +
        (shuffled ? ' (card ' + (n + 1) + ')' : '');
    $('side').textContent = side === 0 ? 'side A' : 'side B';
    previous.disabled = at === 0;
    next.disabled = at === cards.length - 1;
    // A button that can no longer be used gives the focus to the card.
    if (document.activeElement && document.activeElement.disabled) {
      card.focus();
    }
  }
  function turn() {
    side = 1 - side;
    show();
  }
  function move(by) {
    if (at + by >= 0 && at + by < cards.length) {
      at += by;
      side = 0;
      show();
    }
  }
  card.addEventListener('click', turn);
  $('turn').addEventListener('click', turn);
  previous.addEventListener('click', function () { move(-1); });
  next.addEventListener('click', function () { move(1); });
  shuffle.addEventListener('click', function () {
    shuffled = !shuffled;
    shuffle.textContent = shuffled ? 'In order' : 'Shuffle';
    setOrder();
    show();
  });
  document.addEventListener('keydown', function (event) {
    if (event.altKey || event.ctrlKey || event.metaKey) {
      return;
    }
    var on = event.target.closest ? event.target.closest('a, button') : null;
    if (event.key === 'ArrowLeft' || event.key === 'ArrowRight') {
      move(event.key === 'ArrowLeft' ? -1 : 1);
      event.preventDefault();
    } else if ((event.key === ' ' || event.key === 'Enter') && !on) {
      // A focused button or link does what it does itself.
      turn();
      event.preventDefault();
    }
  });
  setOrder();
  $('cards').hidden = true;
  $('study').hidden = false;
  show();
})();
