// What the browser tests share: Debian's Chromium, started the same way.
import { spawnSync } from 'node:child_process';
import { mkdtempSync } from 'node:fs';
import path from 'node:path';
import { chromium } from 'playwright-core';

const browserPath = process.env.CHROMIUM || '/usr/bin/chromium';

// Debian's Chromium, headless, with a fresh profile in `folder`, showing a
// window of `viewport`; `options` adds to playwright's (hasTouch, say).
export async function launchBrowser(folder, viewport = { width: 800, height: 560 }, options = {}) {
  const browser = await chromium.launchPersistentContext(mkdtempSync(path.join(folder, 'profile-')), {
    executablePath: browserPath,
    headless: true,
    viewport,
    args: [
      '--no-sandbox',
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
    ],
    ...options,
  });
  return { browser, tab: browser.pages()[0] ?? (await browser.newPage()) };
}

// Types the set `name` of `sides` (each a side A and a side B) into the
// program `exe`, run in the folder work of `home`, with `home` as its home;
// the finished run (its output as text).
export function typeSet(exe, home, name, sides) {
  const typed = [name, String(sides.length), ...sides.flat()].join('\n') + '\n';
  return spawnSync(exe, [], {
    cwd: path.join(home, 'work'),
    input: typed,
    env: { ...process.env, HOME: home },
    timeout: 60000,
    encoding: 'utf8',
  });
}
