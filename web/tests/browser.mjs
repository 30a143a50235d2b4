// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
// The browser edition in a real headless Chromium (Debian's, never one downloaded), driven by
// puppeteer-core against a running club:
//   node browser.mjs SCENARIO --club http://127.0.0.1:PORT [--screenshots DIR]
// Scenarios: taps, keys, checkpoint, scroll, offline-send. Each ends within its time bound;
// offline-send prints what it sent as one JSON line for the caller to read back.
import puppeteer from 'puppeteer-core';
import { mkdtempSync, rmSync, mkdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const Chromium = process.env.VEXIL_CHROMIUM || '/usr/bin/chromium';
const ScenarioBoundMs = 240000;
const StepBoundMs = 20000;
const Phone = { width: 360, height: 740, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
const Desktop = { width: 1280, height: 800, deviceScaleFactor: 1 };

const args = process.argv.slice(2);
const scenario = args[0];
const option = (name) => {
  const i = args.indexOf(name);
  return i > 0 ? args[i + 1] : undefined;
};
const club = option('--club');
const shots = option('--screenshots');
if (!scenario || !club) {
  console.error('usage: node browser.mjs SCENARIO --club URL [--screenshots DIR]');
  process.exit(2);
}
const play = club.replace(/\/$/, '') + '/play/';

class Failure extends Error {}
function check(condition, what) {
  if (!condition) throw new Failure(what);
}

// The Latin key each Russian letter lies on (the desktop's table, turned round).
const LatinKeyOf = {
  Й: 'q', Ц: 'w', У: 'e', К: 'r', Е: 't', Н: 'y', Г: 'u', Ш: 'i', Щ: 'o', З: 'p', Х: '[', Ъ: ']',
  Ф: 'a', Ы: 's', В: 'd', А: 'f', П: 'g', Р: 'h', О: 'j', Л: 'k', Д: 'l', Ж: ';', Э: "'",
  Я: 'z', Ч: 'x', С: 'c', М: 'v', И: 'b', Т: 'n', Ь: 'm', Б: ',', Ю: '.',
};

let game;
async function loadGame() {
  const response = await fetch(play + 'game.json');
  check(response.ok, 'game.json answers ' + response.status);
  game = await response.json();
  check(game.puzzles.length === 100, 'the game has 100 puzzles');
}

async function open(browser, viewport) {
  const page = await browser.newPage(); // a browser (or a context of its own) with nothing kept
  page.setDefaultTimeout(StepBoundMs);
  await page.setViewport(viewport);
  const problems = [];
  page.on('console', (m) => { if (m.type() === 'error') problems.push(m.text()); });
  page.on('pageerror', (e) => problems.push(String(e)));
  page.problems = problems;
  return page;
}
async function ready(page) {
  await page.waitForSelector('body[data-ready="1"]');
}
async function goto(page) {
  await page.goto(play, { waitUntil: 'load' });
  await ready(page);
}
const text = (page, sel) => page.$eval(sel, (e) => e.textContent.trim());
const kon = async (page) => Number(await page.$eval('#game', (e) => e.dataset.kon));
const answer = async (page) => game.puzzles[(await kon(page)) - 1].answer;

// Touches at the middle of each letter button; where the buttons are is read once per page
// (the layout does not move during play), so a whole cycle of touches stays quick.
async function tapWord(page, word) {
  if (!page.letterCentres) {
    page.letterCentres = await page.$$eval('.letter', (bs) => Object.fromEntries(bs.map((b) => {
      const r = b.getBoundingClientRect();
      return [b.textContent, { x: r.x + r.width / 2, y: r.y + r.height / 2 }];
    })));
  }
  for (const ch of word) {
    const c = page.letterCentres[ch];
    check(c, `a button for ${ch}`);
    await page.touchscreen.tap(c.x, c.y);
  }
}
// A Russian layout: the key event carries the Cyrillic character, as a real one does.
async function russianKeys(page, word) {
  const session = page.cdp || (page.cdp = await page.createCDPSession());
  for (const ch of word.toLowerCase()) {
    await session.send('Input.dispatchKeyEvent', { type: 'keyDown', key: ch, text: ch, unmodifiedText: ch });
    await session.send('Input.dispatchKeyEvent', { type: 'keyUp', key: ch });
  }
}
async function latinKeys(page, word) {
  for (const ch of word) await page.keyboard.press(LatinKeyOf[ch]);
}
async function expectSolved(page, score) {
  await page.waitForFunction(() => document.getElementById('verdict').alt === 'верно');
  check((await text(page, '#said')).includes('верно'), 'the solved word is said in words, not colour alone');
  check(Number(await text(page, '#score')) === score, `score ${score} after puzzle ${await kon(page)}`);
}
async function expectKon(page, n) {
  await page.waitForFunction((n) => document.getElementById('game').dataset.kon === String(n), {}, n);
  check((await text(page, '#tick')) === `${n} / 100`, `the counter shows ${n} / 100`);
}
async function shot(page, name) {
  if (!shots) return;
  await page.waitForSelector('body.dressed.letters-ready');
  mkdirSync(shots, { recursive: true });
  await page.screenshot({ path: join(shots, name) });
}
async function noSidewaysScroll(page, what) {
  const { scroll, client } = await page.evaluate(() => ({
    scroll: document.documentElement.scrollWidth, client: document.documentElement.clientWidth,
  }));
  check(scroll <= client, `${what}: the page is ${scroll} px wide in a ${client} px window`);
}

// Five flags by touch on a phone held upright.
async function taps(browser) {
  const page = await open(browser, Phone);
  const response = await page.goto(play, { waitUntil: 'load' });
  const headers = response.headers();
  check(/script-src 'self'/.test(headers['content-security-policy'] || '') && !/unsafe-inline/.test(headers['content-security-policy']),
    'the page comes with a strict Content-Security-Policy');
  check(headers['x-content-type-options'] === 'nosniff', 'the page comes with nosniff');
  check(/no-cache/.test(headers['cache-control'] || ''), 'the page is revalidated, never served stale');
  await ready(page);
  const boxes = await page.$$eval('.letter', (bs) => bs.map((b) => {
    const r = b.getBoundingClientRect();
    return { w: r.width, h: r.height, label: b.getAttribute('aria-label'), tag: b.tagName };
  }));
  check(boxes.length === 32, '32 letter buttons');
  for (const b of boxes) {
    check(b.tag === 'BUTTON' && /^Буква [А-Я]$/.test(b.label), `a labelled letter button (${b.label})`);
    check(b.w >= 44 && b.h >= 44, `${b.label} is ${b.w}x${b.h}, at least 44x44`);
  }
  await expectKon(page, 1);
  await tapWord(page, await answer(page));
  await expectSolved(page, 1);
  await page.tap('#next');
  await expectKon(page, 2);
  // A wrong letter, taken back with the erase button, then the answer.
  const second = await answer(page);
  const wrong = second[0] === 'Я' ? 'Ю' : 'Я';
  await tapWord(page, wrong);
  check(await page.$eval('#verdict', (e) => e.alt) === 'неверно', 'a wrong word shows "wrong"');
  check((await page.$$('#tiles .tile')).length === 1, 'one tile for one letter');
  await page.tap('#erase');
  check((await page.$$('#tiles .tile')).length === 0, 'the erase button takes the letter back');
  await tapWord(page, second);
  await expectSolved(page, 2);
  await shot(page, 'web-phone.png');
  for (const n of [3, 4]) {
    await page.tap('#next');
    await expectKon(page, n);
    await tapWord(page, await answer(page));
    await expectSolved(page, n);
  }
  await page.tap('#next');
  await expectKon(page, 5);
  check(await page.$eval('#exit', (e) => e.disabled), 'Exit waits for the checkpoint to close');
  // "Дальше" on an unsolved checkpoint locks it: no point, only Exit.
  await page.tap('#next');
  check(await page.$eval('#next', (e) => e.disabled), 'a locked checkpoint leaves no "Дальше"');
  check(!(await page.$eval('#exit', (e) => e.disabled)), 'a locked checkpoint opens Exit');
  await tapWord(page, await answer(page));
  check(Number(await text(page, '#score')) === 4, 'letters on a locked checkpoint score nothing');
  await page.tap('#exit');
  await page.waitForSelector('#saved[open]');
  check(page.problems.length === 0, 'no errors in the page: ' + page.problems.join('; '));
}

// A whole cycle by keyboard: Russian keys and Latin keys, Backspace and Enter.
async function keys(browser) {
  const page = await open(browser, Desktop);
  await goto(page);
  let score = 0;
  for (let n = 1; n <= 100; n++) {
    await expectKon(page, n);
    const word = await answer(page);
    if (n === 7) {
      await page.keyboard.press('Enter'); // skipped: no point
      continue;
    }
    if (n % 3 === 0) {
      await russianKeys(page, 'ж');
      await page.keyboard.press('Backspace');
    }
    if (n % 2) await russianKeys(page, word);
    else await latinKeys(page, word);
    score += 1;
    await expectSolved(page, score);
    await page.keyboard.press('Enter');
    if (n % 5 === 0) {
      await page.waitForSelector(n === 100 ? '#end[open]' : '#saved[open]');
      if (n < 100) await page.keyboard.press('Enter'); // the dialog's button has the focus
    }
  }
  check(score === 99, 'one flag skipped of 100');
  check((await text(page, '#end-line3')).includes('99'), 'the end shows the score');
  check((await text(page, '#end-line1')) === game.texts.Congratulations, 'a first cycle is the best on the device');
  check((await page.$$('#champions li')).length === 1, 'the device keeps its champion');
  check(!(await page.$eval('#send-part', (e) => e.hidden)), 'a score of 90 or more may go to the world Top Ten');
  await shot(page, 'web-desktop-end.png');
  check(page.problems.length === 0, 'no errors in the page: ' + page.problems.join('; '));
}

// A reload goes on from the last closed checkpoint, never from the middle of a stretch.
async function checkpoint(browser) {
  const page = await open(browser, Phone);
  await goto(page);
  for (let n = 1; n <= 5; n++) {
    if (n !== 2) await russianKeys(page, await answer(page));
    if (n < 5) {
      await page.tap('#next');
      await expectKon(page, n + 1);
    }
  }
  await expectSolved(page, 4);
  await page.reload({ waitUntil: 'load' });
  await ready(page);
  await expectKon(page, 6);
  check(Number(await text(page, '#score')) === 4, 'the score of the checkpoint comes back');
  await russianKeys(page, await answer(page));
  await page.tap('#next');
  await expectKon(page, 7);
  await page.reload({ waitUntil: 'load' });
  await ready(page);
  await expectKon(page, 6);
  check(Number(await text(page, '#score')) === 4, 'what was played after the checkpoint is not kept');
  // The last flag closed, the page gone before Exit: it comes back with only Exit open, and the
  // finished cycle's end comes back after a reload until a new cycle is begun.
  await page.evaluate(() => localStorage.setItem('vexil.progress', JSON.stringify({ konNo: 100, score: 95 })));
  await page.reload({ waitUntil: 'load' });
  await ready(page);
  await expectKon(page, 100);
  check(Number(await text(page, '#score')) === 95, 'the score of the last flag comes back');
  check(!(await page.$eval('#exit', (e) => e.disabled)) && (await page.$eval('#next', (e) => e.disabled)), 'only Exit is open');
  await page.tap('#exit');
  await page.waitForSelector('#end[open]');
  await page.keyboard.press('Escape');
  check(await page.$('#end[open]'), 'Esc does not leave the end of a cycle');
  await page.reload({ waitUntil: 'load' });
  await ready(page);
  await page.waitForSelector('#end[open]');
  check((await text(page, '#end-line3')).includes('95'), 'the finished cycle is shown again');
  check((await page.$$('#champions li')).length === 1, 'and counted once');
  await page.tap('#again');
  await expectKon(page, 1);
  check(Number(await text(page, '#score')) === 0, 'a new cycle starts from nothing');
  // A damaged save starts a new cycle instead of breaking the game.
  await page.evaluate(() => localStorage.setItem('vexil.progress', '{"konNo": 13, "score": "x"'));
  await page.reload({ waitUntil: 'load' });
  await ready(page);
  await expectKon(page, 1);
  check(page.problems.length === 0, 'no errors in the page: ' + page.problems.join('; '));
}

// No sideways scroll at any width from 320 px, upright and on its side, in play and at the end.
async function scroll(browser) {
  for (const [width, height, mobile] of [[320, 640, true], [360, 740, true], [740, 360, true], [768, 1024, true], [1280, 800, false]]) {
    // A context of its own for each width: nothing kept from the cycle finished at the one before.
    const context = await browser.createBrowserContext();
    const page = await open(context, { width, height, deviceScaleFactor: 2, isMobile: mobile, hasTouch: mobile });
    await goto(page);
    await noSidewaysScroll(page, `${width}x${height} in play`);
    if (width === 740) await shot(page, 'web-phone-landscape.png');
    await page.evaluate(() => localStorage.setItem('vexil.progress', JSON.stringify({ konNo: 95, score: 95 })));
    await page.reload({ waitUntil: 'load' });
    await ready(page);
    for (let n = 96; n <= 100; n++) {
      await russianKeys(page, await answer(page));
      await page.keyboard.press('Enter');
    }
    await page.waitForSelector('#end[open]');
    await noSidewaysScroll(page, `${width}x${height} at the end with the passport`);
    const wide = await page.$eval('#end', (d) => d.scrollWidth > d.clientWidth);
    check(!wide, `${width}x${height}: the end dialog holds its content`);
    await context.close();
  }
}

// Installed, then offline: the whole cycle by touch without a network, a refused passport, a
// send that waits for the connection and goes when it is back.
async function offlineSend(browser) {
  const page = await open(browser, Phone);
  await goto(page);
  const manifest = await page.$eval('link[rel="manifest"]', (l) => l.href);
  const m = await (await fetch(manifest)).json();
  check(m.display === 'standalone' && m.icons.some((i) => i.sizes === '512x512') && m.start_url,
    'a manifest that installs the game with its icon');
  await page.evaluate(async () => {
    await navigator.serviceWorker.ready;
  });
  await page.reload({ waitUntil: 'load' });
  await ready(page);
  check(await page.evaluate(() => !!navigator.serviceWorker.controller), 'the service worker serves the game');

  // The network goes for the page and for its service worker, which fetches on its own.
  const worker = await browser.waitForTarget((t) => t.type() === 'service_worker');
  const workerSession = await worker.createCDPSession();
  const network = (offline) => Promise.all([
    page.setOfflineMode(offline),
    workerSession.send('Network.emulateNetworkConditions', { offline, latency: 0, downloadThroughput: -1, uploadThroughput: -1 }),
  ]);
  await workerSession.send('Network.enable');
  await network(true);
  const offline = await page.evaluate(() => fetch('../healthz', { cache: 'no-store' }).then(() => false, () => true));
  check(offline, 'the club cannot be reached from the page');
  await page.reload({ waitUntil: 'load' });
  await ready(page);
  page.letterCentres = null;
  let score = 0;
  for (let n = 1; n <= 100; n++) {
    await expectKon(page, n);
    if (n !== 50 && n !== 51) {
      await tapWord(page, await answer(page));
      score += 1;
      await expectSolved(page, score);
    }
    await page.tap('#next'); // on to the next flag; at a checkpoint it is shut, or it locks an unsolved one
    if (n % 5 === 0) {
      await page.tap('#exit');
      await page.waitForSelector(n === 100 ? '#end[open]' : '#saved[open]');
      if (n < 100) await page.tap('#go-on');
    }
  }
  check(score === 98, 'two flags skipped of 100');
  const rule = async () => text(page, '#rule');
  const setField = async (sel, value) => {
    await page.$eval(sel, (e) => { e.value = ''; });
    await page.type(sel, value);
  };
  await setField('#nick', 'Анна');
  check((await rule()) === game.texts.TheWorldTopTenTakesLatinNicksOnly, 'a Cyrillic nick is refused with its rule');
  check(await page.$eval('#send', (e) => e.disabled), 'a refused passport cannot be sent');
  await setField('#nick', 'A');
  check((await rule()) === game.texts.FromTwoToTwelveCharacters, 'a one-letter nick is refused with its rule');
  await setField('#nick', 'WebPlayer');
  await setField('#city', 'New York');
  check((await rule()) === game.texts.TheCityRule, 'a city with a space is refused with its rule');
  await setField('#city', 'Казань');
  check((await rule()) === '', 'a usable passport shows no rule');
  await page.select('#continent', '1');
  await page.select('#country', '1');
  await page.select('#sex', 'W');
  await shot(page, 'web-phone-passport.png');
  await page.tap('#send');
  await page.waitForFunction(() => /связ/.test(document.getElementById('sent').textContent));
  check(await page.evaluate(() => JSON.parse(localStorage.getItem('vexil.outbox')).length === 1), 'the send waits in the outbox');

  await network(false);
  await page.waitForFunction(() => Number(document.getElementById('sent').dataset.place) > 0);
  const place = Number(await page.$eval('#sent', (e) => e.dataset.place));
  check(await page.evaluate(() => JSON.parse(localStorage.getItem('vexil.outbox')).length === 0), 'the outbox is empty once sent');
  check(page.problems.every((p) => /ERR_INTERNET_DISCONNECTED|Failed to load resource/.test(p)),
    'no errors in the page but the cut network: ' + page.problems.join('; '));
  console.log(JSON.stringify({ nick: 'WebPlayer', city: 'Казань', country: '1-001', sex: 'W', score, place }));
}

const Scenarios = { taps, keys, checkpoint, scroll, 'offline-send': offlineSend };

async function main() {
  const run = Scenarios[scenario];
  if (!run) {
    console.error('unknown scenario ' + scenario + '; known: ' + Object.keys(Scenarios).join(', '));
    return 2;
  }
  await loadGame();
  const profile = mkdtempSync(join(tmpdir(), 'vexil-chromium-'));
  let browser;
  const bound = setTimeout(() => {
    console.error(`${scenario}: not done within ${ScenarioBoundMs / 1000} s`);
    browser?.process()?.kill('SIGKILL');
    rmSync(profile, { recursive: true, force: true });
    process.exit(1);
  }, ScenarioBoundMs);
  try {
    browser = await puppeteer.launch({
      executablePath: Chromium,
      headless: true,
      userDataDir: profile,
      protocolTimeout: StepBoundMs * 3,
      // Root in a container has no sandbox to give; these runs load only our own page.
      args: ['--no-sandbox', '--disable-dev-shm-usage', '--no-first-run', '--disable-gpu'],
    });
    await run(browser);
    return 0;
  } catch (e) {
    console.error(`${scenario}: ${e instanceof Failure ? 'FAILED: ' : ''}${e.message}`);
    return 1;
  } finally {
    clearTimeout(bound);
    await browser?.close().catch(() => {});
    rmSync(profile, { recursive: true, force: true });
  }
}

process.exit(await main());
