// The designed pages in every language their words are provided in: lang
// declared, valid markup, no axe-core violation, nothing wider than a phone;
// each side marked with its language and read aloud in it.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { launchBrowser } from './browser.mjs';

const exe = process.env.QUORVANE_EXE;
const sheetExe = exe && path.join(path.dirname(exe), 'quorvane-sheet');
const here = path.dirname(fileURLToPath(import.meta.url));
const axeSource = readFileSync(path.join(here, 'node_modules/axe-core/axe.min.js'), 'utf8');
const vnu = path.join(here, 'node_modules/vnu-jar/build/dist/vnu.jar');
const languages = readdirSync(path.join(here, '../../src/text/words'))
  .filter((name) => name.endsWith('.txt'))
  .map((name) => name.slice(0, -4));
// Long words on the cards, as German and Russian have them.
const sheet = 'Deutsch;Русский\n' +
  'Donaudampfschifffahrtsgesellschaftskapitän;достопримечательность\n' +
  'Rechtsschutzversicherungsgesellschaften;человеконенавистничество\n';
const pages = (language) =>
  ['index.html', 'study.html', 'print.html', `words-${language}0sidea.html`, `words-${language}3sidea.html`];

describe('the pages in every language', () => {
  let home;
  let context;
  let page;
  const setUrl = (language, name) =>
    pathToFileURL(path.join(home, 'flashcard', `words-${language}`, name)).href;

  before(async () => {
    home = mkdtempSync(path.join(tmpdir(), 'quorvane-languages-'));
    mkdirSync(path.join(home, 'work'));
    writeFileSync(path.join(home, 'work', 'words.csv'), sheet);
    // Sides of no known language, as a typed set has them.
    writeFileSync(path.join(home, 'work', 'plain.csv'), 'dog;\u0441\u043e\u0431\u0430\u043a\u0430\n');
    const plain = spawnSync(sheetExe, ['--page-language', 'en', '--no-headings', '--name', 'plain', 'plain.csv'], {
      cwd: path.join(home, 'work'),
      env: { ...process.env, HOME: home },
      encoding: 'utf8',
      timeout: 60000,
    });
    assert.equal(plain.status, 0, plain.stderr);
    for (const language of languages) {
      const run = spawnSync(sheetExe, ['--page-language', language, '--name', `words-${language}`, 'words.csv'], {
        cwd: path.join(home, 'work'),
        env: { ...process.env, HOME: home },
        encoding: 'utf8',
        timeout: 60000,
      });
      assert.equal(run.status, 0, `${language}: ${run.stderr}`);
    }
    ({ browser: context, tab: page } = await launchBrowser(home, { width: 375, height: 667 }));
  });

  after(async () => {
    await context?.close();
    if (home) {
      rmSync(home, { recursive: true, force: true });
    }
  });

  test('every page declares its language, fits a phone and has no axe-core violation', async () => {
    for (const language of languages) {
      for (const name of pages(language)) {
        await page.goto(setUrl(language, name));
        const where = `${language} ${name}`;
        assert.equal(await page.evaluate(() => document.documentElement.lang), language, where);
        const [scroll, width] = await page.evaluate(() => [document.documentElement.scrollWidth, window.innerWidth]);
        assert.ok(scroll <= width, `${where} is ${scroll} px wide in ${width} px`);
        // No button is narrower than its longest word, which it would cut off.
        const cut = await page.evaluate(() => [...document.querySelectorAll('button')]
          .filter((button) => button.offsetParent !== null)
          .filter((button) => {
            const style = getComputedStyle(button);
            const room = button.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
            const probe = document.createElement('span');
            probe.style.cssText = 'position:absolute;white-space:nowrap;font:' + style.font;
            document.body.append(probe);
            const widest = Math.max(...button.textContent.trim().split(/\s+/).map((word) => {
              probe.textContent = word;
              return probe.getBoundingClientRect().width;
            }));
            probe.remove();
            return widest > room + 0.5;
          })
          .map((button) => button.textContent));
        assert.deepEqual(cut, [], `${where}: buttons cut off`);
        await page.addScriptTag({ content: axeSource });
        const violations = await page.evaluate(async () => (await window.axe.run()).violations);
        assert.deepEqual(violations.map((v) => v.id), [], where);
      }
    }
  });

  // A small phone, 320 x 568: every control of each way of studying, at
  // each of its steps, lies on the screen as the page opens.
  test('every control of the study page is on a small phone\'s screen in every language', async () => {
    const small = await context.newPage();
    await small.setViewportSize({ width: 320, height: 568 });
    const offScreen = () => small.evaluate(() => [...document.querySelectorAll('#card, #study button, #study select, #study input')]
      .filter((e) => e.offsetParent !== null && !e.closest('.keep') && e.id !== 'undo')
      .map((e) => ({ id: e.id, box: e.getBoundingClientRect() }))
      .filter(({ box }) => box.left < 0 || box.top < 0 || box.right > 320 || box.bottom > 568)
      .map(({ id, box }) => `#${id} ${Math.round(box.top)}-${Math.round(box.bottom)}`));
    const failures = [];
    for (const language of languages) {
      for (const [way, step] of [['flip', null], ['learn', '#turn'], ['type', null], ['type', '#check']]) {
        await small.goto(setUrl(language, 'study.html'));
        await small.evaluate(() => localStorage.clear());
        await small.goto(`${setUrl(language, 'study.html')}#${way}`);
        await small.reload();
        if (step) {
          await small.locator(step).click();
          await small.evaluate(() => window.scrollTo(0, 0));
        }
        const off = await offScreen();
        if (off.length > 0) {
          failures.push(`${language} ${way}${step ? ` after ${step}` : ''}: ${off.join(', ')}`);
        }
      }
    }
    await small.close();
    assert.deepEqual(failures, []);
  });

  test('the Nu checker finds nothing in any language', () => {
    const files = languages.flatMap((language) =>
      pages(language).map((name) => path.join(home, 'flashcard', `words-${language}`, name)));
    const run = spawnSync('java', ['-jar', vnu, '--errors-only', ...files], { encoding: 'utf8', timeout: 240000 });
    assert.equal(run.status, 0, run.stderr);
  });

  test('each side is marked with its language and read aloud in it', async () => {
    // A recorder in place of the device's speech, with German and English voices.
    await page.addInitScript(() => {
      const voices = [{ lang: 'de-DE', name: 'Anna' }, { lang: 'en-US', name: 'Sam' }];
      window.spoken = [];
      window.SpeechSynthesisUtterance = function (text) {
        this.text = text;
      };
      Object.defineProperty(window, 'speechSynthesis', {
        value: {
          getVoices: () => voices,
          speak: (u) => window.spoken.push({ text: u.text, lang: u.lang, voice: u.voice ? u.voice.name : null }),
          cancel: () => {},
          addEventListener: () => {},
        },
      });
    });
    await page.goto(setUrl('en', 'study.html'));
    await page.evaluate(() => window.localStorage.clear());
    await page.reload();
    assert.equal(await page.locator('#text [lang]').getAttribute('lang'), 'de');
    await page.click('#speak');
    await page.click('#turn');
    assert.equal(await page.locator('#text [lang]').getAttribute('lang'), 'ru');
    await page.click('#speak');
    // Russian has no voice here: the page says so, and no other voice reads it.
    assert.deepEqual(await page.evaluate(() => window.spoken), [
      { text: 'Donaudampfschifffahrtsgesellschaftskapitän', lang: 'de', voice: 'Anna' },
    ]);
    assert.equal(await page.locator('#say').innerText(), 'This device has no voice to read this side aloud.');
    // Sides of no known language: one in the page's script is read in the
    // page's language, one in another script in that script's own.
    await page.goto(pathToFileURL(path.join(home, 'flashcard', 'plain', 'study.html')).href);
    await page.evaluate(() => { window.localStorage.clear(); window.spoken = []; });
    await page.reload();
    assert.equal(await page.locator('#text [lang]').count(), 0);
    await page.click('#speak');
    await page.click('#turn');
    await page.click('#speak');
    assert.deepEqual(await page.evaluate(() => window.spoken), [{ text: 'dog', lang: 'en', voice: 'Sam' }]);
    assert.equal(await page.locator('#say').innerText(), 'This device has no voice to read this side aloud.');
  });

  test('right-to-left pages run right to left; a typed answer keeps its language and direction', async () => {
    for (const language of ['ar', 'he']) {
      await page.goto(setUrl(language, 'study.html'));
      await page.evaluate(() => window.localStorage.clear());
      await page.reload();
      assert.equal(await page.evaluate(() => document.documentElement.dir), 'rtl', language);
      const position = async () => (await page.locator('#position').innerText()).trim()[0];
      assert.equal(await position(), '1', language);
      // The next card lies to the left.
      await page.locator('#text').focus();
      await page.keyboard.press('ArrowLeft');
      assert.equal(await position(), '2', `${language}: the left arrow leads on`);
      await page.keyboard.press('ArrowRight');
      assert.equal(await position(), '1', `${language}: the right arrow leads back`);
      await page.selectOption('#mode', 'type');
      assert.equal(await page.locator('#answer').getAttribute('lang'), 'ru', language);
      assert.equal(await page.locator('#answer').getAttribute('dir'), 'auto', language);
      await page.fill('#answer', 'x');
      await page.click('#check');
      const answer = page.locator('#say bdi');
      assert.equal(await answer.getAttribute('lang'), 'ru', language);
      assert.equal(await answer.innerText(), 'достопримечательность', language);
      // On the print page card 1 is on the right, and its back, behind it
      // once printed, on the left of the sheet of backs.
      await page.goto(setUrl(language, 'print.html'));
      const x = (number) => page.evaluate((n) => [...document.querySelectorAll('.card')]
        .find((card) => card.querySelector('.number')?.textContent === n).getBoundingClientRect().x, number);
      assert.ok(await x('1A') > await x('2A'), `${language}: card 1 is on the right`);
      assert.ok(await x('1B') < await x('2B'), `${language}: its back is on the left`);
    }
  });

  test('a screenshot of each language at 375 px, a typed answer checked', async () => {
    const shots = path.join(process.env.QUORVANE_ARTIFACTS || home, 'languages');
    mkdirSync(shots, { recursive: true });
    for (const language of languages) {
      await page.goto(setUrl(language, 'study.html'));
      await page.evaluate(() => window.localStorage.clear());
      await page.reload();
      await page.selectOption('#mode', 'type');
      await page.fill('#answer', 'x');
      await page.click('#check');
      const [scroll, width] = await page.evaluate(() => [document.documentElement.scrollWidth, window.innerWidth]);
      assert.ok(scroll <= width, `${language} is ${scroll} px wide in ${width} px`);
      await page.screenshot({ path: path.join(shots, `${language}-study.png`), fullPage: true });
      await page.goto(setUrl(language, 'print.html'));
      await page.screenshot({ path: path.join(shots, `${language}-print.png`) });
    }
  });

  test('without speech there is no Read aloud', async () => {
    const bare = await context.newPage();
    await bare.addInitScript(() => {
      Object.defineProperty(window, 'speechSynthesis', {
        value: { getVoices: () => [], speak: () => {}, cancel: () => {}, addEventListener: () => {} },
      });
    });
    await bare.goto(setUrl('de', 'study.html'));
    assert.equal(await bare.locator('#speak').isVisible(), false);
    await bare.close();
  });
});
