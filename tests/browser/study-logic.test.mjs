// The study page's logic (src/makeset/design/study.js) under node, without a
// browser: the orders, the learning round, the typed answer compared, and
// where progress is kept.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const study = require('../../src/makeset/design/study.js');

// Goes through a round, saying "I knew it" to the cards in `known`; the
// cards it met, in order, and the last step.
function goThroughRound(state, order, known) {
  const met = [];
  let step;
  do {
    const card = study.currentCard(state, order);
    met.push(card);
    step = study.judge(state, known.has(card));
  } while (step === 'next');
  return { met, step };
}

describe('the study page logic', () => {
  test('fill puts values into their slots and leaves unknown slots', () => {
    for (const [template, values, expected] of [
      ['{n} of {total}', { n: 3, total: 20 }, '3 of 20'],
      ['{known} of {total} known the first time.', { known: 14, total: 20 }, '14 of 20 known the first time.'],
      ['card {card}, {card}', { card: 7 }, 'card 7, 7'],
      ['{missing} stays', {}, '{missing} stays'],
    ]) {
      assert.equal(study.fill(template, values), expected);
    }
  });

  test('an order holds every card once; shuffled, it starts with the lead card', () => {
    assert.deepEqual(study.makeOrder(5, 0, 3), [0, 1, 2, 3, 4]);
    const orders = new Set();
    for (let seed = 1; seed <= 20; seed++) {
      const order = study.makeOrder(10, seed, 6);
      assert.equal(order[0], 6, `seed ${seed}`);
      assert.deepEqual([...order].sort((a, b) => a - b), [0, 1, 2, 3, 4, 5, 6, 7, 8, 9]);
      assert.deepEqual(study.makeOrder(10, seed, 6), order, 'the same seed gives the same order');
      orders.add(order.join());
    }
    assert.ok(orders.size > 15, `20 seeds gave ${orders.size} orders`);
    assert.deepEqual(study.makeOrder(1, 99, 0), [0]);
    assert.deepEqual(study.makeOrder(0, 99, 0), []);
  });

  test('turning the cards moves within the set, and shuffling keeps the card shown', () => {
    const state = study.freshState();
    let order = study.makeOrder(8, 0, 0);
    assert.equal(study.move(state, 8, -1), false);
    assert.ok(study.move(state, 8, 1) && study.move(state, 8, 1));
    state.turned = true;
    assert.ok(study.move(state, 8, 1));
    assert.equal(state.turned, false, 'a new card shows its first side');
    assert.equal(study.currentCard(state, order), 3);
    study.shuffle(state, order, 12345);
    order = study.makeOrder(8, state.seed, state.lead);
    assert.equal(state.at, 0);
    assert.equal(study.currentCard(state, order), 3, 'the new order starts with the card shown');
    study.move(state, 8, 4);
    const shown = study.currentCard(state, order);
    study.inOrder(state, order);
    order = study.makeOrder(8, 0, 0);
    assert.equal(study.currentCard(state, order), shown, 'in order again, on the same card');
    assert.equal(state.at, shown);
    for (let n = shown; n < 7; n++) {
      study.move(state, 8, 1);
    }
    assert.equal(study.move(state, 8, 1), false, 'no card after the last');
  });

  test('side B first shows side B, and turning shows side A', () => {
    const state = study.freshState();
    assert.equal(study.shownSide(state), 0);
    state.first = 1;
    assert.equal(study.shownSide(state), 1);
    state.turned = true;
    assert.equal(study.shownSide(state), 0);
  });

  test('a learning round brings the cards not yet known round again until none is left', () => {
    const state = study.freshState();
    const order = study.makeOrder(20, 0, 0);
    study.setMode(state, order, 'learn');
    // Round 1: 14 of 20 known.
    const first = goThroughRound(state, order, new Set([0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13]));
    assert.deepEqual(first.met, order);
    assert.equal(first.step, 'round');
    assert.equal(state.round, 2);
    assert.deepEqual(state.queue, [14, 15, 16, 17, 18, 19]);
    // Round 2: two more not yet; round 3 only those two.
    const second = goThroughRound(state, order, new Set([14, 16, 17, 19]));
    assert.deepEqual(second.met, [14, 15, 16, 17, 18, 19]);
    assert.equal(second.step, 'round');
    assert.deepEqual(state.queue, [15, 18]);
    const third = goThroughRound(state, order, new Set([15, 18]));
    assert.deepEqual(third.met, [15, 18]);
    assert.equal(third.step, 'done');
    assert.ok(state.done);
    assert.deepEqual(state.missed, [14, 15, 16, 17, 18, 19], 'not known the first time: round 1 alone');
    assert.equal(study.learnt(state), 20);
    assert.equal(state.round, 3);
  });

  test('a round every card of which is known ends at once; choosing a mode starts a round afresh', () => {
    const state = study.freshState();
    const order = study.makeOrder(3, 7, 2);
    study.setMode(state, order, 'type');
    const { met, step } = goThroughRound(state, order, new Set(order));
    assert.deepEqual(met, order);
    assert.equal(step, 'done');
    assert.deepEqual(state.missed, []);
    study.setMode(state, order, 'learn');
    assert.deepEqual([state.at, state.round, state.missed, state.done, state.queue], [0, 1, [], false, order]);
    // Shuffling in a round starts the round again in the new order.
    study.judge(state, false);
    study.shuffle(state, order, 99);
    assert.deepEqual([state.at, state.round, state.again, state.missed], [0, 1, [], []]);
    assert.deepEqual(state.queue, study.makeOrder(3, 99, 0), 'the round goes through the new order');
  });

  // What a teacher accepts: case (by the side's language), runs of white
  // space, spaces beside punctuation and the Unicode form aside; a letter,
  // a word or a mark of punctuation more or less is wrong.
  test('a typed answer is judged as a teacher would', () => {
    for (const [typed, answer, lang, matches] of [
      ['the smallest unit of life', 'The smallest unit of life', '', true],
      ['  ATP \n', 'atp', '', true],
      ['first line second line', 'first line\nsecond line', '', true],
      ['the  dog', 'the dog', '', true],
      ['the\tdog', 'the dog', 'en', true],
      ['a,b,c', 'a, b, c', '', true],
      ['a , b ,c', 'a, b, c', '', true],
      ['H2O ( water )', 'H2O (water)', '', true],
      ['istanbul', '\u0130stanbul', 'tr', true],
      ['\u0131rmak', 'IRMAK', 'tr', true],
      ['irmak', 'IRMAK', 'tr', false],
      ['\u0131stanbul', '\u0130stanbul', 'tr', false],
      ['\u0131rmak', 'IRMAK', 'az', true],
      ['irmak', 'IRMAK', 'de', true],
      ['K\u00fcnste', 'KU\u0308NSTE', 'de', true],
      ['\u0394\u039d\u0391', '\u03b4\u03bd\u03b1', 'el', true],
      ['ATP.', 'ATP', '', false],
      ['ab c', 'a bc', '', false],
      ['the dogs', 'the dog', '', false],
      ['', 'life', '', false],
      ['', '', '', true],
    ]) {
      assert.equal(study.answerMatches(typed, answer, lang), matches,
        `${JSON.stringify(typed)} for ${JSON.stringify(answer)} (${lang || 'no language'})`);
    }
  });

  test('a side of no known language is read in its script\'s usual language when the page\'s is written in another', () => {
    for (const [text, page, lang] of [
      ['Hund', 'de', 'de'],
      ['dog', 'ru', 'en'],
      ['собака', 'de', 'ru'],
      ['собака', 'uk', 'uk'],
      ['\u0634\u0644\u0627\u0645', 'en', 'ar'],
      ['\u05e9\u05dc\u05d5\u05dd', 'ar', 'he'],
      ['\u03c3\u03ba\u03cd\u03bb\u03bf\u03c2', 'fr', 'el'],
      ['\u65e5\u672c\u8a9e\u3092\u8a71\u3059', 'en', 'ja'],
      ['\u65e5\u672c\u8a9e', 'ja', 'ja'],
      ['\u4e2d\u6587', 'de', 'zh'],
      ['\u4e2d\u6587', 'zh-Hant', 'zh-Hant'],
      ['\ud55c\uad6d\uc5b4', 'ja', 'ko'],
      ['Stra\u00dfe', 'ko', 'en'],
      ['42 + 7', 'ru', 'ru'],
    ]) {
      assert.equal(study.readingLanguage(text, page), lang, `${text} on a ${page} page`);
    }
  });

  test('each card is named by its own text, a repeated card by which one it is', () => {
    const ids = study.cardIds(['The cell|life', 'ATP|energy', 'The cell|life']);
    assert.equal(ids.length, 3);
    assert.match(ids[0], /^[0-9a-f]{8}$/);
    assert.notEqual(ids[0], ids[1]);
    assert.equal(ids[2], `${ids[0]}.2`);
    assert.deepEqual(study.cardIds(['ATP|energy']), [ids[1]], 'the same text, the same name, wherever it stands');
    assert.notEqual(study.cardIds(['ATP|Energy'])[0], ids[1], 'a card changed');
  });

  test('the names worked out one at a time are those worked out all at once', () => {
    // Fingerprints as the program writes them: a card repeated twice, and
    // a name with no repeat after a repeated one.
    const prints = ['0a1b2c3d', 'ffffffff', '0a1b2c3d', '12345678', '0a1b2c3d'];
    const all = study.cardNames(prints);
    assert.deepEqual(all, ['0a1b2c3d', 'ffffffff', '0a1b2c3d.2', '12345678', '0a1b2c3d.3']);
    for (const names of [study.lazyNames(prints), study.lazyNames(prints)]) {
      assert.equal(names.count, 5);
      assert.deepEqual(prints.map((_, n) => names.of(n)), all);
      assert.deepEqual(all.map((id) => names.find(id)), [0, 1, 2, 3, 4]);
      for (const missing of ['0a1b2c3d.4', '99999999', '0a1b2c3d.x', '']) {
        assert.equal(names.find(missing), -1, missing);
      }
      // Once all are asked for, the answers stay the same.
      assert.deepEqual(names.all(), all);
      assert.deepEqual(all.map((id) => names.find(id)), [0, 1, 2, 3, 4]);
    }
  });

  test('a state kept and restored by names worked out one at a time is the same', () => {
    const texts = Array.from({ length: 12 }, (_, n) => `card ${n % 5}|side B ${n % 5}`);
    const ids = study.cardIds(texts);
    const prints = ids.map((id) => id.split('.')[0]);
    const order = study.makeOrder(12, 0, 0);
    const flip = study.freshState();
    study.shuffle(flip, order, 777);
    study.move(flip, 12, 4);
    const learn = study.freshState();
    study.setMode(learn, order, 'learn');
    for (let n = 0; n < 7; n++) {
      study.judge(learn, n % 3 !== 0);
    }
    for (const [what, state] of [['turning, shuffled', flip], ['a learning round', learn]]) {
      const kept = study.keepText(state, ids);
      assert.equal(study.keepText(state, study.lazyNames(prints)), kept, what);
      assert.deepEqual(study.restore(kept, study.lazyNames(prints)), study.restore(kept, ids), what);
      assert.deepEqual(study.restore(kept, study.lazyNames(prints)), state, what);
    }
  });

  test('progress is kept in one entry a set, and the entries of old are found to remove', () => {
    assert.equal(study.progressKey('bio'), 'quorvane-study:bio');
    assert.deepEqual(study.staleKeys(['quorvane-study:bio:0a1b2c3d', 'quorvane-study:bio', 'quorvane-study:biology:12345678',
      'quorvane-study:chem:0a1b2c3d', 'other'], 'bio'), ['quorvane-study:bio:0a1b2c3d']);
  });

  test('a set made again with one card mended keeps every other card\'s state and the place', () => {
    const texts = Array.from({ length: 10 }, (_, n) => `card ${n}|side B ${n}`);
    const ids = study.cardIds(texts);
    const order = study.makeOrder(10, 0, 0);
    const state = study.freshState();
    study.setMode(state, order, 'learn');
    // Round 1: cards 0 to 5 judged, 2 and 4 not known; card 6 is next.
    for (let n = 0; n < 6; n++) {
      study.judge(state, n !== 2 && n !== 4);
    }
    const kept = study.keepText(state, ids);
    const same = study.restore(kept, ids);
    assert.deepEqual(same, state);
    for (const [what, mended, at, queue, again, size] of [
      ['a card judged mended', 3, 5, [0, 1, 2, 4, 5, 6, 7, 8, 9, 3], [2, 4], 10],
      ['a card not yet known mended', 4, 5, [0, 1, 2, 3, 5, 6, 7, 8, 9, 4], [2], 10],
      ['the card to come mended', 6, 6, [0, 1, 2, 3, 4, 5, 7, 8, 9, 6], [2, 4], 10],
      ['a card after it mended', 8, 6, [0, 1, 2, 3, 4, 5, 6, 7, 9, 8], [2, 4], 10],
    ]) {
      const changed = study.cardIds(texts.map((t, n) => (n === mended ? `${t} (mended)` : t)));
      const back = study.restore(kept, changed);
      assert.ok(back, what);
      assert.deepEqual([back.at, back.queue, back.again, back.size, back.mode, back.round], [at, queue, again, size, 'learn', 1], what);
      assert.equal(study.currentCard(back, order), at === 6 ? back.queue[6] : 6, what);
    }
    // Turning the cards, shuffled: the place and the order stay.
    const flip = study.freshState();
    study.shuffle(flip, order, 4242);
    study.move(flip, 10, 3);
    const flipOrder = study.makeOrder(10, flip.seed, flip.lead);
    const mended = study.cardIds(texts.map((t, n) => (n === flipOrder[5] ? `${t}!` : t)));
    const flipBack = study.restore(study.keepText(flip, ids), mended);
    assert.deepEqual([flipBack.seed, flipBack.lead, flipBack.at], [4242, flip.lead, 3]);
  });

  test('a kept state comes back only when it is one this page wrote', () => {
    const ids = study.cardIds(Array.from({ length: 10 }, (_, n) => `card ${n}`));
    const state = study.freshState();
    const order = study.makeOrder(10, 0, 0);
    study.setMode(state, order, 'learn');
    goThroughRound(state, order, new Set([0, 1, 2]));
    study.judge(state, true);
    const kept = study.keepText(state, ids);
    assert.deepEqual(study.restore(kept, ids), state);
    // A round ended: the summary comes back, naming the cards missed.
    const ended = study.freshState();
    study.setMode(ended, order, 'learn');
    goThroughRound(ended, order, new Set([0, 1, 2, 3, 4, 5, 6, 7]));
    goThroughRound(ended, order, new Set([8, 9]));
    const endedBack = study.restore(study.keepText(ended, ids), ids);
    assert.deepEqual([endedBack.done, endedBack.missed, endedBack.size], [true, [8, 9], 10]);
    for (const [what, text] of [
      ['not JSON', '{'],
      ['not a state', '[1,2]'],
      ['an unknown mode', JSON.stringify({ ...JSON.parse(kept), mode: 'match' })],
      ['a round without its cards', JSON.stringify({ ...JSON.parse(kept), queue: null })],
      ['a place past the end', JSON.stringify({ ...JSON.parse(kept), at: 99 })],
      ['a field missing', JSON.stringify({ ...JSON.parse(kept), again: undefined })],
      ['a card that is not a name', JSON.stringify({ ...JSON.parse(kept), again: [3] })],
    ]) {
      assert.equal(study.restore(text, ids), null, what);
    }
  });

});
