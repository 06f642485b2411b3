// The study page's script. Its logic (orders, the learning round, comparing
// a typed answer, where progress is kept) is plain functions over a state
// object, which node loads as a module for tests; in the page it runs
// start(), which shows one card at a time from the set's data.
(function () {
  'use strict';

  // The comments that open and close each side in the set's data.
  var kOpen = '<!--\u241e-->';
  var kClose = '<!--\u241f-->';
  // A swipe: this far sideways, and more sideways than up or down.
  var kSwipe = 50;
  // A side longer than this (in letters) is set as text to read, left aligned.
  var kLong = 160;
  // The scripts a side may be written in, each with its usual language and
  // the page languages written in it; a script earlier in the list goes
  // before a later one (Japanese kana before the Chinese letters it is
  // written with). A side in none is taken for the page's language.
  var kScripts = [
    { letters: /[\u0400-\u04ff]/, usual: 'ru', pages: ['ru', 'uk'] },
    { letters: /[\u0370-\u03ff]/, usual: 'el', pages: ['el'] },
    { letters: /[\u0590-\u05ff]/, usual: 'he', pages: ['he'] },
    { letters: /[\u0600-\u06ff]/, usual: 'ar', pages: ['ar'] },
    { letters: /[\uac00-\ud7af\u1100-\u11ff]/, usual: 'ko', pages: ['ko'] },
    { letters: /[\u3040-\u30ff]/, usual: 'ja', pages: ['ja'] },
    { letters: /[\u4e00-\u9fff]/, usual: 'zh', pages: ['zh-Hans', 'zh-Hant', 'ja'] },
    { letters: /[A-Za-z\u00c0-\u024f]/, usual: 'en', pages: null }
  ];

  // `template` with each {name} replaced by values[name].
  function fill(template, values) {
    return template.replace(/\{(\w+)\}/g, function (whole, name) {
      return Object.prototype.hasOwnProperty.call(values, name) ? String(values[name]) : whole;
    });
  }

  // Where each side lies in the set's data `data`: start and end of side A
  // of card 1, of its side B, then of card 2's, and so on.
  function findSides(data) {
    var spans = [];
    var from = 0;
    for (;;) {
      var open = data.indexOf(kOpen, from);
      if (open < 0) {
        return spans;
      }
      var start = open + kOpen.length;
      var end = data.indexOf(kClose, start);
      if (end < 0) {
        return spans;
      }
      spans.push(start, end);
      from = end + kClose.length;
    }
  }

  // A generator of numbers in [0, 1), the same ones for the same seed.
  function random(seed) {
    var a = seed >>> 0;
    return function () {
      a = (a + 0x6d2b79f5) >>> 0;
      var t = Math.imul(a ^ (a >>> 15), a | 1);
      t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
      return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
    };
  }

  // The order in which `count` cards (numbered from 0) are shown: as they
  // come for seed 0, otherwise shuffled by `seed` with card `lead` first.
  function makeOrder(count, seed, lead) {
    var order = [];
    for (var n = 0; n < count; n++) {
      order.push(n);
    }
    if (seed) {
      var next = random(seed);
      for (var k = count - 1; k > 0; k--) {
        var j = Math.floor(next() * (k + 1));
        var swap = order[k];
        order[k] = order[j];
        order[j] = swap;
      }
      var at = order.indexOf(lead);
      if (at > 0) {
        order[at] = order[0];
        order[0] = lead;
      }
    }
    return order;
  }

  // Where a student starts: turning the cards in order, side A first.
  function freshState() {
    return {
      mode: 'flip',    // flip, learn (I knew it / Not yet) or type (the answer typed)
      first: 0,        // the side each card shows first: 0 for A, 1 for B
      seed: 0,         // 0 in order, otherwise the shuffle's seed
      lead: 0,         // the card a shuffled order starts with
      at: 0,           // the place in the cards being gone through
      turned: false,   // the card shows its other side
      round: 1,        // the learning round
      queue: null,     // the cards of a round after the first (the first goes through them all)
      again: [],       // the cards not yet known in this round
      known: 0,        // the cards known in the first round
      answered: null,  // the typed answer checked: {right: true or false}
      done: false      // every card known: the summary shows
    };
  }

  // The cards being gone through: the order, or a later round's cards.
  function roundCards(state, order) {
    return state.mode !== 'flip' && state.queue ? state.queue : order;
  }

  // The card shown (numbered from 0).
  function currentCard(state, order) {
    var cards = roundCards(state, order);
    return cards[Math.min(state.at, cards.length - 1)];
  }

  // The side shown: 0 for A, 1 for B.
  function shownSide(state) {
    return state.turned ? 1 - state.first : state.first;
  }

  // Starts the learning round afresh, at the first card of the order.
  function startRound(state) {
    state.at = 0;
    state.turned = false;
    state.round = 1;
    state.queue = null;
    state.again = [];
    state.known = 0;
    state.answered = null;
    state.done = false;
  }

  // Moves `by` cards when turning the cards; true when it moved.
  function move(state, count, by) {
    if (state.mode !== 'flip' || state.at + by < 0 || state.at + by >= count) {
      return false;
    }
    state.at += by;
    state.turned = false;
    return true;
  }

  // Says whether the card shown was known and goes on: 'next', 'round' when
  // a new round of the cards not yet known begins, 'done' when none is left.
  function judge(state, order, knew) {
    var cards = roundCards(state, order);
    var card = cards[state.at];
    if (!knew) {
      state.again.push(card);
    } else if (state.round === 1) {
      state.known++;
    }
    state.at++;
    state.turned = false;
    state.answered = null;
    if (state.at < cards.length) {
      return 'next';
    }
    if (state.again.length === 0) {
      state.done = true;
      return 'done';
    }
    state.queue = state.again;
    state.again = [];
    state.round++;
    state.at = 0;
    return 'round';
  }

  // Chooses the way of studying: a learning round or typing starts a round
  // from the first card; turning the cards stays on the card shown.
  function setMode(state, order, mode) {
    var card = currentCard(state, order);
    state.mode = mode;
    startRound(state);
    if (mode === 'flip') {
      state.at = order.indexOf(card);
    }
  }

  // Shuffles with the new `seed`. Turning the cards stays on the card shown,
  // which the new order starts with; a round starts again in the new order.
  function shuffle(state, order, seed) {
    var card = currentCard(state, order);
    state.seed = seed;
    state.lead = state.mode === 'flip' ? card : 0;
    if (state.mode === 'flip') {
      state.at = 0;
      state.turned = false;
    } else {
      startRound(state);
    }
  }

  // Goes back to the cards' own order, staying on the card shown when
  // turning the cards; a round starts again in order.
  function inOrder(state, order) {
    var card = currentCard(state, order);
    state.seed = 0;
    if (state.mode === 'flip') {
      state.at = card;
      state.turned = false;
    } else {
      startRound(state);
    }
  }

  // The language to read `text` in when its side's language is not known,
  // on a page in the language `page`: the usual language of its script when
  // the page's language is written in another, otherwise the page's.
  function readingLanguage(text, page) {
    for (var i = 0; i < kScripts.length; i++) {
      var script = kScripts[i];
      if (script.letters.test(text)) {
        var own = script.pages ? script.pages.indexOf(page) >= 0 :
            !kScripts.some(function (other) { return other.pages && other.pages.indexOf(page) >= 0; });
        return own ? page : script.usual;
      }
    }
    return page;
  }

  // Whether the typed answer is the answer, case and surrounding spaces aside.
  function answerMatches(typed, answer) {
    var plain = function (text) {
      return text.normalize('NFC').trim().toLowerCase();
    };
    return plain(typed) === plain(answer);
  }

  // A short fingerprint of `text` (FNV-1a), as 8 hex digits.
  function fingerprint(text) {
    var hash = 0x811c9dc5;
    for (var i = 0; i < text.length; i++) {
      hash ^= text.charCodeAt(i);
      hash = Math.imul(hash, 0x01000193);
    }
    return ('0000000' + (hash >>> 0).toString(16)).slice(-8);
  }

  // The name progress is kept under: the set's name and its cards, so a set
  // made again with other cards starts afresh.
  function progressKey(setname, data) {
    return 'quorvane-study:' + setname + ':' + fingerprint(data);
  }

  // The state kept as `text`, checked against a set of `count` cards; null
  // when it is not one this page wrote for this set.
  function restore(text, count) {
    var state;
    try {
      state = JSON.parse(text);
    } catch (error) {
      return null;
    }
    var fresh = freshState();
    var card = function (n) {
      return Number.isInteger(n) && n >= 0 && n < count;
    };
    if (!state || typeof state !== 'object' ||
        Object.keys(fresh).some(function (k) { return !(k in state); }) ||
        ['flip', 'learn', 'type'].indexOf(state.mode) < 0 || (state.first !== 0 && state.first !== 1) ||
        !Number.isInteger(state.seed) || !card(state.lead) || !Number.isInteger(state.at) ||
        typeof state.turned !== 'boolean' || !Number.isInteger(state.round) || state.round < 1 ||
        !Array.isArray(state.again) || !state.again.every(card) ||
        (state.queue !== null && !(Array.isArray(state.queue) && state.queue.length > 0 && state.queue.every(card))) ||
        !Number.isInteger(state.known) || typeof state.done !== 'boolean' ||
        (state.answered !== null && typeof state.answered !== 'object')) {
      return null;
    }
    var length = state.mode !== 'flip' && state.queue ? state.queue.length : count;
    if (state.at < 0 || state.at > length || (state.at === length && !state.done)) {
      return null;
    }
    return state;
  }

  var logic = {
    fill: fill,
    findSides: findSides,
    makeOrder: makeOrder,
    freshState: freshState,
    currentCard: currentCard,
    shownSide: shownSide,
    move: move,
    judge: judge,
    setMode: setMode,
    shuffle: shuffle,
    inOrder: inOrder,
    answerMatches: answerMatches,
    readingLanguage: readingLanguage,
    progressKey: progressKey,
    restore: restore
  };
  if (typeof module === 'object' && module.exports) {
    module.exports = logic;
    return;
  }

  // The page: one card at a time from the list of cards, which the browser
  // keeps as text while the script runs.
  function start() {
    var $ = function (id) { return document.getElementById(id); };
    var data = $('data').textContent;
    var spans = findSides(data);
    var count = spans.length / 4;
    if (count === 0) {
      return;
    }
    var words = JSON.parse($('words').textContent);
    var key = progressKey(document.querySelector('h1').textContent, data);
    var text = $('text'), card = $('card'), say = $('say'), answer = $('answer');
    var state = freshState();
    var order = [];
    var orderfor = '';

    // The kept state, where the browser keeps any: storage may be missing
    // or refuse (file:// in some browsers, private windows).
    try {
      var kept = window.localStorage.getItem(key);
      state = (kept && restore(kept, count)) || state;
    } catch (error) {
      // Nothing is kept; the page works all the same.
    }
    function keep() {
      try {
        window.localStorage.setItem(key, JSON.stringify(state));
      } catch (error) {
        // As above.
      }
    }
    function forget() {
      try {
        window.localStorage.removeItem(key);
      } catch (error) {
        // As above.
      }
    }
    function ordered() {
      if (orderfor !== state.seed + ':' + state.lead) {
        order = makeOrder(count, state.seed, state.lead);
        orderfor = state.seed + ':' + state.lead;
      }
      return order;
    }
    function sideHtml(n, side) {
      return data.slice(spans[4 * n + 2 * side], spans[4 * n + 2 * side + 1]);
    }
    // The text a side shows, its markup left out.
    function sideText(n, side) {
      var inert = document.createElement('template');
      inert.innerHTML = sideHtml(n, side);
      return inert.content.textContent.trim();
    }
    // `element` holding `template` with each {name} as values[name]: a
    // node, or text.
    function fillInto(element, template, values) {
      var pieces = template.split(/\{(\w+)\}/);
      element.replaceChildren();
      pieces.forEach(function (piece, i) {
        var value = i % 2 === 1 && Object.prototype.hasOwnProperty.call(values, piece) ? values[piece] : null;
        element.append(value === null ? (i % 2 === 1 ? '{' + piece + '}' : piece) : value);
      });
    }
    // An element of `tag` holding `text`, marked with the language `lang` when it is known.
    function marked(tag, text, lang) {
      var element = document.createElement(tag);
      element.textContent = text;
      if (lang) {
        element.lang = lang;
      }
      return element;
    }
    function announce(message) {
      say.textContent = message;
    }
    // The pages of a right-to-left language run the other way: the next card
    // lies to the left.
    var forward = document.documentElement.dir === 'rtl' ? -1 : 1;
    // Reading aloud, where the device can speak: it has voices, all its own.
    var speech = 'speechSynthesis' in window ? window.speechSynthesis : null;
    function speaks() {
      return speech !== null && speech.getVoices().length > 0;
    }
    // A voice of the language `lang`: one of just that code, else one of
    // its language (the first subtag); null when the device has none.
    function voiceFor(lang) {
      var voices = speech.getVoices(), wanted = lang.toLowerCase(), found = null;
      for (var i = 0; i < voices.length && !found; i++) {
        if (voices[i].lang.toLowerCase().replace('_', '-') === wanted) {
          found = voices[i];
        }
      }
      for (var j = 0; j < voices.length && !found; j++) {
        if (voices[j].lang.toLowerCase().split(/[-_]/)[0] === wanted.split('-')[0]) {
          found = voices[j];
        }
      }
      return found;
    }
    // Reads the side that shows in its language (readingLanguage when the
    // side's is not known), with a voice of that language; says so when the
    // device has none, rather than read it in another language's voice.
    function readAloud() {
      var n = currentCard(state, ordered()), side = shownSide(state);
      var spoken = sideText(n, side);
      var page = document.documentElement.lang;
      var lang = !spoken ? page : words.sideLang[side] || readingLanguage(spoken, page);
      var voice = voiceFor(lang);
      if (!voice) {
        announce(words.noVoice);
        return;
      }
      var utterance = new window.SpeechSynthesisUtterance(spoken || words.empty);
      utterance.lang = lang;
      utterance.voice = voice;
      speech.cancel();
      speech.speak(utterance);
    }

    function show() {
      var cards = state.mode !== 'flip' && state.queue ? state.queue : ordered();
      var n = currentCard(state, ordered());
      var side = shownSide(state);
      var flip = state.mode === 'flip';
      $('mode').value = state.mode;
      $('first').value = String(state.first);
      $('shuffle').setAttribute('aria-pressed', String(state.seed !== 0));
      $('inorder').setAttribute('aria-pressed', String(state.seed === 0));
      $('done').hidden = !state.done;
      $('status').hidden = card.hidden = state.done;
      $('moves').hidden = state.done;
      $('speak').hidden = state.done || !speaks();
      if (!state.done) {
        var html = sideHtml(n, side);
        // The side is card content: it goes into its own element, and what
        // its markup says cannot reach beyond it. One element holds it, so
        // that its text and markup flow as one paragraph in the card; a side
        // whose language is known says so.
        var content = document.createElement('div');
        var lang = words.sideLang[side];
        if (lang) {
          content.lang = lang;
        }
        content.innerHTML = html;
        if (content.textContent.trim() === '' && !content.querySelector('img')) {
          content.textContent = words.empty;
        }
        text.replaceChildren(content);
        text.className = text.textContent.length > kLong ? 'long' : '';
        text.scrollTop = 0;
        text.setAttribute('aria-label', fill(words.region[side], { card: n + 1 }));
        card.className = side === 0 ? 'front' : 'back';
        var place = { n: state.at + 1, total: cards.length, card: n + 1, round: state.round };
        var position = marked('span', fill(
          !flip ? words.positionRound : state.seed ? words.positionShuffled : words.position, place));
        position.id = 'position';
        var shown = marked('span', words.side[side]);
        shown.id = 'side';
        fillInto($('status'), words.status, { position: position, side: shown });
        $('turn').setAttribute('aria-label', words.turnName[side]);
      }
      $('previous').hidden = $('next').hidden = !flip;
      $('previous').disabled = state.at === 0;
      $('next').disabled = state.at === count - 1;
      $('judge').hidden = state.done || state.mode !== 'learn' || !state.turned;
      $('typing').hidden = state.done || state.mode !== 'type' || state.answered !== null;
      $('onward').hidden = state.done || state.mode !== 'type' || state.answered === null;
      $('answerlabel').textContent = words.answerLabel[1 - state.first];
      // The answer is typed in its side's language and direction.
      if (words.sideLang[1 - state.first]) {
        answer.lang = words.sideLang[1 - state.first];
      } else {
        answer.removeAttribute('lang');
      }
      if (state.done) {
        $('summary').textContent = state.round === 1 ? words.allKnownFirst :
            fill(words.summary, { known: state.known, total: count, rounds: state.round });
      }
      // A control that can no longer be used gives the focus to the card.
      var focused = document.activeElement;
      if (focused && focused !== document.body && (focused.disabled || focused.offsetParent === null)) {
        (state.done ? $('roundagain') : text).focus();
      }
      keep();
    }

    function turn() {
      if (!state.done) {
        state.turned = !state.turned;
        show();
      }
    }
    function moveBy(by) {
      if (move(state, count, by)) {
        show();
      }
    }
    function decide(knew) {
      var step = judge(state, ordered(), knew);
      if (step === 'round') {
        announce(fill(words.round, { round: state.round, count: state.queue.length }));
      } else {
        announce('');
      }
      show();
    }

    card.addEventListener('click', function (event) {
      // A link on the card leads where it leads.
      if (!event.target.closest('a')) {
        turn();
      }
    });
    var touch = null;
    card.addEventListener('touchstart', function (event) {
      touch = event.touches.length === 1 ? event.touches[0] : null;
    }, { passive: true });
    card.addEventListener('touchend', function (event) {
      var end = event.changedTouches[0];
      if (touch && end) {
        var dx = end.clientX - touch.clientX, dy = end.clientY - touch.clientY;
        if (Math.abs(dx) >= kSwipe && Math.abs(dx) > 2 * Math.abs(dy)) {
          moveBy(dx < 0 ? forward : -forward);
        }
      }
      touch = null;
    });
    $('turn').addEventListener('click', turn);
    $('speak').addEventListener('click', readAloud);
    // Voices may come after the page: the control shows once they do.
    if (speech !== null && speech.addEventListener) {
      speech.addEventListener('voiceschanged', function () {
        $('speak').hidden = state.done || !speaks();
      });
    }
    $('previous').addEventListener('click', function () { moveBy(-1); });
    $('next').addEventListener('click', function () { moveBy(1); });
    $('knew').addEventListener('click', function () { decide(true); });
    $('notyet').addEventListener('click', function () { decide(false); });
    $('nextcard').addEventListener('click', function () { decide(state.answered.right); });
    $('typing').addEventListener('submit', function (event) {
      event.preventDefault();
      var n = currentCard(state, ordered());
      var right = sideText(n, 1 - state.first);
      state.answered = { right: answerMatches(answer.value, right) };
      state.turned = true;
      answer.value = '';
      // The answer stands apart from the sentence around it: its own
      // language and direction.
      fillInto(say, state.answered.right ? words.right : words.wrong,
               { answer: marked('bdi', right, words.sideLang[1 - state.first]) });
      show();
      $('nextcard').focus();
    });
    $('mode').addEventListener('change', function () {
      setMode(state, ordered(), $('mode').value);
      announce(words.mode[state.mode]);
      show();
    });
    $('first').addEventListener('change', function () {
      state.first = Number($('first').value);
      state.turned = false;
      announce(words.first[state.first]);
      show();
    });
    $('shuffle').addEventListener('click', function () {
      var seed = 1 + Math.floor(Math.random() * 2147483646);
      var shown = currentCard(state, ordered());
      shuffle(state, ordered(), seed);
      announce(state.mode === 'flip' ? fill(words.shuffled, { card: shown + 1 }) : words.mode[state.mode]);
      show();
    });
    $('inorder').addEventListener('click', function () {
      var shown = currentCard(state, ordered());
      inOrder(state, ordered());
      announce(state.mode === 'flip' ? fill(words.inOrder, { card: shown + 1 }) : words.mode[state.mode]);
      show();
    });
    $('roundagain').addEventListener('click', function () {
      startRound(state);
      announce(words.mode[state.mode]);
      show();
      text.focus();
    });
    $('restart').addEventListener('click', function () {
      state = freshState();
      show();
      forget();
      announce(words.restarted);
    });
    document.addEventListener('keydown', function (event) {
      if (event.altKey || event.ctrlKey || event.metaKey) {
        return;
      }
      // A control does what it does itself.
      var on = event.target.closest ? event.target.closest('a, button, input, select') : null;
      if (on) {
        return;
      }
      if (event.key === 'ArrowLeft' || event.key === 'ArrowRight') {
        moveBy(event.key === 'ArrowLeft' ? -forward : forward);
        event.preventDefault();
      } else if (event.key === ' ' || event.key === 'Enter') {
        turn();
        event.preventDefault();
      }
    });

    // A link to study.html#learn (or #type, #flip) opens the page in that way of studying.
    var asked = window.location.hash.slice(1);
    if (['flip', 'learn', 'type'].indexOf(asked) >= 0 && asked !== state.mode) {
      setMode(state, ordered(), asked);
    }
    $('study').hidden = false;
    show();
  }
  start();
})();
