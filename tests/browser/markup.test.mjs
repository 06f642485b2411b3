// What a card may hold, tried as teachers type it: one table of card texts
// (a '<' as mathematics and grammar, unclosed and stray tags, comments,
// entities, right-to-left text, pictures, links, and tags that could run,
// load, navigate or take a page over), each made into a set by typing into
// quorvane and from a sheet by quorvane-sheet, on side A and on side B.
// Opened in Debian's Chromium: the text as typed on its card page and on the
// start, study and print pages, every other card there in order, the study
// page reaching "N of N" in order and shuffled, no request to the network,
// no navigation, no console error, and axe-core without a violation.
//
//   QUORVANE_EXE        the built program (required)
//   QUORVANE_SHEET_EXE  the built quorvane-sheet (required)
//   CHROMIUM            the browser (default /usr/bin/chromium)
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { launchBrowser, typeSet } from './browser.mjs';

const exe = process.env.QUORVANE_EXE;
const sheetExe = process.env.QUORVANE_SHEET_EXE;
const here = path.dirname(fileURLToPath(import.meta.url));
const axeSource = readFileSync(path.join(here, 'node_modules/axe-core/axe.min.js'), 'utf8');

// The table of card texts (tests/markup_cases.json), each as
// [as typed, what its own card page shows, what the start, study and print
// pages show]: the card page's text is null where the teacher's markup takes
// that page over, as typed (it is not opened); '' is a side that shows
// nothing. A tag that could run, load, navigate or take a page over shows
// nothing alone, so every page takes its side as empty (the card page too,
// which so holds no such tag); with text it is shown as typed on the pages
// that hold every card, and acts on the card's own page alone.
const texts = JSON.parse(readFileSync(path.join(here, '..', 'markup_cases.json'), 'utf8'));
const count = texts.length;

// The sets: each text on side A (the other side "Back N") and on side B
// ("Front N"), typed and from a sheet.
const sets = [
  { name: 'typeda', side: 'a', how: 'typed' },
  { name: 'typedb', side: 'b', how: 'typed' },
  { name: 'sheeta', side: 'a', how: 'sheet' },
  { name: 'sheetb', side: 'b', how: 'sheet' },
];
const sidesOf = (set) =>
  texts.map(([typed], i) => (set.side === 'a' ? [typed, `Back ${i + 1}`] : [`Front ${i + 1}`, typed]));
// What the designed pages show of card `n` (from 1), side 0 or 1.
const designed = (set, n, side) =>
  (set.side === 'a') === (side === 0) ? texts[n - 1][2] : side === 0 ? `Front ${n}` : `Back ${n}`;

// Text as a browser lays it out, white space run together.
const squeeze = (text) => text.replace(/\s+/g, ' ').trim();

let home;
const setFolder = (name) => path.join(home, 'flashcard', name);
const pageUrl = (set, name) => pathToFileURL(path.join(setFolder(set.name), name)).href;

// Makes `set`: its answers typed into quorvane, or its sheet given to
// quorvane-sheet.
function makeSet(set) {
  const sides = sidesOf(set);
  const work = path.join(home, 'work');
  let run;
  if (set.how === 'typed') {
    run = typeSet(exe, home, set.name, sides);
  } else {
    const cell = (text) => `"${text.replaceAll('"', '""')}"`;
    const sheet = ['Side A,Side B', ...sides.map(([a, b]) => `${cell(a)},${cell(b)}`)].join('\r\n') + '\r\n';
    writeFileSync(path.join(work, `${set.name}.csv`), sheet);
    run = spawnSync(sheetExe, [`${set.name}.csv`], { cwd: work, env: { ...process.env, HOME: home }, timeout: 60000 });
  }
  assert.equal(run.status, 0, `${set.name}: ${run.stderr}`);
}

describe('what a card may hold, on every page of its set', () => {
  let context;
  let page;
  // What the browser did that no page of a set may do.
  let network = [];
  let errors = [];
  let navigations = [];

  before(async () => {
    assert.ok(exe && existsSync(exe), `QUORVANE_EXE must name the built program (got ${exe})`);
    assert.ok(sheetExe && existsSync(sheetExe), `QUORVANE_SHEET_EXE must name quorvane-sheet (got ${sheetExe})`);
    home = mkdtempSync(path.join(tmpdir(), 'quorvane-markup-'));
    mkdirSync(path.join(home, 'work'));
    for (const set of sets) {
      makeSet(set);
    }
    ({ browser: context, tab: page } = await launchBrowser(home));
    context.on('request', (request) => {
      if (!/^(file|data):/.test(request.url())) {
        network.push(request.url());
      }
    });
    page.on('console', (message) => {
      if (message.type() === 'error') {
        errors.push(message.text());
      }
    });
    page.on('pageerror', (error) => errors.push(String(error)));
    page.on('dialog', (dialog) => {
      errors.push(`dialog: ${dialog.message()}`);
      dialog.dismiss();
    });
    page.on('framenavigated', (frame) => {
      if (frame === page.mainFrame()) {
        navigations.push(frame.url());
      }
    });
  });

  after(async () => {
    await context?.close();
    if (home) {
      rmSync(home, { recursive: true, force: true });
    }
  });

  // Opens `url`, lets it settle, and checks that it stayed, asked nothing of
  // the network and logged no error.
  async function open(url) {
    network = [];
    errors = [];
    navigations = [];
    await page.goto(url);
    await page.waitForLoadState('load');
    await page.waitForTimeout(200);
  }
  function assertCalm(url) {
    assert.deepEqual(network, [], `${url} asked the network`);
    assert.deepEqual(errors, [], `${url} logged errors`);
    assert.deepEqual(navigations, [url], `${url} navigated`);
  }

  for (const set of sets) {
    test(`${set.name}: each card page shows its text as typed`, async () => {
      for (let n = 1; n <= count; n++) {
        const card = texts[n - 1][1];
        if (card === null) {
          continue;
        }
        const url = pageUrl(set, `${set.name}${n}side${set.side}.html`);
        await open(url);
        assertCalm(url);
        assert.equal(squeeze(await page.locator('body').innerText()), card, `card ${n}: ${texts[n - 1][0]}`);
        // A side that shows nothing can still be clicked to turn the card.
        if (card === '') {
          const other = `${set.name}${n}side${set.side === 'a' ? 'b' : 'a'}.html`;
          const flip = await page.locator(`a[href="${other}"]`).boundingBox();
          assert.ok(flip.width > 0, `card ${n}: the flip link is 0 px wide`);
        }
      }
    });

    test(`${set.name}: the start page lists every card in order, as typed`, async () => {
      const url = pageUrl(set, 'index.html');
      await open(url);
      assertCalm(url);
      const items = page.locator('ol.cards > li');
      assert.equal(await items.count(), count);
      for (let n = 1; n <= count; n++) {
        const item = items.nth(n - 1);
        const shown = designed(set, n, 0);
        const link = item.locator('> a').first();
        assert.equal(await link.getAttribute('href'), `study.html#card-${n}`);
        assert.equal(await item.locator('a.page').getAttribute('href'), `${set.name}${n}sidea.html`);
        const typed = set.side === 'a' ? texts[n - 1][0] : '';
        // A side that shows nothing, or holds a link, is named by its number.
        const expected = `${shown === '' ? `Card ${n}` : /<a href/.test(typed) ? `Card ${n} ${shown}` : shown} page of card ${n}`;
        assert.equal(squeeze(await item.innerText()), expected, `card ${n}: ${typed}`);
        assert.equal(await item.locator('a a').count(), 0, `card ${n}: a link in a link`);
        if (!/<b>/.test(typed)) {
          assert.equal(await item.evaluate((e) => getComputedStyle(e).fontWeight), '400', `card ${n}`);
        }
      }
      assert.equal(squeeze(await page.locator('header p').innerText()), `${count} cards`);
      assert.deepEqual(await axeViolations(page), []);
    });

    test(`${set.name}: the print page holds every side in its place`, async () => {
      const url = pageUrl(set, 'print.html');
      await open(url);
      assertCalm(url);
      for (let n = 1; n <= count; n++) {
        for (const [side, letter] of [[0, 'A'], [1, 'B']]) {
          const card = page.locator('.card', { has: page.locator('.number', { hasText: new RegExp(`^${n}${letter}$`) }) });
          assert.equal(await card.count(), 1, `${n}${letter}`);
          assert.equal(squeeze(await card.locator('> div').innerText()), designed(set, n, side), `${n}${letter}`);
        }
      }
      assert.deepEqual(await axeViolations(page), []);
    });

    test(`${set.name}: the study page reaches every card, in order and shuffled`, async () => {
      const url = pageUrl(set, 'study.html');
      await open(url);
      const shownText = async () => squeeze(await page.locator('#text').innerText());
      const expected = (n, side) => designed(set, n, side) || '(this side is empty)';
      for (let n = 1; n <= count; n++) {
        assert.equal(await page.locator('#position').innerText(), `${n} of\u00a0${count}`);
        assert.equal(await shownText(), expected(n, 0), `card ${n}, side A`);
        await page.locator('#turn').click();
        assert.equal(await shownText(), expected(n, 1), `card ${n}, side B`);
        if (n < count) {
          await page.locator('#next').click();
        }
      }
      assert.deepEqual(await axeViolations(page), []);
      await page.locator('#shuffle').click();
      const seen = [];
      for (let at = 1; at <= count; at++) {
        const position = (await page.locator('#position').innerText()).replace(/\u00a0/g, ' ');
        const [, place, card] = position.match(/^(\d+) of \d+ \(card (\d+)\)$/);
        assert.equal(Number(place), at);
        seen.push(Number(card));
        assert.equal(await shownText(), expected(Number(card), 0), position);
        if (at < count) {
          await page.locator('#next').click();
        }
      }
      assert.deepEqual([...seen].sort((x, y) => x - y), texts.map((_, i) => i + 1));
      assertCalm(url);
    });
  }

  test('a link on a card is followed, and the card is turned by its own control', async () => {
    const set = sets[0];
    const n = texts.findIndex(([typed]) => typed.startsWith('<a href="https:')) + 1;
    const url = pageUrl(set, 'study.html');
    // The study page keeps its place on the device: start this set afresh.
    await open(url);
    await page.evaluate(() => localStorage.clear());
    await open(url);
    for (let at = 1; at < n; at++) {
      await page.locator('#next').click();
    }
    const link = page.locator('#text a');
    assert.equal(await link.getAttribute('href'), 'https://example.org/');
    // Clicking the card beside the link turns it; the link is no button's.
    assert.equal(await page.locator('button a, a button').count(), 0);
    await page.locator('#card').click({ position: { x: 5, y: 5 } });
    assert.equal(await page.locator('#side').innerText(), 'side\u00a0B');
    assertCalm(url);
  });

  test('the set keeps its sheet with the text as typed', () => {
    for (const set of sets) {
      const sheet = readFileSync(path.join(setFolder(set.name), `${set.name}.csv`), 'utf8');
      for (const [typed] of texts) {
        // A line break is kept as one inside its cell, and read back as <br>.
        const kept = typed.replaceAll('<br>', '\n').replaceAll('"', '""');
        assert.ok(sheet.includes(kept), `${set.name}: ${typed}`);
      }
    }
  });

  // axe-core's violations on the page shown, as "rule: the elements".
  async function axeViolations(tab) {
    if (!(await tab.evaluate(() => 'axe' in window))) {
      await tab.addScriptTag({ content: axeSource });
    }
    const violations = await tab.evaluate(async () => (await window.axe.run()).violations);
    return violations.map((v) => `${v.id}: ${v.nodes.map((node) => node.target.join(' ')).join(', ')}`);
  }
});
