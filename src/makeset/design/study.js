// The study page's script. Its logic (orders, the learning round, comparing
// a typed answer, how progress is kept) is plain functions over a state
// object, which node loads as a module for tests; in the page it runs
// start(), which shows one card at a time from the set's data.
(function () {
  'use strict';

  // A swipe: this far sideways, and more sideways than up or down.
  var kSwipe = 50;
  // A set of more cards than this stops the page's loading once its data is
  // read: the list for a browser without script, after the script, would
  // take the browser longer to read than the data, and before the first card
  // shows. A smaller set's page loads whole (and has its load event).
  var kReadListUpTo = 1000;
  // A side longer than this (in letters) is set as text to read, left aligned.
  var kLong = 160;
  // The summary names this many of the cards not known the first time.
  var kNamed = 100;
  // The single keys of a learning round: I knew it, not yet.
  var kKnewKey = '1';
  var kNotYetKey = '2';
  // What progress is kept under, before the set's name.
  var kKeyStart = 'quorvane-study:';
  // The elements whose end is a line's end in a side's text.
  var kLineEnds = 'br, p, div, li, tr, h1, h2, h3, h4, h5, h6, pre, blockquote, dt, dd';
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
      queue: null,     // the cards of the round (null when turning the cards)
      size: 0,         // how many cards the first round held
      again: [],       // the cards not yet known in this round
      missed: [],      // the cards not known the first time
      answered: null,  // the typed answer checked: {right: true or false, typed: the answer}
      done: false      // every card known: the summary shows
    };
  }

  // The cards being gone through: the order, or the round's cards.
  function roundCards(state, order) {
    return state.queue || order;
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

  // Starts a learning round afresh with `cards` (the order, or some of it).
  function startRound(state, cards) {
    state.at = 0;
    state.turned = false;
    state.round = 1;
    state.queue = state.mode === 'flip' ? null : cards.slice();
    state.size = cards.length;
    state.again = [];
    state.missed = [];
    state.answered = null;
    state.done = false;
  }

  // How many of the round's first cards are known by now, and how many the
  // round holds: the set's progress.
  function learnt(state) {
    if (state.done) {
      return state.size;
    }
    return state.size - (state.queue.length - state.at) - state.again.length;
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
  function judge(state, knew) {
    var card = state.queue[state.at];
    if (!knew) {
      state.again.push(card);
      if (state.round === 1) {
        state.missed.push(card);
      }
    }
    state.at++;
    state.turned = false;
    state.answered = null;
    if (state.at < state.queue.length) {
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
  // of the whole order; turning the cards stays on the card shown.
  function setMode(state, order, mode) {
    var card = currentCard(state, order);
    state.mode = mode;
    startRound(state, order);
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
    state.at = 0;
    state.turned = false;
    if (state.mode !== 'flip') {
      startRound(state, makeOrder(order.length, seed, 0));
    }
  }

  // Goes back to the cards' own order, staying on the card shown when
  // turning the cards; a round starts again in order.
  function inOrder(state, order) {
    var card = currentCard(state, order);
    state.seed = 0;
    state.at = card;
    state.turned = false;
    if (state.mode !== 'flip') {
      startRound(state, makeOrder(order.length, 0, 0));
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

  // A typed answer or a side's text as they are compared: one normal form,
  // runs of white space one space, no space beside punctuation, and lower
  // case by the rules of the language `lang` (Turkish and Azerbaijani have
  // a dotted and a dotless i).
  function comparable(text, lang) {
    var plain = text.normalize('NFC').replace(/\s+/gu, ' ').trim();
    plain = plain.replace(/ ?([\p{P}\p{S}]) ?/gu, '$1');
    var base = (lang || '').toLowerCase().split('-')[0];
    return base === 'tr' || base === 'az' ? plain.toLocaleLowerCase(base) : plain.toLowerCase();
  }

  // Whether the typed answer is the answer `answer` of the language `lang`,
  // as a teacher would judge it: what comparable() leaves aside aside.
  function answerMatches(typed, answer, lang) {
    return comparable(typed, lang) === comparable(answer, lang);
  }

  // A short fingerprint (FNV-1a) of `text`, as 8 hex digits.
  function fingerprint(text) {
    var hash = 0x811c9dc5;
    for (var i = 0; i < text.length; i++) {
      hash ^= text.charCodeAt(i);
      hash = Math.imul(hash, 0x01000193);
    }
    return ('0000000' + (hash >>> 0).toString(16)).slice(-8);
  }

  // Each card's own name, from the fingerprints of the cards' texts
  // `prints`: its fingerprint, and for a card the same as an earlier one,
  // which one.
  function cardNames(prints) {
    var ids = [];
    var seen = Object.create(null);
    for (var n = 0; n < prints.length; n++) {
      var id = prints[n];
      seen[id] = (seen[id] || 0) + 1;
      ids.push(seen[id] > 1 ? id + '.' + seen[id] : id);
    }
    return ids;
  }

  // Each card's own name from `texts`, each card's text.
  function cardIds(texts) {
    return cardNames(texts.map(fingerprint));
  }

  // The names of the cards whose fingerprints are `prints`, each worked out
  // when it is asked for (a card's name counts the same cards before it),
  // and all of them once they are all needed: turning the cards needs the
  // name of one card alone, which a large set is quicker to find.
  function lazyNames(prints) {
    var all = null;
    return {
      count: prints.length,
      all: function () {
        all = all || cardNames(prints);
        return all;
      },
      of: function (n) {
        if (all) {
          return all[n];
        }
        var same = 1;
        for (var k = 0; k < n; k++) {
          same += prints[k] === prints[n] ? 1 : 0;
        }
        return same > 1 ? prints[n] + '.' + same : prints[n];
      },
      find: function (id) {
        if (all) {
          return all.indexOf(id);
        }
        var dot = id.indexOf('.');
        var print = dot < 0 ? id : id.slice(0, dot);
        var wanted = dot < 0 ? 1 : Number(id.slice(dot + 1));
        for (var n = 0, same = 0; n < prints.length; n++) {
          if (prints[n] === print && ++same === wanted) {
            return n;
          }
        }
        return -1;
      }
    };
  }

  // `ids` (the cards' names as a list, or as lazyNames gives them) as
  // lazyNames gives them.
  function namesOf(ids) {
    return Array.isArray(ids) ? {
      count: ids.length,
      all: function () { return ids; },
      of: function (n) { return ids[n]; },
      find: function (id) { return ids.indexOf(id); }
    } : ids;
  }

  // The name progress is kept under: one entry for the set `setname`.
  function progressKey(setname) {
    return kKeyStart + setname;
  }

  // The entries of storage `keys` that this page once wrote for the set
  // `setname` and no longer reads.
  function staleKeys(keys, setname) {
    var old = progressKey(setname) + ':';
    return keys.filter(function (key) {
      return key.slice(0, old.length) === old;
    });
  }

  // The state `state` as text to keep, each card named by its id in `ids`,
  // so that a set made again with some cards changed keeps the others.
  function keepText(state, ids) {
    var names = namesOf(ids);
    var name = function (n) {
      return names.of(n);
    };
    var kept = {};
    Object.keys(state).forEach(function (k) {
      kept[k] = state[k];
    });
    kept.lead = names.of(state.lead);
    kept.queue = state.queue && state.queue.map(name);
    kept.again = state.again.map(name);
    kept.missed = state.missed.map(name);
    return JSON.stringify(kept);
  }

  // The state kept as `text` for the cards now named `ids`; null when it is
  // not one this page wrote. Cards no longer in the set leave the rounds;
  // cards new to it join a first round.
  function restore(text, ids) {
    var kept;
    try {
      kept = JSON.parse(text);
    } catch (error) {
      return null;
    }
    var fresh = freshState();
    var names = function (list) {
      return Array.isArray(list) && list.every(function (id) { return typeof id === 'string'; });
    };
    if (!kept || typeof kept !== 'object' ||
        Object.keys(fresh).some(function (k) { return !(k in kept); }) ||
        ['flip', 'learn', 'type'].indexOf(kept.mode) < 0 || (kept.first !== 0 && kept.first !== 1) ||
        !Number.isInteger(kept.seed) || !Number.isInteger(kept.at) || kept.at < 0 ||
        typeof kept.turned !== 'boolean' || !Number.isInteger(kept.round) || kept.round < 1 ||
        !Number.isInteger(kept.size) || !names(kept.again) || !names(kept.missed) ||
        (kept.mode === 'flip') !== (kept.queue === null) || (kept.queue !== null && !names(kept.queue)) ||
        typeof kept.done !== 'boolean' || (kept.answered !== null && typeof kept.answered !== 'object')) {
      return null;
    }
    var names = namesOf(ids);
    // Where each card is, worked out once a list of cards asks for it.
    var where = null;
    var found = function (id) {
      if (!where) {
        where = Object.create(null);
        names.all().forEach(function (name, n) {
          where[name] = n;
        });
      }
      return id in where;
    };
    var cards = function (list) {
      return list.filter(found).map(function (id) { return where[id]; });
    };
    var state = kept;
    state.lead = Math.max(names.find(kept.lead), 0);
    state.again = cards(kept.again);
    state.missed = cards(kept.missed);
    if (kept.mode === 'flip') {
      state.at = Math.min(kept.at, names.count - 1);
      return state;
    }
    var queue = kept.queue;
    state.at = queue.slice(0, kept.at).filter(found).length;
    state.queue = cards(queue);
    if (kept.round === 1 && !kept.done) {
      var inround = Object.create(null);
      queue.forEach(function (id) {
        inround[id] = true;
      });
      names.all().forEach(function (id, n) {
        if (!inround[id]) {
          state.queue.push(n);
        }
      });
    }
    state.size -= queue.length - state.queue.length;
    if (!state.done && state.at >= state.queue.length) {
      return null;
    }
    return state;
  }

  var logic = {
    fill: fill,
    makeOrder: makeOrder,
    freshState: freshState,
    startRound: startRound,
    currentCard: currentCard,
    shownSide: shownSide,
    learnt: learnt,
    move: move,
    judge: judge,
    setMode: setMode,
    shuffle: shuffle,
    inOrder: inOrder,
    answerMatches: answerMatches,
    cardIds: cardIds,
    cardNames: cardNames,
    readingLanguage: readingLanguage,
    progressKey: progressKey,
    staleKeys: staleKeys,
    keepText: keepText,
    restore: restore,
    lazyNames: lazyNames
  };
  if (typeof module === 'object' && module.exports) {
    module.exports = logic;
    return;
  }

  // The page: one card at a time from the set's data, which comes before
  // the script; the list of cards for a browser without script comes after
  // it, and is not waited for.
  function start() {
    var $ = function (id) { return document.getElementById(id); };
    var cards = JSON.parse($('cards').textContent);
    var count = cards.length;
    if (count === 0) {
      return;
    }
    if (count > kReadListUpTo) {
      window.stop();
    }
    var words = JSON.parse($('words').textContent);
    var setname = document.querySelector('h1').textContent;
    var key = progressKey(setname);
    var text = $('text'), card = $('card'), say = $('say'), answer = $('answer');
    var state = freshState();
    var order = [];
    var orderfor = '';
    var ids = null;
    // The state before a step that can be taken back, as kept text.
    var undo = null;
    var storage = null;
    var shownonce = false;

    // Storage, where the browser gives it: it may be missing or refuse
    // (file:// in some browsers, private windows).
    try {
      storage = window.localStorage;
      storage.setItem(key + ':', '');
      storage.removeItem(key + ':');
    } catch (error) {
      storage = null;
    }
    // The program names each card (the third of its entries).
    function allIds() {
      if (!ids) {
        ids = lazyNames(cards.map(function (entry) { return entry[2]; }));
      }
      return ids;
    }
    if (storage) {
      var kept = storage.getItem(key);
      state = (kept && restore(kept, allIds())) || state;
      var keys = [];
      for (var k = 0; k < storage.length; k++) {
        keys.push(storage.key(k));
      }
      staleKeys(keys, setname).forEach(function (old) {
        storage.removeItem(old);
      });
    }
    function keep() {
      try {
        if (storage) {
          storage.setItem(key, keepText(state, allIds()));
        }
      } catch (error) {
        // Storage full: the page works all the same.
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
      return cards[n][side];
    }
    // The text a side shows, its markup left out and each line's end a
    // line break.
    function sideText(n, side) {
      var inert = document.createElement('template');
      inert.innerHTML = sideHtml(n, side);
      inert.content.querySelectorAll(kLineEnds).forEach(function (element) {
        element.after('\n');
      });
      return inert.content.textContent.replace(/[ \t]*\n\s*/g, '\n').trim();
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
    // Says `message`; `before` (a state as kept text) can then be taken back.
    function announce(message, before) {
      say.textContent = message;
      say.className = '';
      undo = before || null;
      $('undo').hidden = !undo;
    }
    // Says the checked answer: right or wrong, by its words, colour and
    // sign, the answer `right` in its language `lang`.
    function verdict(right, answertext, lang) {
      var parts = (right ? words.right : words.wrong).split('{answer}');
      var sign = document.createElement('span');
      sign.className = 'sign';
      sign.setAttribute('aria-hidden', 'true');
      sign.textContent = right ? '\u2713 ' : '\u2717 ';
      var shown = document.createElement('bdi');
      shown.className = 'lines';
      shown.textContent = answertext;
      if (lang) {
        shown.lang = lang;
      }
      say.replaceChildren(sign, parts[0], shown, parts.slice(1).join(''));
      say.className = right ? 'right' : 'wrong';
      undo = null;
      $('undo').hidden = true;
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

    // The summary: how the round went and the cards not known the first time.
    function summarize() {
      $('summary').textContent = state.round === 1 ? words.allKnownFirst :
          fill(words.summary, { known: state.size - state.missed.length, total: state.size, rounds: state.round });
      var missed = state.missed.length > 0;
      $('missed').hidden = $('missedround').hidden = !missed;
      if (missed) {
        $('missedtitle').textContent = fill(words.missed, { count: state.missed.length });
        $('missedround').textContent = fill(words.missedRound, { count: state.missed.length });
        var items = state.missed.slice(0, kNamed).map(function (n) {
          var item = document.createElement('li');
          var name = document.createElement('bdi');
          name.textContent = sideText(n, 0) || words.empty;
          if (words.sideLang[0]) {
            name.lang = words.sideLang[0];
          }
          item.append(fill(words.missedCard, { card: n + 1 }) + ' ', name);
          return item;
        });
        $('missedcards').replaceChildren.apply($('missedcards'), items);
      }
    }

    function show() {
      var cards = roundCards(state, ordered());
      var n = currentCard(state, ordered());
      var side = shownSide(state);
      var flip = state.mode === 'flip';
      var typing = state.mode === 'type';
      $('mode').value = state.mode;
      $('first').value = String(state.first);
      $('shuffle').setAttribute('aria-pressed', String(state.seed !== 0));
      $('inorder').setAttribute('aria-pressed', String(state.seed === 0));
      $('done').hidden = !state.done;
      $('status').hidden = card.hidden = $('bars').hidden = state.done;
      $('speak').hidden = state.done || !speaks();
      // Typing: the side to type shows once the answer is checked, by a
      // tap on the card.
      $('turn').hidden = typing;
      $('moves').hidden = state.done || (typing && $('speak').hidden);
      $('hints').hidden = state.done;
      $('hintkeys').textContent = words.hintKeys[state.mode];
      $('hinttouch').textContent = words.hintTouch[state.mode];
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
        $('setbar').max = flip ? count : state.size;
        $('setbar').value = flip ? state.at + 1 : learnt(state);
        $('roundbar').max = cards.length;
        $('roundbar').value = state.at;
      }
      $('roundbarlabel').hidden = flip;
      $('previous').hidden = $('next').hidden = !flip;
      $('previous').disabled = state.at === 0;
      $('next').disabled = state.at === count - 1;
      $('judge').hidden = state.done || state.mode !== 'learn' || !state.turned;
      $('typing').hidden = state.done || !typing;
      $('check').hidden = state.answered !== null;
      $('onward').hidden = state.answered === null;
      $('yours').hidden = state.answered === null;
      if (state.answered !== null) {
        $('typed').textContent = state.answered.typed;
        if (words.sideLang[1 - state.first]) {
          $('typed').lang = words.sideLang[1 - state.first];
        }
        $('yours').className = state.answered.right ? 'right' : 'wrong';
      }
      $('answerlabel').textContent = words.answerLabel[1 - state.first];
      // The answer is typed in its side's language and direction.
      if (words.sideLang[1 - state.first]) {
        answer.lang = words.sideLang[1 - state.first];
      } else {
        answer.removeAttribute('lang');
      }
      if (state.done) {
        summarize();
      }
      // A side starts at its top. Last, once the page is as it will be
      // drawn, so that this lays it out once.
      text.scrollTop = 0;
      // A control that can no longer be used gives the focus to the card.
      var focused = document.activeElement;
      if (focused && focused !== document.body && (focused.disabled || focused.offsetParent === null)) {
        (state.done ? $('roundagain') : typing ? answer : text).focus();
      }
      if (shownonce) {
        keep();
      } else {
        // The first card shows before the cards' names are worked out.
        shownonce = true;
        requestAnimationFrame(function () {
          setTimeout(keep);
        });
      }
    }

    // Shows the card turning, where the device does not ask for less motion.
    function showTurning() {
      card.classList.remove('turning');
      void card.offsetWidth;
      card.classList.add('turning');
    }
    function turn() {
      if (!state.done && (state.mode !== 'type' || state.answered !== null)) {
        state.turned = !state.turned;
        announce('');
        show();
        showTurning();
      }
    }
    function moveBy(by) {
      if (move(state, count, by)) {
        announce('');
        show();
      }
    }
    function decide(knew) {
      var step = judge(state, knew);
      if (step === 'round') {
        announce(fill(words.round, { round: state.round, count: state.queue.length }));
      } else {
        announce('');
      }
      show();
    }
    // Starts a round of `cards`, saying so.
    function newRound(cards) {
      startRound(state, cards);
      announce(words.mode[state.mode]);
      show();
      (state.mode === 'type' ? answer : text).focus();
    }

    // Taps and swipes are taken on the card's place, which does not turn, so
    // that one made while the card turns (edge on at first) is not lost.
    var place = $('cardplace');
    place.addEventListener('click', function (event) {
      // A link on the card leads where it leads.
      if (!event.target.closest('a')) {
        turn();
      }
    });
    var touch = null;
    place.addEventListener('touchstart', function (event) {
      touch = event.touches.length === 1 ? event.touches[0] : null;
    }, { passive: true });
    place.addEventListener('touchend', function (event) {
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
        if ($('speak').hidden !== (state.done || !speaks())) {
          show();
        }
      });
    }
    $('previous').addEventListener('click', function () { moveBy(-1); });
    $('next').addEventListener('click', function () { moveBy(1); });
    $('knew').addEventListener('click', function () { decide(true); });
    $('notyet').addEventListener('click', function () { decide(false); });
    // The answer box keeps the focus: Enter checks the answer, then goes on.
    $('typing').addEventListener('submit', function (event) {
      event.preventDefault();
      if (state.answered !== null) {
        decide(state.answered.right);
      } else {
        var n = currentCard(state, ordered());
        var right = sideText(n, 1 - state.first);
        var lang = words.sideLang[1 - state.first];
        state.answered = { right: answerMatches(answer.value, right, lang), typed: answer.value.trim() };
        state.turned = true;
        answer.value = '';
        show();
        verdict(state.answered.right, right, lang);
        showTurning();
      }
      answer.focus();
    });
    $('mode').addEventListener('change', function () {
      setMode(state, ordered(), $('mode').value);
      announce(words.mode[state.mode]);
      show();
    });
    $('first').addEventListener('change', function () {
      state.first = Number($('first').value);
      state.turned = false;
      state.answered = null;
      announce(words.first[state.first]);
      show();
    });
    // A shuffle in the middle of a round starts it again: it can be taken back.
    $('shuffle').addEventListener('click', function () {
      var before = state.mode !== 'flip' && (state.at > 0 || state.round > 1) ? keepText(state, allIds()) : null;
      var seed = 1 + Math.floor(Math.random() * 2147483646);
      var shown = currentCard(state, ordered());
      shuffle(state, ordered(), seed);
      announce(state.mode === 'flip' ? fill(words.shuffled, { card: shown + 1 }) : words.mode[state.mode], before);
      show();
    });
    $('inorder').addEventListener('click', function () {
      var before = state.mode !== 'flip' && (state.at > 0 || state.round > 1) ? keepText(state, allIds()) : null;
      var shown = currentCard(state, ordered());
      inOrder(state, ordered());
      announce(state.mode === 'flip' ? fill(words.inOrder, { card: shown + 1 }) : words.mode[state.mode], before);
      show();
    });
    $('roundagain').addEventListener('click', function () {
      newRound(ordered());
    });
    $('missedround').addEventListener('click', function () {
      newRound(state.missed);
    });
    $('restart').addEventListener('click', function () {
      var before = keepText(state, allIds());
      state = freshState();
      show();
      if (storage) {
        storage.removeItem(key);
      }
      announce(words.restarted, before);
      $('undo').focus();
    });
    $('undo').addEventListener('click', function () {
      state = restore(undo, allIds()) || state;
      announce(words.undone);
      show();
      text.focus();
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
      if (state.mode === 'learn' && state.turned && (event.key === kKnewKey || event.key === kNotYetKey)) {
        decide(event.key === kKnewKey);
        event.preventDefault();
      } else if (event.key === 'ArrowLeft' || event.key === 'ArrowRight') {
        moveBy(event.key === 'ArrowLeft' ? -forward : forward);
        event.preventDefault();
      } else if (event.key === ' ' || event.key === 'Enter') {
        turn();
        event.preventDefault();
      }
    });

    // A link to study.html#learn (or #type, #flip) opens the page in that
    // way of studying; one to study.html#card-N turns the cards at card N.
    var asked = window.location.hash.slice(1);
    var linked = /^card-(\d+)$/.exec(asked);
    if (linked && Number(linked[1]) >= 1 && Number(linked[1]) <= count) {
      if (state.mode !== 'flip') {
        setMode(state, ordered(), 'flip');
      }
      state.at = ordered().indexOf(Number(linked[1]) - 1);
      state.turned = false;
      state.done = false;
    } else if (['flip', 'learn', 'type'].indexOf(asked) >= 0 && asked !== state.mode) {
      setMode(state, ordered(), asked);
    }
    if (!storage) {
      $('keep').textContent = words.notKept;
    }
    $('study').hidden = false;
    show();
  }
  start();
})();
