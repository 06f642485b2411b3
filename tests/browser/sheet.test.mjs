// A set made in one step from a spreadsheet's sheet by quorvane-sheet on a
// fresh machine, opened in Debian's Chromium and clicked through: every
// card's text as the sheet holds it (a line break in a cell as a line on the
// card), turned over by its text and left by Next, from the start page on.
//
//   QUORVANE_SHEET_EXE  the built quorvane-sheet (required)
//   CHROMIUM            the browser (default /usr/bin/chromium)
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { chromium } from 'playwright-core';

const sheetExe = process.env.QUORVANE_SHEET_EXE;
const browserPath = process.env.CHROMIUM || '/usr/bin/chromium';

// The sheet as a European spreadsheet saves it: UTF-8 with its mark,
// semicolons, CR LF, headings, a quoted cell with a line break and quotes.
const sheet =
  '\ufeffFront;Back\r\n' +
  'Photosynthesis;How plants make sugar from light\r\n' +
  '"Two lines\nin one cell";"Say ""cheese"""\r\n' +
  'K\u00fcnste \u2013 \u65e5\u672c\u8a9e;Arts, 3,5 times\r\n';
// What each card shows, side A and side B, as a browser renders its text.
const cards = [
  ['Photosynthesis', 'How plants make sugar from light'],
  ['Two lines\nin one cell', 'Say "cheese"'],
  ['K\u00fcnste \u2013 \u65e5\u672c\u8a9e', 'Arts, 3,5 times'],
];

const cardText = 'p > a';
const nextButton = 'a:has(> img#flashcard_r5_c6)';

let home;
let context;
let page;
let set;

// Clicks `selector` and waits until the browser has left the page it was on.
async function follow(selector) {
  const from = page.url();
  await page.click(selector);
  await page.waitForURL((url) => url.href !== from);
  await page.waitForLoadState('load');
}

// The file the browser shows, within the set folder.
const shownFile = () => path.relative(set, fileURLToPath(page.url()));

describe('a set made from a sheet, in Chromium', () => {
  before(async () => {
    assert.ok(
      sheetExe && existsSync(sheetExe),
      `QUORVANE_SHEET_EXE must name the built quorvane-sheet (got ${sheetExe})`,
    );
    home = mkdtempSync(path.join(tmpdir(), 'quorvane-sheet-browser-'));
    const work = path.join(home, 'work');
    mkdirSync(work);
    writeFileSync(path.join(work, 'words.csv'), sheet);
    const run = spawnSync(sheetExe, ['words.csv'], {
      cwd: work,
      env: { ...process.env, HOME: home },
      timeout: 60000,
    });
    assert.equal(run.status, 0, `quorvane-sheet: ${run.stderr}`);
    set = path.join(home, 'flashcard', 'words');
    assert.match(run.stdout.toString(), /Read 3 card\(s\) from words\.csv/);
    context = await chromium.launchPersistentContext(mkdtempSync(path.join(home, 'profile-')), {
      executablePath: browserPath,
      headless: true,
      viewport: { width: 800, height: 560 },
      args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking'],
    });
    page = context.pages()[0] ?? (await context.newPage());
  });

  after(async () => {
    await context?.close();
    if (home) {
      rmSync(home, { recursive: true, force: true });
    }
  });

  test('the start page lists every card of the sheet', async () => {
    await page.goto(pathToFileURL(path.join(set, 'index.html')).href);
    const text = await page.locator('body').innerText();
    for (const [sidea] of cards) {
      assert.ok(text.includes(sidea), `the start page lacks ${JSON.stringify(sidea)}`);
    }
  });

  test('each card turns over and Next leads through the set in the sheet\'s order', async () => {
    await page.goto(pathToFileURL(path.join(set, 'words1sidea.html')).href);
    for (let card = 1; card <= cards.length; ++card) {
      const [sidea, sideb] = cards[card - 1];
      assert.equal(shownFile(), `words${card}sidea.html`);
      assert.equal(await page.locator(cardText).innerText(), sidea);
      await follow(cardText);
      assert.equal(shownFile(), `words${card}sideb.html`);
      assert.equal(await page.locator(cardText).innerText(), sideb);
      await follow(nextButton);
    }
    // Past the last card: the page that says the set ends there.
    assert.equal(shownFile(), `words${cards.length + 1}sidea.html`);
  });
});
