// The study page of a set made as a teacher makes one, studied as a student
// would: in Debian's Chromium on a laptop (mouse and keys) and on a phone
// (touch: tap and swipe), in each way of studying, with a reload in the
// middle of a round, axe-core in every state, in Firefox, without script,
// and copied alone into an empty folder.
//
//   QUORVANE_EXE        the built program (required)
//   QUORVANE_ARTIFACTS  folder for the screenshots (required)
//   CHROMIUM            the browser (default /usr/bin/chromium)
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { chmodSync, copyFileSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { launchBrowser, typeSet } from './browser.mjs';

const exe = process.env.QUORVANE_EXE;
const artifacts = process.env.QUORVANE_ARTIFACTS;
const here = path.dirname(fileURLToPath(import.meta.url));
const axeSource = readFileSync(path.join(here, 'node_modules/axe-core/axe.min.js'), 'utf8');

// A picture of 2 x 1 pixels, the cell a card shows.
const cellPng = Buffer.from(
  'iVBORw0KGgoAAAANSUhEUgAAAAIAAAABCAIAAAB7QOjdAAAAD0lEQVR4nGM4IScnd0IOAAfNAgmVUUq7AAAAAElFTkSuQmCC',
  'base64',
);
const sentences = Array.from({ length: 60 }, (_, n) => `Sentence ${n + 1} of the long side.`).join(' ');
const hebrew = '\u05e9\u05dc\u05d5\u05dd';
// Ten cards: markup, a picture, a link, Hebrew and a very long side among them.
const cards = [
  ['The cell', 'The smallest unit of life'],
  ['<b>Mitochondria</b> make?', 'ATP'],
  ['<img src="cell.png" alt="A cell"> What is this?', 'A cell'],
  ['Where to read more', 'See <a href="https://example.org/cells">the cell page</a>'],
  [hebrew, 'Peace'],
  ['A long answer', sentences],
  ['A longer answer', sentences.slice(0, 360)],
];
for (let n = cards.length + 1; n <= 10; n++) {
  cards.push([`Card ${n} front`, `Card ${n} back`]);
}
const shown = (typed) => typed.replace(/<[^>]*>/g, '').trim();

const devices = {
  laptop: { viewport: { width: 1280, height: 800 }, options: {} },
  phone: { viewport: { width: 375, height: 667 }, options: { hasTouch: true, isMobile: true } },
};

let home;
const setFolder = () => path.join(home, 'flashcard', 'bio');
const studyUrl = (hash = '') => pathToFileURL(path.join(setFolder(), 'study.html')).href + hash;

// Makes the set bio by typing its answers into quorvane; its error output.
function makeSet() {
  const run = typeSet(exe, home, 'bio', cards);
  assert.equal(run.status, 0, `quorvane: ${run.stderr}`);
  return run.stderr;
}

// What the study page shows: where, which side, the side's text, what it
// said; the no-break spaces that keep "side A" and "of 10" whole read as spaces.
async function state(page) {
  const shown = await page.evaluate(() => ({
    position: document.getElementById('position').textContent,
    side: document.getElementById('side').textContent,
    text: document.getElementById('text').textContent.trim(),
    said: [...document.getElementById('say').childNodes].filter((n) => !n.classList?.contains('sign'))
      .map((n) => n.textContent).join(''),
  }));
  for (const key of ['position', 'side', 'said']) {
    shown[key] = shown[key].replace(/\u00a0/g, ' ');
  }
  return shown;
}

// axe-core's violations on the page shown, as "rule: the elements".
async function axeViolations(page) {
  if (!(await page.evaluate(() => 'axe' in window))) {
    await page.addScriptTag({ content: axeSource });
  }
  const violations = await page.evaluate(async () => (await window.axe.run()).violations);
  return violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
}

// Fails unless every control shown and the card lie within the window.
async function assertControlsOnScreen(page, viewport, what) {
  const boxes = await page.evaluate(() =>
    [...document.querySelectorAll('#card, #study button, #study select, #study input')]
      .filter((e) => e.offsetParent !== null && !e.closest('.keep'))
      .map((e) => ({ id: e.id, ...e.getBoundingClientRect().toJSON() })));
  assert.ok(boxes.length > 0);
  for (const box of boxes) {
    assert.ok(box.left >= 0 && box.top >= 0 && box.right <= viewport.width && box.bottom <= viewport.height,
      `${what}: #${box.id} at ${JSON.stringify(box)}`);
  }
}

// A swipe across the card, from `from` to `to` pixels across, by touch.
async function swipe(page, cdp, from, to) {
  const box = await page.locator('#cardplace').boundingBox();
  const y = box.y + box.height / 2;
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: from, y }] });
  for (let step = 1; step <= 6; step++) {
    const x = from + ((to - from) * step) / 6;
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x, y }] });
  }
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

describe('the study page', () => {
  let stderr;

  before(() => {
    assert.ok(exe && existsSync(exe), `QUORVANE_EXE must name the built program (got ${exe})`);
    assert.ok(artifacts, 'QUORVANE_ARTIFACTS must name a folder for the screenshots');
    mkdirSync(artifacts, { recursive: true });
    home = mkdtempSync(path.join(tmpdir(), 'quorvane-study-'));
    chmodSync(home, 0o755);
    mkdirSync(path.join(home, 'work'));
    // The picture goes into the set folder, and the set is made again with it.
    makeSet();
    writeFileSync(path.join(setFolder(), 'cell.png'), cellPng);
    stderr = makeSet();
  });

  after(() => {
    if (home) {
      rmSync(home, { recursive: true, force: true });
    }
  });

  test('the run names the side too long to print', () => {
    assert.match(stderr, /^Card 6, side B, is too long to print whole on its card/m);
    assert.equal(stderr.match(/too long to print/g).length, 1, stderr);
  });

  for (const [device, { viewport, options }] of Object.entries(devices)) {
    const size = `${viewport.width}x${viewport.height}`;
    describe(`on a ${device}, ${size}`, () => {
      let context;
      let page;
      // Turns the card with a tap or a click on its corner, away from a link.
      const turn = () => {
        const corner = { position: { x: 24, y: 24 } };
        return device === 'phone' ? page.locator('#card').tap(corner) : page.locator('#card').click(corner);
      };
      // Opens the study page with nothing kept from an earlier test.
      const fresh = async (hash = '') => {
        await page.goto(studyUrl());
        await page.evaluate(() => localStorage.clear());
        await page.goto('about:blank');
        await page.goto(studyUrl(hash));
      };

      before(async () => {
        ({ browser: context, tab: page } = await launchBrowser(home, viewport, options));
        await page.goto(studyUrl());
      });
      after(async () => {
        await context?.close();
      });

      test('turning the cards: turn, move, shuffle in one press, side B first', async () => {
        await fresh();
        assert.deepEqual(await state(page), { position: '1 of 10', side: 'side A', text: 'The cell', said: '' });
        // The document holds the card shown, not the set.
        assert.ok(await page.evaluate(() => document.querySelectorAll('*').length) < 120);
        // The card's name says which side shows and that it turns.
        assert.equal(await page.locator('#text').getAttribute('aria-label'), 'Card\u00a01, side\u00a0A. Select it to turn it over.');
        assert.equal(await page.getByRole('button', { name: 'Side\u00a0A shows: turn over to side\u00a0B' }).count(), 1);
        // The hint speaks of what the device has.
        const hints = await page.evaluate(() => [...document.querySelectorAll('.hint')].filter((e) => e.offsetParent).map((e) => e.className));
        assert.deepEqual(hints, [device === 'phone' ? 'hint touch' : 'hint keys']);
        await assertControlsOnScreen(page, viewport, 'card 1');
        const cdp = device === 'phone' ? await context.newCDPSession(page) : null;
        if (cdp) {
          // The turn stops where it starts, with the card edge on.
          await cdp.send('Animation.enable');
          await cdp.send('Animation.setPlaybackRate', { playbackRate: 0 });
        }
        await turn();
        assert.equal((await state(page)).text, 'The smallest unit of life');
        assert.equal(await page.locator('#text').getAttribute('aria-label'), 'Card\u00a01, side\u00a0B. Select it to turn it over.');
        if (cdp) {
          // A swipe made while the card turns, edge on, still moves.
          assert.ok(await page.locator('#card').evaluate((c) => c.getBoundingClientRect().width < 5), 'the card is edge on');
          await swipe(page, cdp, 300, 60);
          await cdp.send('Animation.setPlaybackRate', { playbackRate: 1 });
          assert.deepEqual(await state(page), { position: '2 of 10', side: 'side A', text: 'Mitochondria make?', said: '' });
          await swipe(page, cdp, 60, 300);
          assert.equal((await state(page)).position, '1 of 10');
          await swipe(page, cdp, 60, 300);
          assert.equal((await state(page)).position, '1 of 10', 'no card before the first');
          // A short move is a tap, not a swipe.
          await swipe(page, cdp, 150, 170);
          assert.equal((await state(page)).position, '1 of 10');
          await page.screenshot({ path: path.join(artifacts, 'screenshot-study-phone.png'), animations: 'disabled' });
        } else {
          await page.keyboard.press('Space');
          assert.equal((await state(page)).side, 'side A');
          await page.locator('#text').focus();
          await page.keyboard.press('Enter');
          assert.equal((await state(page)).side, 'side B');
          await page.keyboard.press('ArrowRight');
          assert.equal((await state(page)).position, '2 of 10');
          await page.keyboard.press('ArrowLeft');
        }
        assert.ok(await page.locator('#previous').isDisabled());
        for (let n = 1; n < 4; n++) {
          await page.locator('#next').click();
        }
        // A card that holds a link: the link is no part of a control, and it
        // stays a link.
        await turn();
        assert.equal((await state(page)).text, 'See the cell page');
        assert.equal(await page.locator('#text a').evaluate((a) => a.parentElement.closest('a, button') === null), true);
        assert.equal(await page.locator('#text a').getAttribute('href'), 'https://example.org/cells');
        assert.deepEqual(await axeViolations(page), [], 'a card with a link');

        // Shuffle: one press, a new order that starts with this card.
        await page.locator('#shuffle').click();
        const shuffled = await state(page);
        assert.equal(shuffled.position, '1 of 10 (card 4)');
        assert.equal(shuffled.said, 'Shuffled: a new order, starting with the card you are on, card 4.');
        assert.deepEqual(await axeViolations(page), [], 'shuffled');
        const seen = [];
        for (let at = 1; at <= 10; at++) {
          const now = await state(page);
          const match = now.position.match(/^(\d+) of 10 \(card (\d+)\)$/);
          assert.ok(match, now.position);
          assert.equal(Number(match[1]), at);
          seen.push(Number(match[2]));
          assert.equal(now.text, shown(cards[Number(match[2]) - 1][0]));
          if (at < 10) {
            await page.locator('#next').click();
          }
        }
        assert.deepEqual([...seen].sort((x, y) => x - y), [1, 2, 3, 4, 5, 6, 7, 8, 9, 10]);
        assert.ok(await page.locator('#next').isDisabled());
        const last = seen[9];
        await page.locator('#inorder').click();
        assert.deepEqual(await state(page), {
          position: `${last} of 10`, side: 'side A', text: shown(cards[last - 1][0]),
          said: `In order again: you stay on card ${last}.`,
        });
        // Side B first.
        await page.locator('#first').selectOption('1');
        const backFirst = await state(page);
        assert.equal(backFirst.side, 'side B');
        assert.equal(backFirst.text, shown(cards[last - 1][1]));
        assert.equal(backFirst.said, 'Each card shows side B first.');
        assert.deepEqual(await axeViolations(page), [], 'side B first');
        await page.locator('#first').selectOption('0');
        await page.locator('#restart').click();
      });

      test('a long side scrolls inside the card, and the controls stay on screen', async () => {
        await fresh();
        for (let n = 1; n < 6; n++) {
          await page.locator('#next').click();
        }
        await turn();
        assert.ok((await state(page)).text.startsWith('Sentence 1 of the long side.'));
        const [scroll, height] = await page.locator('#text').evaluate((e) => [e.scrollHeight, e.clientHeight]);
        assert.ok(scroll > height, `the side is ${scroll} px in ${height} px`);
        await assertControlsOnScreen(page, viewport, 'the long side');
        assert.deepEqual(await axeViolations(page), [], 'a long side');
        await page.locator('#restart').click();
      });

      test('a learning round: the cards not yet known come round again; a reload keeps the place', async () => {
        await fresh();
        await page.locator('#mode').selectOption('learn');
        assert.match((await state(page)).said, /^Learning rounds/);
        assert.deepEqual(await axeViolations(page), [], 'a learning round');
        const notKnown = new Set([2, 5, 9]);
        for (let n = 1; n <= 10; n++) {
          assert.equal((await state(page)).position, `Round 1: ${n} of 10 (card ${n})`);
          assert.ok(await page.locator('#knew').isHidden(), 'judged before turning');
          await turn();
          if (n === 1) {
            assert.deepEqual(await axeViolations(page), [], 'a learning round, turned');
            if (device === 'phone') {
              await page.screenshot({ path: path.join(artifacts, 'screenshot-study-phone-learning.png'), animations: 'disabled' });
            }
          }
          await page.locator(notKnown.has(n) ? '#notyet' : '#knew').click();
        }
        assert.equal((await state(page)).said, 'Round 2: 3 left to learn.');
        assert.equal((await state(page)).position, 'Round 2: 1 of 3 (card 2)');
        await turn();
        await page.locator('#knew').click();
        // A reload in the middle of round 2 comes back to the same place.
        await page.reload();
        assert.equal((await state(page)).position, 'Round 2: 2 of 3 (card 5)');
        assert.equal(await page.locator('#mode').inputValue(), 'learn');
        for (const knew of [true, true]) {
          await turn();
          await page.locator(knew ? '#knew' : '#notyet').click();
        }
        const summary = 'Known the first time: 7 of\u00a010. Every card known by round\u00a02.';
        assert.equal(await page.locator('#summary').innerText(), summary);
        assert.equal(await page.getByRole('status').innerText(), summary);
        assert.ok(await page.locator('#card').isHidden());
        assert.deepEqual(await axeViolations(page), [], 'the summary');
        if (device === 'phone') {
          await page.screenshot({ path: path.join(artifacts, 'screenshot-study-phone-summary.png'), animations: 'disabled' });
        }
        await page.reload();
        assert.equal(await page.locator('#summary').innerText(), summary);
        await page.locator('#roundagain').click();
        assert.equal((await state(page)).position, 'Round 1: 1 of 10 (card 1)');
        await page.locator('#restart').click();
        assert.equal((await state(page)).position, '1 of 10');
        assert.equal(await page.evaluate(() => localStorage.length), 0, 'start again keeps nothing');
      });

      test('typing the answer: compared whatever its case and spaces, the answer shown either way', async () => {
        await fresh('#type');
        assert.equal(await page.locator('#answerlabel').innerText(), 'Type side\u00a0B');
        assert.deepEqual(await axeViolations(page), [], 'typing');
        await page.locator('#answer').fill('  the SMALLEST unit of life ');
        await page.locator('#check').click();
        assert.deepEqual(await state(page), {
          position: 'Round 1: 1 of 10 (card 1)', side: 'side B', text: 'The smallest unit of life',
          said: 'Right: The smallest unit of life',
        });
        if (device === 'phone') {
          await page.screenshot({ path: path.join(artifacts, 'screenshot-study-phone-typing.png'), animations: 'disabled' });
        }
        assert.deepEqual(await axeViolations(page), [], 'typing, checked');
        await page.locator('#onward').click();
        await page.locator('#answer').fill('ADP');
        await page.locator('#answer').press('Enter');
        assert.equal((await state(page)).said, 'Not quite. The answer: ATP');
        assert.equal((await state(page)).text, 'ATP');
        await page.locator('#onward').click();
        // Side B first: side A is typed.
        await page.locator('#first').selectOption('1');
        assert.equal(await page.locator('#answerlabel').innerText(), 'Type side\u00a0A');
        await page.locator('#restart').click();
      });

      test('the page works where the browser keeps nothing', async () => {
        await page.addInitScript(() => {
          Object.defineProperty(window, 'localStorage', { get() { throw new DOMException('denied', 'SecurityError'); } });
        });
        const errors = [];
        page.on('pageerror', (error) => errors.push(String(error)));
        await page.goto(studyUrl());
        await page.locator('#next').click();
        await turn();
        assert.deepEqual(await state(page), { position: '2 of 10', side: 'side B', text: 'ATP', said: '' });
        await page.reload();
        assert.equal((await state(page)).position, '1 of 10');
        assert.deepEqual(errors, []);
      });
    });
  }

  // A second set, of the sides that a study page finds hard: tall ones, and
  // answers a teacher accepts however they are typed.
  describe('a set of tall sides and typed answers', () => {
    const tall = ['FIRST<br>2<br>3<br>4<br>5<br>6<br>7<br>8<br>LAST', 'a tall side A'];
    const mended = [
      tall,
      ['<ol><li>one<li>two<li>three<li>four<li>five<li>six<li>SEVEN</ol>', 'a list'],
      ['Two lines', 'first line<br>second line'],
      ['Spaces', 'the dog'],
      ['Commas', 'a, b, c'],
      ['Last', 'the end'],
    ];
    let context;
    let page;
    const url = (hash = '') => pathToFileURL(path.join(home, 'flashcard', 'tall', 'study.html')).href + hash;
    const make = (sides) => {
      const run = typeSet(exe, home, 'tall', sides);
      assert.equal(run.status, 0, run.stderr);
    };
    const open = async (hash = '') => {
      await page.goto(url());
      await page.evaluate(() => localStorage.clear());
      await page.goto('about:blank');
      await page.goto(url(hash));
    };

    before(async () => {
      make(mended);
      ({ browser: context, tab: page } = await launchBrowser(home, devices.laptop.viewport));
    });
    after(async () => {
      await context?.close();
    });

    test('a tall side starts at its top and scrolls to its end on every screen', async () => {
      for (const viewport of [{ width: 1280, height: 800 }, { width: 375, height: 667 }, { width: 667, height: 375 },
        { width: 320, height: 568 }]) {
        await page.setViewportSize(viewport);
        await open();
        for (const [first, last] of [['FIRST', 'LAST'], ['one', 'SEVEN']]) {
          const where = `${viewport.width}x${viewport.height}, ${first}`;
          const seen = () => page.evaluate(([a, b]) => {
            const box = document.getElementById('text').getBoundingClientRect();
            const lines = [...document.querySelectorAll('#text br, #text li')];
            const range = document.createRange();
            const rect = (word) => {
              const node = [...document.querySelectorAll('#text *')].flatMap((e) => [...e.childNodes])
                .find((n) => n.nodeType === 3 && n.textContent.trim() === word);
              range.selectNodeContents(node);
              return range.getBoundingClientRect();
            };
            return { lines: lines.length, top: rect(a).top - box.top, bottom: box.bottom - rect(b).bottom };
          }, [first, last]);
          const atTop = await seen();
          assert.ok(atTop.top >= 0, `${where}: the first line ${-atTop.top} px above the card`);
          await page.locator('#text').evaluate((e) => { e.scrollTop = e.scrollHeight; });
          const atEnd = await seen();
          assert.ok(atEnd.bottom >= 0, `${where}: the last line ${-atEnd.bottom} px below the card`);
          await page.locator('#next').click();
        }
      }
      await page.setViewportSize(devices.laptop.viewport);
    });

    test('typing: forgiven as a teacher would, both answers shown, the answer box keeps the focus', async () => {
      await open('#type');
      // The side to type stays hidden until the answer is checked.
      assert.ok(await page.locator('#turn').isHidden());
      await page.locator('#card').click({ position: { x: 24, y: 24 } });
      assert.equal((await state(page)).side, 'side A');
      await page.locator('#answer').focus();
      for (const [typed, right, verdict] of [
        ['something', 'a tall side A', 'wrong'],
        ['A LIST', 'a list', 'right'],
        ['first line second line', 'first line\nsecond line', 'right'],
        ['the  dog', 'the dog', 'right'],
        ['a,b,c', 'a, b, c', 'right'],
        ['the ends', 'the end', 'wrong'],
      ]) {
        await page.keyboard.type(typed);
        await page.keyboard.press('Enter');
        const said = await page.locator('#say').evaluate((e) => ({
          className: e.className, sign: e.querySelector('.sign').textContent.trim(), answer: e.querySelector('bdi').innerText,
          colour: getComputedStyle(e).color,
        }));
        assert.deepEqual([said.className, said.sign, said.answer], [verdict, verdict === 'right' ? '\u2713' : '\u2717', right], typed);
        assert.equal(said.colour, verdict === 'right' ? 'rgb(29, 107, 44)' : 'rgb(161, 29, 29)', typed);
        assert.equal(await page.locator('#typed').textContent(), typed.trim(), typed);
        assert.equal(await page.evaluate(() => document.activeElement.id), 'answer', `${typed}: checked`);
        await page.keyboard.press('Enter');
        assert.equal(await page.evaluate(() => document.activeElement.id), 'answer', `${typed}: the next card`);
        assert.equal((await state(page)).said, typed === 'the ends' ? 'Round 2: 2 left to learn.' : '',
          `${typed}: the verdict goes with its card`);
      }
      assert.equal((await state(page)).position, 'Round 2: 1 of 2 (card 1)');
    });

    test('a learning round by single keys, with a summary of the cards missed and a round of just those', async () => {
      await open('#learn');
      assert.match(await page.locator('#hintkeys').innerText(), /then 1 if you knew it or 2 if not yet/);
      assert.equal(await page.locator('#knew').getAttribute('aria-keyshortcuts'), '1');
      const known = [true, false, true, true, false, true];
      for (const knew of known) {
        await page.keyboard.press('Space');
        assert.ok(await page.locator('#knew').isVisible());
        await page.keyboard.press(knew ? '1' : '2');
      }
      for (let n = 0; n < 2; n++) {
        await page.keyboard.press('Space');
        await page.keyboard.press('1');
      }
      assert.equal(await page.locator('#summary').innerText(),
        'Known the first time: 4 of\u00a06. Every card known by round\u00a02.');
      assert.equal(await page.locator('#missedtitle').innerText(), 'Not known the first time (2):');
      assert.deepEqual(await page.locator('#missedcards li').allInnerTexts(),
        ['Card\u00a02: one two three four five six SEVEN', 'Card\u00a05: Commas']);
      assert.ok(await page.locator('.hint').evaluateAll((hints) => hints.every((h) => h.offsetParent === null)), 'no hint on the summary');
      assert.deepEqual(await axeViolations(page), [], 'the summary with the cards missed');
      await page.locator('#missedround').click();
      assert.equal((await state(page)).position, 'Round 1: 1 of 2 (card 2)');
    });

    test('progress survives a mended card, old entries go, and Start again and a shuffle can be taken back', async () => {
      await open('#learn');
      for (const knew of [true, false, true]) {
        await page.keyboard.press('Space');
        await page.keyboard.press(knew ? '1' : '2');
      }
      await page.evaluate(() => localStorage.setItem('quorvane-study:tall:0badf00d', '{}'));
      // The teacher mends card 3 (typed before) and card 5 (to come).
      const fixed = mended.map(([a, b], n) => (n === 2 || n === 4 ? [a, `${b} (mended)`] : [a, b]));
      make(fixed);
      await page.reload();
      assert.equal((await state(page)).position, 'Round 1: 3 of 6 (card 4)');
      assert.deepEqual(await page.evaluate(() => Object.keys(localStorage).filter((k) => k.startsWith('quorvane-study:tall'))),
        ['quorvane-study:tall']);
      // Start again asks for nothing, but is taken back in one tap.
      await page.locator('#restart').click();
      assert.equal((await state(page)).position, '1 of 6');
      assert.equal(await page.evaluate(() => document.activeElement.id), 'undo');
      await page.locator('#undo').click();
      assert.equal((await state(page)).position, 'Round 1: 3 of 6 (card 4)');
      // So is a shuffle in the middle of a round.
      await page.locator('#shuffle').click();
      assert.match((await state(page)).position, /^Round 1: 1 of 6/);
      await page.locator('#undo').click();
      assert.equal((await state(page)).position, 'Round 1: 3 of 6 (card 4)');
      // A word said is gone once the card changes.
      await page.keyboard.press('Space');
      assert.equal((await state(page)).said, '');
      make(mended);
    });

    test('the print page sets a side of many short lines smaller until it fits, and the run names one that cannot', async () => {
      const many = Array.from({ length: 16 }, (_, n) => `line ${n + 1}`).join('<br>');
      const run = typeSet(exe, home, 'tall', [...mended, [many, 'sixteen lines']]);
      assert.equal(run.status, 0, run.stderr);
      assert.match(run.stderr, /^Card 7, side A, is too long to print whole on its card/m);
      assert.equal(run.stderr.match(/too long to print/g).length, 1, run.stderr);
      const printed = await context.newPage();
      await printed.emulateMedia({ media: 'print' });
      await printed.goto(pathToFileURL(path.join(home, 'flashcard', 'tall', 'print.html')).href);
      const sides = await printed.evaluate(() => Object.fromEntries([...document.querySelectorAll('.card > div')].map((side) => [
        side.parentElement.querySelector('.number').textContent,
        { size: parseFloat(getComputedStyle(side).fontSize), fits: side.offsetHeight <= (48 * 96) / 25.4 + 1 }])));
      await printed.close();
      for (const number of ['1A', '2A']) {
        assert.ok(sides[number].size < 18 && sides[number].fits, `${number}: ${JSON.stringify(sides[number])}`);
      }
      assert.equal(sides['1B'].size.toFixed(2), '18.67', 'a short side keeps the first size');
      assert.equal(sides['7A'].size.toFixed(2), '9.33', 'the side that cannot fit is at the smallest size');
      make(mended);
    });

    test('where storage is refused the page promises no kept place', async () => {
      const bare = await context.newPage();
      await bare.addInitScript(() => {
        Object.defineProperty(window, 'localStorage', { get() { throw new DOMException('denied', 'SecurityError'); } });
      });
      await bare.goto(url());
      assert.equal(await bare.locator('#keep').innerText(), 'This browser keeps nothing: your place is lost when the page closes.');
      await bare.close();
    });
  });

  test('the print page shrinks a long side to fit its card, down to the smallest size', async () => {
    const { browser, tab } = await launchBrowser(home, devices.laptop.viewport);
    try {
      await tab.emulateMedia({ media: 'print' });
      await tab.goto(pathToFileURL(path.join(setFolder(), 'print.html')).href);
      const sides = await tab.evaluate(() => [...document.querySelectorAll('.card > div')].map((side) => ({
        number: side.parentElement.querySelector('.number').textContent,
        size: getComputedStyle(side).fontSize,
        fits: side.offsetHeight <= (48 * 96) / 25.4 + 1,
      })));
      const side = (number) => sides.find((s) => s.number === number);
      // 14 pt is 18.67 px, 7 pt 9.33 px.
      assert.equal(side('1B').size, '18.6667px');
      assert.ok(parseFloat(side('7B').size) < 18 && parseFloat(side('7B').size) > 9.4, side('7B').size);
      assert.ok(side('7B').fits, 'the longer side fits its card');
      assert.equal(side('6B').size, '9.33333px', 'the side too long shrinks to the smallest size');
    } finally {
      await browser.close();
    }
  });

  test('copied alone into an empty folder, the page shows a card\'s picture and asks for no file', async () => {
    const alone = mkdtempSync(path.join(home, 'alone-'));
    copyFileSync(path.join(setFolder(), 'study.html'), path.join(alone, 'study.html'));
    const { browser, tab } = await launchBrowser(home, devices.laptop.viewport);
    try {
      const asked = [];
      tab.on('request', (request) => asked.push(request.url()));
      const url = pathToFileURL(path.join(alone, 'study.html')).href;
      await tab.goto(url);
      await tab.locator('#next').click();
      await tab.locator('#next').click();
      const picture = tab.locator('#text img');
      await picture.evaluate((img) => img.decode());
      assert.equal(await picture.evaluate((img) => img.naturalWidth), 2);
      assert.deepEqual(asked.filter((u) => !u.startsWith('data:')), [url]);
      // Nothing on it leads to a page that is not there.
      assert.deepEqual(await tab.evaluate(() => [...document.querySelectorAll('a[href]')].map((a) => a.href)), []);
    } finally {
      await browser.close();
    }
  });

  test('without script the page lists every card', async () => {
    const { browser, tab } = await launchBrowser(home, devices.phone.viewport, { javaScriptEnabled: false });
    try {
      await tab.goto(studyUrl());
      const items = tab.locator('ol.cards > li');
      assert.equal(await items.count(), 10);
      assert.equal(await items.nth(0).innerText(), 'The cell\nThe smallest unit of life');
      assert.ok(await tab.locator('#study').isHidden());
    } finally {
      await browser.close();
    }
  });

  test('a turn shows as the card turning, and not where the device asks for less motion', async () => {
    for (const [motion, shown] of [['no-preference', ['turn']], ['reduce', []]]) {
      const { browser, tab } = await launchBrowser(home, devices.laptop.viewport, { reducedMotion: motion });
      try {
        await tab.goto(studyUrl('#card-1'));
        await tab.locator('#card').evaluate((card) => {
          window.started = [];
          card.addEventListener('animationstart', (event) => window.started.push(event.animationName));
        });
        await tab.locator('#turn').click();
        assert.equal((await state(tab)).side, 'side B', motion);
        // The turn takes 0.3 s; whatever was to start has started by then.
        await tab.waitForTimeout(600);
        assert.deepEqual(await tab.evaluate(() => window.started), shown, motion);
        await tab.keyboard.press('Enter');
        await tab.waitForTimeout(600);
        assert.deepEqual(await tab.evaluate(() => window.started), [...shown, ...shown], `${motion}, turned back`);
      } finally {
        await browser.close();
      }
    }
  });

  describe("the page's data and its list", () => {
    // Sides that could end the data's element, break its JSON or run, as a
    // teacher might type them: each must show as the text it is.
    const tricky = [
      ['</script><script>window.ran = 1</script>', 'end<!--'],
      ['"quoted" \\back\\slash\\ \\u2028 \\"', 'line\u2028apart\u2029end'],
      ['<!--<script>window.ran = 2</script>', '<img src="x.png" onerror="window.ran = 3">x'],
      ['<b>bold</b> &amp; <i>it</i>', "it's </noscript> ]\"]"],
    ];
    const trickyUrl = (hash = '') => pathToFileURL(path.join(home, 'flashcard', 'tricky', 'study.html')).href + hash;
    const bigUrl = (hash = '') => pathToFileURL(path.join(home, 'flashcard', 'big', 'study.html')).href + hash;
    const bigCount = 2500;
    // Opens `url` afresh: a link to another card of the page shown opens it
    // anew, as it does from another page.
    const visit = async (tab, url) => {
      await tab.goto('about:blank');
      await tab.goto(url);
    };
    // Opens the large set's page: its loading stops once its data is read,
    // so there is no load event to wait for, only the card.
    const visitLarge = async (tab, url) => {
      await tab.goto('about:blank');
      await tab.goto(url, { waitUntil: 'commit' });
      await tab.waitForFunction(() => (document.getElementById('position')?.textContent ?? '') !== '');
    };

    before(() => {
      for (const [name, sides] of [['tricky', tricky],
        ['big', Array.from({ length: bigCount }, (_, n) => [`Front <b>${n + 1}</b>`, `Back ${n + 1}`])]]) {
        const run = typeSet(exe, home, name, sides);
        assert.equal(run.status, 0, run.stderr);
      }
    });

    test('a side that could end the data or run shows as its text, and nothing runs', async () => {
      // Without script: the list, as the browser reads the markup.
      const listed = await (async () => {
        const { browser, tab } = await launchBrowser(home, devices.laptop.viewport, { javaScriptEnabled: false });
        try {
          await tab.goto(trickyUrl());
          return await tab.locator('ol.cards > li > div').evaluateAll((sides) => sides.map((side) => side.textContent));
        } finally {
          await browser.close();
        }
      })();
      assert.equal(listed.length, 2 * tricky.length);
      const { browser, tab } = await launchBrowser(home, devices.laptop.viewport);
      const errors = [];
      tab.on('pageerror', (error) => errors.push(error.message));
      tab.on('dialog', (dialog) => errors.push(`dialog ${dialog.message()}`));
      try {
        for (let n = 1; n <= tricky.length; n++) {
          await visit(tab, trickyUrl(`#card-${n}`));
          for (const side of [0, 1]) {
            const text = await tab.locator('#text').evaluate((element) => element.textContent);
            // The script shows the side the list holds, as that text.
            assert.equal(text, listed[2 * (n - 1) + side] || '(this side is empty)', `card ${n}, side ${side}`);
            await tab.keyboard.press('Enter');
          }
        }
        // The sides typed as text read as typed.
        await visit(tab, trickyUrl('#card-2'));
        assert.equal(await tab.locator('#text').textContent(), tricky[1][0]);
        await tab.keyboard.press('Enter');
        assert.equal(await tab.locator('#text').textContent(), 'line\u2028apart\u2029end');
        assert.ok(listed[0].includes('window.ran = 1'), listed[0]);
        assert.equal(await tab.evaluate(() => window.ran), undefined);
        assert.equal(await tab.evaluate(() => document.querySelectorAll('script:not([type])').length), 1);
        assert.equal(await tab.evaluate(() => JSON.parse(document.getElementById('cards').textContent).length), tricky.length);
        assert.deepEqual(errors, []);
      } finally {
        await browser.close();
      }
    });

    test('a large set shows its first card without reading its list for a browser without script, and goes anywhere in it', async () => {
      const { browser, tab } = await launchBrowser(home, devices.phone.viewport, devices.phone.options);
      try {
        await visitLarge(tab, bigUrl());
        // The list for a browser without script (the page's last part) is
        // not read at all.
        assert.equal(await tab.evaluate(() => document.getElementsByTagName('noscript').length), 0);
        assert.deepEqual(await state(tab), { position: `1 of ${bigCount}`, side: 'side A', text: 'Front 1', said: '' });
        await tab.keyboard.press('ArrowRight');
        assert.equal((await state(tab)).text, 'Front 2');
        // Progress is kept: the page opens again where it was left.
        await visitLarge(tab, bigUrl());
        assert.deepEqual(await state(tab), { position: `2 of ${bigCount}`, side: 'side A', text: 'Front 2', said: '' });
        await visitLarge(tab, bigUrl(`#card-${bigCount - 1}`));
        assert.equal((await state(tab)).text, `Front ${bigCount - 1}`);
        await tab.keyboard.press('Enter');
        assert.equal((await state(tab)).text, `Back ${bigCount - 1}`);
        await tab.keyboard.press('ArrowRight');
        assert.deepEqual(await state(tab), { position: `${bigCount} of ${bigCount}`, side: 'side A', text: `Front ${bigCount}`, said: '' });
        // A learning round holds every card.
        await visitLarge(tab, bigUrl('#learn'));
        assert.equal((await state(tab)).position.split(' of ')[1].split(' ')[0], String(bigCount));
      } finally {
        await browser.close();
      }
      const plain = await launchBrowser(home, devices.phone.viewport, { javaScriptEnabled: false });
      try {
        await plain.tab.goto(bigUrl());
        const items = plain.tab.locator('ol.cards > li');
        assert.equal(await items.count(), bigCount);
        assert.equal(await plain.tab.locator('ol.cards').count(), bigCount / 100);
        assert.equal(await items.nth(0).innerText(), 'Front 1\nBack 1');
        // A block far from the screen is not laid out, and holds its cards all the same.
        assert.deepEqual(await items.nth(bigCount - 1).locator('div').allTextContents(), [`Front ${bigCount}`, `Back ${bigCount}`]);
        // Each card is numbered as it is in the set, block after block.
        assert.equal(await plain.tab.locator('ol.cards').nth(24).getAttribute('start'), '2401');
      } finally {
        await plain.browser.close();
      }
    });
  });

  test('Firefox shows each way of studying', () => {
    const shots = [];
    for (const mode of ['flip', 'learn', 'type']) {
      const profile = mkdtempSync(path.join(home, 'firefox-'));
      const picture = path.join(home, `firefox-${mode}.png`);
      const run = spawnSync('firefox-esr',
        ['--headless', '--no-remote', '--profile', profile, '--window-size', '375,667',
          '--screenshot', picture, studyUrl(`#${mode}`)],
        { env: { ...process.env, HOME: home, MOZ_CRASHREPORTER_DISABLE: '1' }, encoding: 'utf8', timeout: 240000 });
      assert.ok(existsSync(picture), `no screenshot of ${mode}: ${run.status}\n${run.stderr}`);
      copyFileSync(picture, path.join(artifacts, `firefox-study-${mode}.png`));
      shots.push(readFileSync(picture).toString('base64'));
    }
    // The ways look different: the typing box, the round's position line.
    assert.equal(new Set(shots).size, 3);
  });
});
