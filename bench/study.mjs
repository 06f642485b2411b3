// Measures the study page of a large set in Debian's Chromium: the time from
// the start of the page's loading to its first card shown, and how many
// elements the document holds then and after moving through the set, at the
// CPU's own speed and slowed four times (Chrome DevTools Protocol
// Emulation.setCPUThrottlingRate, as a phone). Each measure is the median of
// five loads. Ends with status 1 when a goal is missed.
//
// Usage: node bench/study.mjs QUORVANE
//   QUORVANE   the program that makes the sets (any build)
// Needs what the browser tests need (npm ci in tests/browser, chromium).
import { spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { launchBrowser } from '../tests/browser/browser.mjs';

// The goals, by the number of cards and the slowdown: the first card within
// these milliseconds, and fewer than 2,000 elements whatever the set's size.
const kFirstCardMs = { 2000: { 1: 1000, 4: 2000 }, 20000: { 1: 4000, 4: 8000 } };
const kElements = 2000;
const kLoads = 5;

const exe = process.argv[2] && path.resolve(process.argv[2]);
if (!exe) {
  console.error('usage: node bench/study.mjs QUORVANE');
  process.exit(2);
}
const home = mkdtempSync(path.join(tmpdir(), 'quorvane-bench-study-'));
let missed = false;
try {
  mkdirSync(path.join(home, 'work'));
  const { browser, tab } = await launchBrowser(home, { width: 375, height: 667 });
  const cdp = await browser.newCDPSession(tab);
  console.log('| cards | study.html (bytes) | CPU | first card (ms, median of 5) | elements at the first card | elements after 50 moves |');
  console.log('|---:|---:|---:|---:|---:|---:|');
  for (const count of [2000, 20000]) {
    const set = `bench${count}`;
    const answers = [set, String(count)];
    for (let n = 1; n <= count; n++) {
      answers.push(`Question ${n}: what is the <b>term</b> number ${n}?`, `Answer ${n}: the definition of term ${n}, a line or two long.`);
    }
    const run = spawnSync(exe, [], {
      cwd: path.join(home, 'work'), input: answers.join('\n') + '\n',
      env: { ...process.env, HOME: home }, encoding: 'utf8', stdio: ['pipe', 'ignore', 'pipe'],
    });
    if (run.status !== 0) {
      throw new Error(`quorvane: ${run.error ?? run.stderr}`);
    }
    const file = path.join(home, 'flashcard', set, 'study.html');
    const url = pathToFileURL(file).href;
    for (const rate of [1, 4]) {
      await cdp.send('Emulation.setCPUThrottlingRate', { rate });
      const times = [];
      let elements = 0;
      let moved = 0;
      for (let load = 0; load < kLoads; load++) {
        await tab.goto('about:blank');
        await tab.goto(url, { waitUntil: 'commit' });
        await tab.waitForFunction(() => document.getElementById('position')?.textContent !== '', null, { polling: 'raf', timeout: 120000 });
        times.push(await tab.evaluate(() => performance.now()));
        elements = await tab.evaluate(() => document.getElementsByTagName('*').length);
      }
      for (let n = 0; n < 50; n++) {
        await tab.locator('#next').click();
      }
      moved = await tab.evaluate(() => document.getElementsByTagName('*').length);
      await tab.evaluate(() => localStorage.clear());
      times.sort((a, b) => a - b);
      const median = times[Math.floor(kLoads / 2)];
      if (median > kFirstCardMs[count][rate] || elements >= kElements || moved >= kElements) {
        missed = true;
      }
      console.log(`| ${count} | ${statSync(file).size} | ${rate}x | ${median.toFixed(0)} | ${elements} | ${moved} |`);
    }
  }
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
  await browser.close();
} finally {
  rmSync(home, { recursive: true, force: true });
}
console.log(missed ? 'A goal is missed.' : `Every goal met: the first card within ${JSON.stringify(kFirstCardMs)} ms, fewer than ${kElements} elements.`);
process.exit(missed ? 1 : 0);
