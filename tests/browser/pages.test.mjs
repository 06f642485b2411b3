// A flash-card set made as a teacher makes one (answers typed into quorvane
// on a fresh machine with no theme folder), then opened in Debian's Chromium
// and clicked through.
//
//   QUORVANE_EXE        the built program (required)
//   QUORVANE_ARTIFACTS  folder for the screenshot of card 1 side A (required)
//   CHROMIUM            the browser (default /usr/bin/chromium)
//   QUORVANE_WIN_EXE    the Windows build, whose set named café is made under
//                       Wine and clicked through too (skipped without it or Wine)
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { launchBrowser, typeSet } from './browser.mjs';

const exe = process.env.QUORVANE_EXE;
const winExe = process.env.QUORVANE_WIN_EXE;
const artifacts = process.env.QUORVANE_ARTIFACTS;

// The cards of each set: side A and side B of each, in the order they are
// typed. Names that a link could misread get two cards that say whose they are.
const kunste = 'K\u00fcnste \u2013 \u65e5\u672c\u8a9e';
const twoCards = (set) => [1, 2].map((n) => [`${set} card ${n} front`, `${set} card ${n} back`]);
const sets = {
  bio: [
    ['The cell', 'The smallest unit of life'],
    [kunste, 'Arts \u2013 Japanese'],
    ['<b>Mitochondria</b> make?', 'Energy (ATP)'],
  ],
  'Unit #3': twoCards('Unit #3'),
  '50% quiz': twoCards('50% quiz'),
  'Q&A': twoCards('Q&A'),
};
// A set with a side left empty on each card: the empty side must still be
// something to click.
const blankCards = [
  ['', 'the back of a card with no front'],
  ['the front of a card with no back', ''],
];
// What a card side shows: its typed text with the markup taken effect.
const shown = (typed) => typed.replace(/<\/?b>/g, '');

// Where each of the twelve slices stands, from the top-left corner of the
// card picture, and its size.
const slices = {
  'flashcar.jpg': [0, 0, 576, 26],
  'flashcas.jpg': [0, 26, 576, 36],
  'flashcat.jpg': [0, 62, 27, 379],
  'flashcau.jpg': [542, 62, 34, 379],
  'flashcav.jpg': [27, 414, 515, 27],
  'flashcaw.jpg': [0, 441, 360, 39],
  'flashcax.jpg': [360, 441, 90, 26],
  'flashcay.jpg': [450, 441, 11, 39],
  'flashcaz.jpg': [461, 441, 92, 26],
  'flashcb0.jpg': [553, 441, 23, 39],
  'flashcb1.jpg': [360, 467, 90, 13],
  'flashcb2.jpg': [461, 467, 92, 13],
};

let home;
let context;
let page;
// The host folder that is drive c: of the sets being clicked through.
let drive;

// The page file of one side of a card, as quorvane names it.
const pageFile = (set, card, side) =>
  path.join(drive, 'flashcard', set, `${set}${card}side${side}.html`);

// Opens one side of a card.
async function open(set, card, side) {
  await page.goto(pathToFileURL(pageFile(set, card, side)).href);
}

// The file the browser shows now (its address when that is no file), and
// the text of its card.
async function where() {
  let file = page.url();
  try {
    file = fileURLToPath(file);
  } catch {
    // An error page or a broken address: the address itself says more.
  }
  return { file, text: await page.locator(cardText).innerText() };
}

// Clicks `selector` and waits until the browser has left the page it was on.
async function follow(selector) {
  const from = page.url();
  await page.click(selector);
  await page.waitForURL((url) => url.href !== from);
  await page.waitForLoadState('load');
}

const cardText = 'p > a';
const previousButton = 'a:has(> img#flashcard_r5_c4)';
const nextButton = 'a:has(> img#flashcard_r5_c6)';

describe('a set made on a fresh machine, in Chromium', () => {
  before(async () => {
    assert.ok(exe && existsSync(exe), `QUORVANE_EXE must name the built program (got ${exe})`);
    assert.ok(artifacts, 'QUORVANE_ARTIFACTS must name a folder for the screenshot');
    home = mkdtempSync(path.join(tmpdir(), 'quorvane-browser-'));
    drive = home;
    const work = path.join(home, 'work');
    mkdirSync(work);
    for (const [set, cards] of [...Object.entries(sets), ['blank', blankCards]]) {
      const run = typeSet(exe, home, set, cards);
      assert.equal(run.status, 0, `quorvane for ${set}: ${run.stderr}`);
    }
    ({ browser: context, tab: page } = await launchBrowser(home));
  });

  after(async () => {
    await context?.close();
    if (home) {
      rmSync(home, { recursive: true, force: true });
    }
  });

  // First, while no link has been followed, so the card text shows in the
  // colour of a link not yet visited.
  test('a screenshot of card 1 side A', async () => {
    await open('bio', 1, 'a');
    mkdirSync(artifacts, { recursive: true });
    const file = path.join(artifacts, 'screenshot-card.png');
    await page.screenshot({ path: file });
    assert.ok(readFileSync(file).subarray(1, 4).toString() === 'PNG');
  });

  test('all thirteen images load at their natural sizes', async () => {
    await open('bio', 1, 'a');
    const images = await page.$$eval('img', (all) =>
      all.map((img) => ({
        file: img.getAttribute('src'),
        complete: img.complete,
        natural: [img.naturalWidth, img.naturalHeight],
        attributes: [Number(img.getAttribute('width')), Number(img.getAttribute('height'))],
      })),
    );
    assert.deepEqual(
      [...new Set(images.map((image) => image.file))].sort(),
      [...Object.keys(slices), 'spacer00.gif'].sort(),
    );
    for (const image of images) {
      assert.ok(image.complete && image.natural[0] > 0, `${image.file} did not load`);
      // The spacer is one transparent pixel that the page stretches.
      const natural = image.file === 'spacer00.gif' ? [1, 1] : image.attributes;
      assert.deepEqual(image.natural, natural, image.file);
    }
  });

  test('the slices join into one card picture around the text', async () => {
    await open('bio', 1, 'a');
    const boxes = {};
    for (const file of Object.keys(slices)) {
      boxes[file] = await page.locator(`img[src="${file}"]`).boundingBox();
    }
    const origin = boxes['flashcar.jpg'];
    for (const [file, [x, y, width, height]] of Object.entries(slices)) {
      const box = boxes[file];
      assert.deepEqual(
        [box.x - origin.x, box.y - origin.y, box.width, box.height],
        [x, y, width, height],
        file,
      );
    }
    // The text stands in the white area that no slice covers.
    const text = await page.locator('p > a').boundingBox();
    assert.ok(text.x > origin.x + 27 && text.x + text.width < origin.x + 542, 'text across');
    assert.ok(text.y > origin.y + 62 && text.y + text.height < origin.y + 414, 'text down');
  });

  test('clicking the card text turns the card over and back', async () => {
    await open('bio', 1, 'a');
    await follow(cardText);
    assert.deepEqual(await where(), {
      file: pageFile('bio', 1, 'b'),
      text: 'The smallest unit of life',
    });
    await follow(cardText);
    assert.deepEqual(await where(), { file: pageFile('bio', 1, 'a'), text: 'The cell' });
  });

  test('Next and Previous lead to the neighbouring cards, side A', async () => {
    for (const side of ['a', 'b']) {
      await open('bio', 2, side);
      await follow(nextButton);
      assert.deepEqual(await where(), {
        file: pageFile('bio', 3, 'a'),
        text: 'Mitochondria make?',
      });
      await open('bio', 2, side);
      await follow(previousButton);
      assert.deepEqual(await where(), { file: pageFile('bio', 1, 'a'), text: 'The cell' });
    }
  });

  for (const set of Object.keys(sets)) {
    test(`the set "${set}" navigates`, async () => {
      const cards = sets[set];
      await open(set, 1, 'a');
      assert.equal((await where()).text, shown(cards[0][0]));
      await follow(cardText);
      assert.deepEqual(await where(), { file: pageFile(set, 1, 'b'), text: shown(cards[0][1]) });
      await follow(nextButton);
      assert.deepEqual(await where(), { file: pageFile(set, 2, 'a'), text: shown(cards[1][0]) });
      await follow(cardText);
      assert.deepEqual(await where(), { file: pageFile(set, 2, 'b'), text: shown(cards[1][1]) });
      await follow(previousButton);
      assert.deepEqual(await where(), { file: pageFile(set, 1, 'a'), text: shown(cards[0][0]) });
    });
  }

  test('an empty side can still be clicked to turn the card', async () => {
    await open('blank', 1, 'a');
    await follow(cardText);
    assert.deepEqual(await where(), { file: pageFile('blank', 1, 'b'), text: blankCards[0][1] });
    await open('blank', 2, 'b');
    await follow(cardText);
    assert.deepEqual(await where(), { file: pageFile('blank', 2, 'a'), text: blankCards[1][0] });
  });

  test('text shows as typed, and markup typed into it takes effect', async () => {
    await open('bio', 2, 'a');
    assert.equal(await page.locator(cardText).textContent(), kunste);
    await open('bio', 3, 'a');
    assert.equal(await page.locator('p > a > b').textContent(), 'Mitochondria');
  });

  test('text shows as typed when the page is read as Windows-1252', async () => {
    // Chromium guesses the character set of a file that names none; other
    // browsers take Windows-1252. A server on this machine says so outright.
    const folder = path.join(home, 'flashcard', 'bio');
    const server = createServer((request, response) => {
      const name = path.basename(decodeURIComponent(new URL(request.url, 'http://x').pathname));
      const file = path.join(folder, name);
      if (!name.endsWith('.html') || !existsSync(file)) {
        response.statusCode = 404;
        response.end();
        return;
      }
      response.setHeader('Content-Type', 'text/html; charset=windows-1252');
      response.end(readFileSync(file));
    });
    await new Promise((listening) => server.listen(0, '127.0.0.1', listening));
    try {
      await page.goto(`http://127.0.0.1:${server.address().port}/bio2sidea.html`);
      assert.equal(await page.evaluate(() => document.characterSet), 'windows-1252');
      assert.equal(await page.locator(cardText).textContent(), kunste);
    } finally {
      server.close();
    }
  });
});

// Why the Windows build's set cannot be made here, or nothing.
function windowsMissing() {
  if (!winExe || !existsSync(winExe)) {
    return `no Windows build (QUORVANE_WIN_EXE is ${winExe ?? 'unset'})`;
  }
  if (spawnSync('wine', ['--version']).status !== 0) {
    return 'Wine is not installed (scripts/setup.sh tests)';
  }
  return false;
}

// A set named café typed into an answer file saved as UTF-8, made by the
// Windows build under Wine (code pages 437 and 1252), then clicked through:
// its links must lead to the files Windows named café.
describe('a set named café made by the Windows build under Wine, in Chromium', {
  skip: windowsMissing(),
}, () => {
  const cafe = 'caf\u00e9';
  const cards = [
    ['Cr\u00e8me br\u00fbl\u00e9e', 'burnt cream'],
    ['\u00c9clair', 'choux \u20ac'],
  ];

  before(async () => {
    home = mkdtempSync(path.join(tmpdir(), 'quorvane-browser-wine-'));
    const prefix = path.join(home, 'prefix');
    const work = path.join(home, 'work');
    mkdirSync(work);
    const env = {
      ...process.env,
      HOME: home,
      WINEPREFIX: prefix,
      WINEDEBUG: '-all',
      WINEDLLOVERRIDES: 'mscoree,mshtml,winemenubuilder.exe=d',
      LANG: 'C.UTF-8',
    };
    for (const name of ['DISPLAY', 'WAYLAND_DISPLAY', 'LC_ALL', 'LC_CTYPE']) {
      delete env[name];
    }
    const boot = spawnSync('wineboot', ['--init'], { env, timeout: 240000 });
    assert.equal(boot.status, 0, `wineboot: ${boot.stderr}`);
    const typed = [cafe, String(cards.length), ...cards.flat()].join('\n') + '\n';
    const run = spawnSync('wine', [winExe], { cwd: work, input: typed, env, timeout: 120000 });
    spawnSync('wineserver', ['-k'], { env, timeout: 60000 });
    assert.equal(run.status, 0, `quorvane.exe for ${cafe}: ${run.stderr}`);
    drive = path.join(prefix, 'drive_c');
    ({ browser: context, tab: page } = await launchBrowser(home));
  });

  after(async () => {
    await context?.close();
    if (home) {
      // Debian's Wine names, in the prefix, the folder under TMPDIR where the
      // prefix's Wine processes met; it goes with the prefix.
      const named = path.join(home, 'prefix', 'wineserver');
      const meeting = existsSync(named) ? readFileSync(named, 'utf8').trim() : '';
      if (/^wine-[A-Za-z0-9]+$/.test(meeting)) {
        rmSync(path.join(tmpdir(), meeting), { recursive: true, force: true });
      }
      rmSync(home, { recursive: true, force: true });
    }
  });

  test('flip, Next and Previous lead to the pages named café', async () => {
    await open(cafe, 1, 'a');
    assert.deepEqual(await where(), { file: pageFile(cafe, 1, 'a'), text: cards[0][0] });
    await follow(cardText);
    assert.deepEqual(await where(), { file: pageFile(cafe, 1, 'b'), text: cards[0][1] });
    await follow(nextButton);
    assert.deepEqual(await where(), { file: pageFile(cafe, 2, 'a'), text: cards[1][0] });
    await follow(cardText);
    assert.deepEqual(await where(), { file: pageFile(cafe, 2, 'b'), text: cards[1][1] });
    await follow(previousButton);
    assert.deepEqual(await where(), { file: pageFile(cafe, 1, 'a'), text: cards[0][0] });
  });
});
