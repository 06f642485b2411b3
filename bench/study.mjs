// Measures the designed pages of large sets in Debian's Chromium, each
// beside its floor: a page that holds the same cards as a JSON array and
// three lines of script that show the first card (beside the study page) or
// write the list (beside the start page), the least any page could do with
// that data.
//
// study.html: the time from the start of the page's loading to its first
// card shown, and how many elements the document holds then and after
// moving through the set, at the CPU's own speed and slowed four times
// (Chrome DevTools Protocol Emulation.setCPUThrottlingRate, as a phone).
// index.html, slowed four times: its first contentful paint, and the time
// to the first frame drawn after its load event (loaded). print.html, at
// the CPU's own speed: the time to the first frame drawn after its load
// event, when the cards are fitted (ready to print), and the time that
// printing it to PDF takes (Playwright page.pdf()), or, when the page is
// printed in parts, the time that printing its first part takes.
//
// Each time is the median of five loads (print.html: one). Prints a table and
// ends with status 1 when a goal is missed.
//
// Usage: node bench/study.mjs QUORVANE [CARDS...]
//   QUORVANE   the program that makes the sets (any build)
//   CARDS      the sizes of the sets (2000 20000 unless given)
// Needs what the browser tests need (npm ci in tests/browser, chromium).
import { spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { loadavg, tmpdir } from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { launchBrowser } from '../tests/browser/browser.mjs';

// The goals. The study page: its first card within kStudyFloor times the
// floor's time (at 2,000 and 20,000 cards, 4x) and within kFirstCardMs,
// fewer than kElements elements whatever the set's size. The start page:
// its first paint within kIndexPaintMs and loaded within kIndexFloor times
// the floor's time (4x). The print page: ready within kPrintReadyMs at 2,000
// cards (1x), and printed to PDF within kPdfMs (whole, or its first part).
const kFirstCardMs = { 2000: { 1: 1000, 4: 2000 }, 20000: { 1: 4000, 4: 8000 } };
const kStudyFloor = 1.25;
const kElements = 2000;
const kIndexPaintMs = 1000;
const kIndexFloor = 1.5;
const kPrintReadyMs = { 2000: 3000 };
const kPdfMs = 120000;
const kLoads = 5;
const kWaitMs = 300000;

const exe = process.argv[2] && path.resolve(process.argv[2]);
if (!exe) {
  console.error('usage: node bench/study.mjs QUORVANE [CARDS...]');
  process.exit(2);
}
const counts = process.argv.length > 3 ? process.argv.slice(3).map(Number) : [2000, 20000];

// The cards of a set of `count`: two short sentences each, with a little
// markup.
function benchCards(count) {
  const cards = [];
  for (let n = 1; n <= count; n++) {
    cards.push([`Question ${n}: what is the <b>term</b> number ${n}?`, `Answer ${n}: the definition of term ${n}, a line or two long.`]);
  }
  return cards;
}

// The cards as a JSON array inside a page: no "</" can end the script early.
function jsonInPage(value) {
  return JSON.stringify(value).replace(/<\//g, '<\\/');
}

// A floor page: the cards as `data` (JSON), then `script`.
function floorPage(title, body, data, script) {
  return `<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>${title}</title>
</head>
<body>
${body}
<script type="application/json" id="cards">${jsonInPage(data)}</script>
<script>
${script}
</script>
</body>
</html>
`;
}

// The study page's floor: shows the first card and its place.
function studyFloor(cards) {
  return floorPage('study floor', '<p id="position"></p>\n<div id="text"></div>', cards,
    `const cards = JSON.parse(document.getElementById('cards').textContent);
document.getElementById('text').innerHTML = cards[0][0];
document.getElementById('position').textContent = '1 / ' + cards.length;`);
}

// The start page's floor: writes the list of cards, each with the link to
// the study page at that card and the link to its own page, as the start
// page has them.
function indexFloor(cards, set) {
  const pages = cards.map((card, n) => [card[0], `${set}-${String(n + 1).padStart(String(cards.length).length, '0')}a.html`]);
  return floorPage('start floor', '<ol id="list"></ol>', pages,
    `const cards = JSON.parse(document.getElementById('cards').textContent);
const item = (card, n) => '<li><a href="study.html#card-' + (n + 1) + '">' + card[0] + '</a> <a href="' + card[1] + '">page of card ' + (n + 1) + '</a></li>';
document.getElementById('list').innerHTML = cards.map(item).join('');`);
}

// Every page loaded in the browser marks the first frame drawn after its
// load event: the page is then laid out whole and its load scripts have run.
function markLoaded() {
  window.addEventListener('load', () => {
    requestAnimationFrame(() => requestAnimationFrame(() => {
      window.quorvaneLoaded = performance.now();
    }));
  });
}

// The median of `values`.
function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

// Loads `url` `loads` times; for each, the figures `measure` takes once
// `ready` holds in the page.
async function loadTimes(tab, url, loads, ready, measure) {
  const figures = [];
  for (let load = 0; load < loads; load++) {
    await tab.goto('about:blank');
    await tab.goto(url, { waitUntil: 'commit', timeout: kWaitMs });
    await tab.waitForFunction(ready, null, { polling: 'raf', timeout: kWaitMs });
    figures.push(await tab.evaluate(measure));
  }
  return figures;
}

// The study page or its floor: the time to the first card, the elements
// then.
async function firstCard(tab, url, loads) {
  const figures = await loadTimes(tab, url, loads,
    () => (document.getElementById('position')?.textContent ?? '') !== '',
    () => [performance.now(), document.getElementsByTagName('*').length]);
  return { ms: median(figures.map((f) => f[0])), elements: figures[figures.length - 1][1] };
}

// A page loaded whole: its first contentful paint, its loaded time, its
// elements.
async function loaded(tab, url, loads) {
  const figures = await loadTimes(tab, url, loads, () => window.quorvaneLoaded !== undefined,
    () => [performance.getEntriesByName('first-contentful-paint')[0]?.startTime ?? NaN,
      window.quorvaneLoaded, document.getElementsByTagName('*').length]);
  return {
    paint: median(figures.map((f) => f[0])),
    ms: median(figures.map((f) => f[1])),
    elements: figures[figures.length - 1][2],
  };
}

let missed = false;

// A row of the table; `goal` is what it is held to, `met` whether it is.
function row(page, count, rate, bytes, measure, ms, floor, goal, met) {
  if (!met) {
    missed = true;
  }
  const ratio = floor ? (ms / floor).toFixed(2) : '';
  console.log(`| ${page} | ${count} | ${rate}x | ${bytes} | ${measure} | ${ms === null ? '' : Number.isFinite(ms) ? ms.toFixed(0) : 'failed'} | ${floor ? floor.toFixed(0) : ''} | ${ratio} | ${goal} | ${met ? 'yes' : 'no'} |`);
}

const home = mkdtempSync(path.join(tmpdir(), 'quorvane-bench-study-'));
try {
  mkdirSync(path.join(home, 'work'));
  let browser, tab, cdp;
  // A fresh browser, after one left printing.
  const openBrowser = async () => {
    ({ browser, tab } = await launchBrowser(home, { width: 375, height: 667 }));
    await browser.addInitScript(markLoaded);
    cdp = await browser.newCDPSession(tab);
  };
  await openBrowser();
  console.log(`Load average before: ${loadavg().map((l) => l.toFixed(2)).join(' ')}`);
  console.log('| page | cards | CPU | bytes | measure | page (ms) | floor (ms) | page / floor | goal | met |');
  console.log('|---|---:|---:|---:|---|---:|---:|---:|---|---|');
  for (const count of counts) {
    const set = `bench${count}`;
    const cards = benchCards(count);
    const run = spawnSync(exe, [], {
      cwd: path.join(home, 'work'), input: [set, String(count), ...cards.flat()].join('\n') + '\n',
      env: { ...process.env, HOME: home }, encoding: 'utf8', stdio: ['pipe', 'ignore', 'pipe'],
    });
    if (run.status !== 0) {
      throw new Error(`quorvane: ${run.error ?? run.stderr}`);
    }
    const folder = path.join(home, 'flashcard', set);
    const file = (name) => path.join(folder, name);
    const url = (name) => pathToFileURL(file(name)).href;
    const size = (name) => statSync(file(name)).size;
    // The floors lie in the set folder, so that their links go where the
    // pages' links go.
    writeFileSync(file('floor-study.html'), studyFloor(cards));
    writeFileSync(file('floor-index.html'), indexFloor(cards, set));

    for (const rate of [1, 4]) {
      await cdp.send('Emulation.setCPUThrottlingRate', { rate });
      const floor = await firstCard(tab, url('floor-study.html'), kLoads);
      const page = await firstCard(tab, url('study.html'), kLoads);
      const limit = kFirstCardMs[count]?.[rate] ?? Infinity;
      const within = rate === 4 ? kStudyFloor : Infinity;
      for (let n = 0; n < 50; n++) {
        await tab.locator('#next').click();
      }
      const moved = await tab.evaluate(() => document.getElementsByTagName('*').length);
      await tab.evaluate(() => localStorage.clear());
      row('study.html', count, rate, size('study.html'), 'first card', page.ms, floor.ms,
        `${rate === 4 ? `${kStudyFloor} x floor, ` : ''}${limit} ms`, page.ms <= limit && page.ms <= within * floor.ms);
      row('study.html', count, rate, size('study.html'), `elements (first card, after 50 moves): ${page.elements}, ${moved}`,
        null, 0, `< ${kElements}`, page.elements < kElements && moved < kElements);
    }

    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
    const index = await loaded(tab, url('index.html'), kLoads);
    const indexfloor = await loaded(tab, url('floor-index.html'), kLoads);
    row('index.html', count, 4, size('index.html'), `first paint (${index.elements} elements)`, index.paint, indexfloor.paint,
      `${kIndexPaintMs} ms`, index.paint <= kIndexPaintMs);
    row('index.html', count, 4, size('index.html'), 'loaded', index.ms, indexfloor.ms,
      `${kIndexFloor} x floor`, index.ms <= kIndexFloor * indexfloor.ms);

    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
    const print = await loaded(tab, url('print.html'), 1);
    const readylimit = kPrintReadyMs[count] ?? Infinity;
    row('print.html', count, 1, size('print.html'), `ready (${print.elements} elements)`, print.ms, 0,
      Number.isFinite(readylimit) ? `${readylimit} ms` : '', print.ms <= readylimit);
    const parts = await tab.evaluate(() => document.querySelectorAll('#parts a').length);
    const began = performance.now();
    // Printing has no time limit of its own: a browser still printing at
    // the limit is closed.
    const printed = tab.pdf().then((bytes) => bytes.length, (error) => {
      console.error(`print.html of ${count} cards: ${error.message.split('\n')[0]}`);
      return 0;
    });
    const pdf = await Promise.race([printed, new Promise((resolve) => setTimeout(resolve, kPdfMs, -1))]);
    const took = pdf > 0 ? performance.now() - began : NaN;
    if (pdf < 0) {
      console.error(`print.html of ${count} cards: not printed within ${kPdfMs} ms`);
      await browser.close().catch(() => {});
      await openBrowser();
    }
    row('print.html', count, 1, size('print.html'),
      parts > 0 ? `to PDF, first of ${parts} parts (${pdf} bytes)` : `to PDF (${Math.max(pdf, 0)} bytes)`,
      took, 0, `${kPdfMs} ms`, took <= kPdfMs);
    rmSync(folder, { recursive: true, force: true });
  }
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
  await browser.close();
  console.log(`Load average after: ${loadavg().map((l) => l.toFixed(2)).join(' ')}`);
} finally {
  rmSync(home, { recursive: true, force: true });
}
console.log(missed ? 'A goal is missed.' : 'Every goal met.');
process.exit(missed ? 1 : 0);
