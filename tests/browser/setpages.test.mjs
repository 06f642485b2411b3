// The pages that serve a whole set (the start page, the study page, the
// print page and the pages past either end) of a set made as a teacher makes
// one, tried as a student and a teacher would: in Debian's Chromium on a
// laptop and on a phone, with axe-core, the Nu HTML checker, Debian's
// linkchecker over file:// and over a web server, Firefox, and a print to PDF.
//
//   QUORVANE_EXE        the built program (required)
//   QUORVANE_ARTIFACTS  folder for the screenshots and the PDFs (required)
//   CHROMIUM            the browser (default /usr/bin/chromium)
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { chmodSync, copyFileSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { launchBrowser, typeSet } from './browser.mjs';

const exe = process.env.QUORVANE_EXE;
const artifacts = process.env.QUORVANE_ARTIFACTS;
const here = path.dirname(fileURLToPath(import.meta.url));
const axeSource = readFileSync(path.join(here, 'node_modules/axe-core/axe.min.js'), 'utf8');
const vnu = path.join(here, 'node_modules/vnu-jar/build/dist/vnu.jar');

// Ten cards, so that the print page has a full sheet and part of another:
// markup, letters beyond ASCII and Hebrew among them.
const kunste = 'K\u00fcnste \u2013 \u03a4\u03ad\u03c7\u03bd\u03b5\u03c2';
const hebrew = '\u05e9\u05dc\u05d5\u05dd';
const cards = [
  ['The cell', 'The smallest unit of life'],
  [kunste, 'Arts \u2013 in Greek'],
  ['<b>Mitochondria</b> make?', 'Energy (ATP)'],
  [hebrew, 'Peace, in Hebrew'],
];
for (let n = cards.length + 1; n <= 10; n++) {
  cards.push([`Card ${n} front`, `Card ${n} back`]);
}
// What a card side shows: its typed text with the markup taken effect.
const shown = (typed) => typed.replace(/<\/?b>/g, '');
// A second set whose name links must escape, for the link checker.
const unit = 'Unit #3 & 50%';
const unitCards = [
  ['one', 'uno'],
  ['two', 'dos'],
];

const viewports = {
  laptop: { width: 1280, height: 800 },
  phone: { width: 375, height: 667 },
};

let home;
const setFolder = (set) => path.join(home, 'flashcard', set);
const pageUrl = (name, set = 'bio') => pathToFileURL(path.join(setFolder(set), name)).href;

// Makes the set `set` of `sides` by typing the answers into quorvane.
function makeSet(set, sides) {
  const run = typeSet(exe, home, set, sides);
  assert.equal(run.status, 0, `quorvane for ${set}: ${run.stderr}`);
  return run.stdout;
}

// Runs a program to its end and returns its status and output.
function runTool(command, args, options = {}) {
  const run = spawnSync(command, args, { encoding: 'utf8', timeout: 240000, ...options });
  assert.ifError(run.error);
  return run;
}

// Opens `url` in `page` and waits until it is shown.
async function open(page, url) {
  await page.goto(url);
  await page.waitForLoadState('load');
}

// Clicks what `locator` finds and waits until the browser has left the page.
async function follow(page, locator) {
  const from = page.url();
  await locator.click();
  await page.waitForURL((url) => url.href !== from);
  await page.waitForLoadState('load');
}

// The file the browser shows, by name.
const shownFile = (page) => path.basename(fileURLToPath(page.url()));

// Fails when the page is wider than the window: on a phone nothing may need
// scrolling sideways.
async function assertNoSidewaysScroll(page) {
  const [scroll, width] = await page.evaluate(() => [
    document.documentElement.scrollWidth,
    window.innerWidth,
  ]);
  assert.ok(scroll <= width, `the page is ${scroll} px wide in a window of ${width} px`);
}

// axe-core's violations on the page shown, as "rule: the elements".
async function axeViolations(page) {
  if (!(await page.evaluate(() => 'axe' in window))) {
    await page.addScriptTag({ content: axeSource });
  }
  const violations = await page.evaluate(async () => (await window.axe.run()).violations);
  return violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
}

describe("a set's start, study, print and end pages", () => {
  let context;
  let page;

  before(async () => {
    assert.ok(exe && existsSync(exe), `QUORVANE_EXE must name the built program (got ${exe})`);
    assert.ok(artifacts, 'QUORVANE_ARTIFACTS must name a folder for the screenshots');
    mkdirSync(artifacts, { recursive: true });
    home = mkdtempSync(path.join(tmpdir(), 'quorvane-setpages-'));
    // linkchecker, run as root, reads the set as the user nobody.
    chmodSync(home, 0o755);
    mkdirSync(path.join(home, 'work'));
    const out = makeSet('bio', cards);
    // The start page as the system names it: the home folder stands for drive c:.
    const ready = `The set is ready: open ${path.join(home, 'flashcard', 'bio', 'index.html')}\n`;
    assert.ok(out.endsWith(ready), out.slice(-200));
    makeSet(unit, unitCards);
    ({ browser: context, tab: page } = await launchBrowser(home));
  });

  after(async () => {
    await context?.close();
    if (home) {
      rmSync(home, { recursive: true, force: true });
    }
  });

  for (const [device, viewport] of Object.entries(viewports)) {
    const size = `${viewport.width}x${viewport.height}`;

    test(`the start page lists every card and leads to it, at ${size}`, async () => {
      await page.setViewportSize(viewport);
      await open(page, pageUrl('index.html'));
      assert.equal(await page.locator('h1').innerText(), 'bio');
      assert.equal(await page.locator('header p').innerText(), '10\u00a0cards');
      const listed = page.locator('ol.cards li > a:not(.page)');
      assert.deepEqual(await listed.allInnerTexts(), cards.map(([a]) => shown(a)));
      const pages = page.locator('ol.cards a.page');
      assert.deepEqual(await pages.allInnerTexts(), cards.map((_, n) => `page of card\u00a0${n + 1}`));
      await assertNoSidewaysScroll(page);
      if (device === 'laptop') {
        await page.screenshot({ path: path.join(artifacts, 'screenshot-start.png') });
      }
      // A card opens the study page at that card, made for the device
      // (nothing kept from the other tests: the order is the set's own).
      await page.evaluate(() => localStorage.clear());
      await follow(page, listed.nth(2));
      assert.equal(path.basename(page.url()), 'study.html#card-3');
      assert.equal(await page.locator('#position').innerText(), '3 of\u00a010');
      assert.equal(await page.locator('#text').innerText(), shown(cards[2][0]));
      assert.match(await page.locator('meta[name=viewport]').getAttribute('content'), /width=device-width/);
      await page.evaluate(() => localStorage.clear());
      // Its own page stays a link away.
      await open(page, pageUrl('index.html'));
      await follow(page, pages.nth(2));
      assert.equal(shownFile(page), 'bio3sidea.html');
      for (const [name, file] of [
        ['Study the cards one at a time', 'study.html'],
        ['Print the cards', 'print.html'],
      ]) {
        await open(page, pageUrl('index.html'));
        await follow(page, page.getByRole('link', { name }));
        assert.equal(shownFile(page), file);
      }
    });

    test(`the pages past either end lead back into the set, at ${size}`, async () => {
      await page.setViewportSize(viewport);
      const previous = page.locator('a:has(> img#flashcard_r5_c4)');
      const next = page.locator('a:has(> img#flashcard_r5_c6)');
      for (const [from, button, end, says] of [
        ['bio1sidea.html', previous, 'bio0sidea.html', 'This is the start of the set'],
        ['bio10sideb.html', next, 'bio11sidea.html', 'This is the end of the set'],
      ]) {
        for (const [name, file] of [
          ['First card', 'bio1sidea.html'],
          ['Last card', 'bio10sidea.html'],
          ['All cards', 'index.html'],
        ]) {
          await open(page, pageUrl(from));
          await follow(page, button);
          assert.equal(shownFile(page), end);
          assert.equal(await page.locator('h1').innerText(), 'bio');
          assert.ok((await page.locator('main p').innerText()).startsWith(says));
          await assertNoSidewaysScroll(page);
          await follow(page, page.getByRole('link', { name, exact: true }));
          assert.equal(shownFile(page), file);
        }
      }
    });

    test(`axe-core finds no violation on the new pages, at ${size}`, async () => {
      await page.setViewportSize(viewport);
      for (const name of ['index.html', 'study.html', 'print.html', 'bio0sidea.html', 'bio11sidea.html']) {
        await open(page, pageUrl(name));
        assert.deepEqual(await axeViolations(page), [], name);
      }
      // The study page turned over, and shuffled.
      await open(page, pageUrl('study.html'));
      await page.locator('#card').click();
      await page.locator('#shuffle').click();
      assert.deepEqual(await axeViolations(page), [], 'study.html, turned and shuffled');
    });
  }

  test('the Nu HTML checker finds no error in the new pages', () => {
    const names = ['index.html', 'study.html', 'print.html', 'bio0sidea.html', 'bio11sidea.html'];
    const run = runTool('java', ['-jar', vnu, '--errors-only', ...names], { cwd: setFolder('bio') });
    assert.equal(run.status, 0, run.stderr);
    assert.equal(run.stderr, '');
  });

  test('linkchecker finds no broken link in a set over file://', () => {
    for (const set of ['bio', unit]) {
      const run = runTool('linkchecker', ['--no-status', pageUrl('index.html', set)]);
      assert.equal(run.status, 0, `${set}:\n${run.stdout}\n${run.stderr}`);
      // Every page and picture of the set was reached: the card pages and
      // the five others, and the thirteen theme images.
      const checked = Number(run.stdout.match(/(\d+) links? in (\d+) URLs? checked/)?.[2]);
      const pages = set === 'bio' ? cards.length : unitCards.length;
      assert.ok(checked >= 2 * pages + 5 + 13, `${set}: ${checked} URLs checked\n${run.stdout}`);
    }
  });

  test('linkchecker finds no broken link in a set over a web server', async () => {
    // Unbuffered: the server says its port on a pipe, which Python would
    // otherwise hold back until its buffer fills.
    const server = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1'], {
      cwd: path.join(home, 'flashcard'),
      stdio: ['ignore', 'pipe', 'pipe'],
    });
    try {
      const port = await new Promise((resolve, reject) => {
        let said = '';
        server.stdout.on('data', (data) => {
          said += data;
          const match = said.match(/port (\d+)/);
          if (match) {
            resolve(match[1]);
          }
        });
        server.on('exit', () => reject(new Error(`the web server ended: ${said}`)));
        setTimeout(() => reject(new Error(`the web server said no port in 30 s: ${said}`)), 30000).unref();
      });
      for (const set of ['bio', unit]) {
        // The folder itself: the server shows its start page.
        const url = `http://127.0.0.1:${port}/${encodeURIComponent(set)}/`;
        const run = await new Promise((resolve) => {
          const checker = spawn('linkchecker', ['--no-status', url], { stdio: ['ignore', 'pipe', 'pipe'] });
          let out = '';
          checker.stdout.on('data', (data) => (out += data));
          checker.stderr.on('data', (data) => (out += data));
          checker.on('exit', (status) => resolve({ status, out }));
        });
        assert.equal(run.status, 0, `${set}:\n${run.out}`);
        const checked = Number(run.out.match(/(\d+) links? in (\d+) URLs? checked/)?.[2]);
        const pages = set === 'bio' ? cards.length : unitCards.length;
        assert.ok(checked >= 2 * pages + 5 + 13, `${set}: ${checked} URLs checked\n${run.out}`);
      }
    } finally {
      server.kill();
    }
  });

  test('Firefox shows the study page with the first card', async () => {
    const profile = mkdtempSync(path.join(home, 'firefox-'));
    const picture = path.join(home, 'firefox-study.png');
    const run = runTool(
      'firefox-esr',
      ['--headless', '--no-remote', '--profile', profile, '--window-size', '800,600',
        '--screenshot', picture, pageUrl('study.html')],
      { env: { ...process.env, HOME: home, MOZ_CRASHREPORTER_DISABLE: '1' } },
    );
    assert.ok(existsSync(picture), `no screenshot: ${run.status}\n${run.stdout}\n${run.stderr}`);
    copyFileSync(picture, path.join(artifacts, 'firefox-study.png'));
    // The card's side A colour fills a large part of the window only when
    // the page's script has shown the first card; without it the page is a
    // plain list on white.
    await page.setViewportSize(viewports.laptop);
    await page.setContent(`<img src="data:image/png;base64,${readFileSync(picture).toString('base64')}">`);
    const share = await page.evaluate(async () => {
      const img = document.querySelector('img');
      await img.decode();
      const canvas = document.createElement('canvas');
      canvas.width = img.naturalWidth;
      canvas.height = img.naturalHeight;
      const context = canvas.getContext('2d');
      context.drawImage(img, 0, 0);
      const { data } = context.getImageData(0, 0, canvas.width, canvas.height);
      let card = 0;
      for (let i = 0; i < data.length; i += 4) {
        if (data[i] === 0xff && data[i + 1] === 0xfd && data[i + 2] === 0xf4) {
          card++;
        }
      }
      return card / (data.length / 4);
    });
    assert.ok(share > 0.2, `the card fills ${(share * 100).toFixed(1)} % of the window`);
  });

  // Where each word of a PDF stands: its page (from 1), left edge and top.
  function wordsOf(pdf) {
    const run = runTool('pdftotext', ['-bbox', pdf, '-']);
    assert.equal(run.status, 0, run.stderr);
    const words = [];
    let pageNumber = 0;
    let width = 0;
    for (const line of run.stdout.split('\n')) {
      const sheet = line.match(/<page width="([\d.]+)"/);
      if (sheet) {
        pageNumber++;
        width = Number(sheet[1]);
      }
      const word = line.match(/<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="[\d.]+" yMax="[\d.]+">([^<]*)</);
      if (word) {
        words.push({ page: pageNumber, x: Number(word[1]), y: Number(word[2]), text: word[3], width });
      }
    }
    return { pages: pageNumber, words };
  }

  // Each paper, and its size in points: 210 x 297 mm and 8.5 x 11 inches.
  for (const [paper, size] of [
    ['A4', [595.3, 841.9]],
    ['letter', [612, 792]],
  ]) {
    test(`the print page prints 10 cards on two sheets, backs behind fronts, on ${paper}`, async () => {
      await page.setViewportSize(viewports.laptop);
      await open(page, pageUrl('print.html'));
      await page.getByLabel(paper === 'A4' ? 'A4' : 'Letter', { exact: true }).check();
      const pdf = path.join(artifacts, `print-${paper}.pdf`);
      await page.pdf({ path: pdf, preferCSSPageSize: true, printBackground: true });
      const info = runTool('pdfinfo', [pdf]).stdout;
      assert.match(info, /^Pages:\s+4$/m);
      const measured = info.match(/^Page size:\s+([\d.]+) x ([\d.]+) pts/m).slice(1).map(Number);
      assert.ok(
        Math.abs(measured[0] - size[0]) < 1.5 && Math.abs(measured[1] - size[1]) < 1.5,
        `${paper} sheets of ${measured.join(' x ')} pt`,
      );
      const { words } = wordsOf(pdf);
      // Nothing but the cards: no heading, button, paper choice or link.
      for (const word of ['Print', 'Paper', 'Sheet', 'bio', 'cards']) {
        assert.ok(!words.some((w) => w.text === word), `the print shows "${word}"`);
      }
      // Sheet 1: fronts of cards 1 to 8 on page 1, their backs on page 2;
      // sheet 2: cards 9 and 10 on pages 3 and 4. Each back stands on its
      // page where its front stands on the other side, flipped on the long
      // edge: at the same height, mirrored across.
      const mirrored = new Set();
      for (let n = 1; n <= 10; n++) {
        const sheet = n <= 8 ? 1 : 2;
        const front = words.find((w) => w.text === `${n}A`);
        const back = words.find((w) => w.text === `${n}B`);
        assert.ok(front && back, `card ${n}'s numbers are printed`);
        assert.equal(front.page, 2 * sheet - 1, `card ${n}'s front`);
        assert.equal(back.page, 2 * sheet, `card ${n}'s back`);
        assert.ok(Math.abs(front.y - back.y) < 1, `card ${n}: front at ${front.y}, back at ${back.y}`);
        assert.notEqual(front.x < front.width / 2, back.x < back.width / 2, `card ${n} across`);
        mirrored.add(Math.round(front.x + back.x));
        // The text of each side is on its number's page.
        const first = shown(cards[n - 1][1]).split(' ')[0];
        assert.ok(words.some((w) => w.page === back.page && w.text === first), `card ${n}'s back text`);
      }
      // A card's number stands as far into its card on both sides, so front
      // and back are mirror images when their places add up alike.
      assert.equal(mirrored.size, 1, `front and back places: ${[...mirrored]}`);
      if (paper === 'A4') {
        // The first sheet as the README shows it: its fronts, then its backs.
        for (const [sheet, name] of [
          ['1', 'screenshot-print'],
          ['2', 'screenshot-print-backs'],
        ]) {
          const picture = path.join(artifacts, name);
          const run = runTool('pdftoppm', ['-png', '-r', '60', '-singlefile', '-f', sheet, '-l', sheet, pdf, picture]);
          assert.equal(run.status, 0, run.stderr);
        }
      }
    });
  }

  test("Chromium's own print to PDF has no header or footer", () => {
    const pdf = path.join(home, 'print-cli.pdf');
    const run = runTool(process.env.CHROMIUM || '/usr/bin/chromium', [
      '--headless',
      '--no-sandbox',
      '--disable-gpu',
      `--user-data-dir=${mkdtempSync(path.join(home, 'profile-'))}`,
      `--print-to-pdf=${pdf}`,
      pageUrl('print.html'),
    ]);
    assert.ok(existsSync(pdf), `no PDF: ${run.stderr}`);
    const { pages, words } = wordsOf(pdf);
    assert.equal(pages, 4);
    // A header or footer names the page's title or address and the date.
    for (const word of words) {
      assert.ok(!/print\.html|file:|flash|\d+\/\d+/.test(word.text), `the print shows "${word.text}"`);
    }
  });
});

// A set of 2,001 cards: a start page of 21 lists of 100 cards, laid out as
// they near the screen, and a print page of 251 sheets, which is printed in
// two parts, one shown and printed at a time.
describe('a set too long to print at once', () => {
  const count = 2001;
  const long = Array.from({ length: count }, (_, n) => [`Card ${n + 1} front`, `Card ${n + 1} back`]);
  let context;
  let page;

  before(async () => {
    assert.ok(exe && existsSync(exe), `QUORVANE_EXE must name the built program (got ${exe})`);
    home = mkdtempSync(path.join(tmpdir(), 'quorvane-setpages-long-'));
    mkdirSync(path.join(home, 'work'));
    makeSet('long', long);
    ({ browser: context, tab: page } = await launchBrowser(home, viewports.laptop));
  });

  after(async () => {
    await context?.close();
    if (home) {
      rmSync(home, { recursive: true, force: true });
    }
  });

  // The words of the PDF `pdf`, page by page.
  const pdfPages = (pdf) => runTool('pdftotext', ['-layout', pdf, '-']).stdout.split('\f')
    .filter((text) => text.trim() !== '').map((text) => text.split(/\s+/).filter(Boolean));

  test('the print page says it is in parts, shows one at a time and prints the one shown', async () => {
    await open(page, pageUrl('print.html', 'long'));
    const sheet = (n) => page.getByRole('heading', { name: `Sheet\u00a0${n}: fronts` });
    assert.ok(await sheet(1).isVisible());
    assert.ok(await sheet(251).isHidden(), 'part 2 is hidden while part 1 is shown');
    // The note before the sheets leads to the list of parts, which leads to each.
    const note = page.getByRole('link', { name: /printed in parts.*parts: 2/ });
    assert.ok(await note.isVisible());
    await note.click();
    const parts = page.getByRole('navigation', { name: 'Parts' }).getByRole('link');
    assert.deepEqual(await parts.allInnerTexts(), ['Part\u00a01', 'Part\u00a02']);
    assert.ok(await sheet(1).isVisible(), 'the list of parts leaves part 1 shown');
    await parts.nth(1).click();
    await page.waitForURL(/#part-2$/);
    assert.ok(await sheet(251).isVisible());
    assert.ok(await sheet(1).isHidden(), 'part 1 is hidden while part 2 is shown');
    const pdf = path.join(home, 'part-2.pdf');
    await page.pdf({ path: pdf, preferCSSPageSize: true });
    const printed = pdfPages(pdf);
    assert.equal(printed.length, 2, 'card 2001 on one sheet of fronts and one of backs');
    assert.ok(printed[0].includes('2001A') && printed[1].includes('2001B'), JSON.stringify(printed));
    assert.ok(!printed.flat().includes('1A'), 'nothing of part 1 is printed');
    // Back to part 1 from the list, as a fresh page.
    await page.getByRole('navigation', { name: 'Parts' }).getByRole('link', { name: 'Part\u00a01' }).click();
    await page.waitForURL((url) => url.hash === '');
    assert.ok(await sheet(1).isVisible());
    assert.ok(await sheet(251).isHidden());
  });

  test('the start page numbers every card in its block and lays out the blocks it shows', async () => {
    await open(page, pageUrl('index.html', 'long'));
    const lists = page.locator('ol.cards');
    assert.equal(await lists.count(), 21);
    const card = page.getByRole('link', { name: 'Card 1501 front', exact: true });
    // The item's own number, as the browser counts the list.
    const number = await card.evaluate((link) => {
      const item = link.closest('li');
      return Number(item.parentElement.getAttribute('start')) + [...item.parentElement.children].indexOf(item);
    });
    assert.equal(number, 1501);
    // A block far down the page is drawn once it is brought near, and its
    // links lead where the first block's do.
    await card.scrollIntoViewIfNeeded();
    assert.ok(await card.isVisible());
    await card.click();
    // A study page of so many cards stops loading once it has read its
    // data: there is no load event to wait for, only the card.
    await page.waitForURL(/study\.html#card-1501$/, { waitUntil: 'commit' });
    await page.waitForFunction(() => /1501/.test(document.getElementById('position')?.textContent ?? ''));
  });

  test('axe-core and the Nu HTML checker find nothing wrong in a long start and print page', async () => {
    for (const [name, hash] of [['index.html', ''], ['print.html', ''], ['print.html', '#part-2']]) {
      await open(page, 'about:blank');
      await open(page, pageUrl(name, 'long') + hash);
      assert.deepEqual(await axeViolations(page), [], name + hash);
    }
    const run = runTool('java', ['-jar', vnu, '--errors-only', 'index.html', 'print.html'], { cwd: setFolder('long') });
    assert.equal(run.status, 0, run.stderr);
    assert.equal(run.stderr, '');
  });
});
