// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
// The browser edition on a phone-like Chromium (4x slower CPU, a slow 3G-like network), beside a
// yardstick measured the same way in the same run: a bare page that shows one flag picture.
//   node bench/web-first-flag.mjs PLAY_FOLDER [ROUNDS]
// Prints, as table rows: the first flag ready for taps against the bare page's flag painted,
// the bytes over the wire until then, and a tap to its tile drawn at the slowed CPU.
import { createRequire } from 'node:module';
import { createServer } from 'node:http';
import { readFile, mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join, extname, dirname, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const puppeteer = createRequire(join(root, 'web', 'package.json'))('puppeteer-core');
const playDir = resolve(process.argv[2] || join(root, 'build', 'share', 'vexil-club', 'play'));
const rounds = Number(process.argv[3] || 5);
const Chromium = process.env.VEXIL_CHROMIUM || '/usr/bin/chromium';
// Chromium's DevTools preset "Slow 3G" (400 ms, 400 kbit/s down and up), minus its 2x latency factor.
const Slow3G = { offline: false, latency: 400, downloadThroughput: (400 * 1024) / 8, uploadThroughput: (400 * 1024) / 8 };
const CpuSlowdown = Number(process.env.VEXIL_BENCH_CPU_SLOWDOWN || 4); // 4: a phone; 1: this machine as it is
const Types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css', '.json': 'application/json',
  '.png': 'image/png', '.jpg': 'image/jpeg', '.wav': 'audio/wav', '.ttf': 'font/ttf', '.webmanifest': 'application/manifest+json' };

// The yardstick: one flag of the game, shown by the simplest page that can show it.
const Bare = `<!DOCTYPE html><html><head><meta charset="utf-8"><meta name="viewport" content="width=device-width">
<title>one flag</title></head><body style="margin:0"><img id="flag" src="flags/vexil001.jpg" width="330" height="231" alt="">
<script>document.getElementById('flag').decode().then(() => { performance.mark('vexil-first-flag'); document.body.dataset.ready = '1'; });</script>
</body></html>`;

const server = createServer(async (req, res) => {
  const path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
  if (path === '/bare.html') {
    res.writeHead(200, { 'Content-Type': Types['.html'], 'Cache-Control': 'no-store' });
    res.end(Bare);
    return;
  }
  const file = resolve(playDir, '.' + (path.endsWith('/') ? path + 'index.html' : path));
  if (!file.startsWith(playDir + sep)) {
    res.writeHead(404).end();
    return;
  }
  try {
    let body = await readFile(file);
    const headers = { 'Content-Type': Types[extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-store' };
    // Text goes compressed, as the club sends it.
    if (/text|json|manifest/.test(headers['Content-Type']) && /gzip/.test(req.headers['accept-encoding'] || '')) {
      body = gzipSync(body);
      headers['Content-Encoding'] = 'gzip';
    }
    res.writeHead(200, headers);
    res.end(body);
  } catch {
    res.writeHead(404).end();
  }
});
await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
const base = `http://127.0.0.1:${server.address().port}/`;

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const profile = await mkdtemp(join(tmpdir(), 'vexil-bench-'));
const browser = await puppeteer.launch({
  executablePath: Chromium, headless: true, userDataDir: profile, protocolTimeout: 120000,
  args: ['--no-sandbox', '--disable-dev-shm-usage', '--no-first-run', '--disable-gpu'],
});

// One cold load under phone conditions, in a context of its own (no cache, no service worker
// from an earlier round): ms to the "ready" mark, ms to the first paint, bytes until ready.
async function load(url) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  page.context = context;
  await page.setViewport({ width: 360, height: 740, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  const cdp = await page.createCDPSession();
  await cdp.send('Network.enable');
  await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
  await cdp.send('Network.emulateNetworkConditions', Slow3G);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: CpuSlowdown });
  await page.goto(url, { waitUntil: 'domcontentloaded', timeout: 120000 });
  await page.waitForSelector('body[data-ready="1"]', { timeout: 120000 });
  const m = await page.evaluate(() => {
    const ready = performance.getEntriesByName('vexil-first-flag')[0].startTime;
    const nav = performance.getEntriesByType('navigation')[0];
    // Everything whose answer had ended by the ready mark, the page itself included.
    const bytes = performance.getEntriesByType('resource').filter((r) => r.responseEnd <= ready)
      .reduce((sum, r) => sum + r.transferSize, nav.transferSize);
    const paint = (performance.getEntriesByName('first-paint')[0] || { startTime: NaN }).startTime;
    return { ready, bytes, paint };
  });
  return { page, ...m };
}

const game = [], bare = [], gamePaint = [], bytes = [];
for (let r = 0; r < rounds; r++) {
  // Interleaved, so that a busier moment of the machine falls on both alike.
  const b = await load(base + 'bare.html');
  bare.push(b.ready);
  await b.page.context.close();
  const g = await load(base);
  game.push(g.ready);
  gamePaint.push(g.paint);
  bytes.push(g.bytes);
  if (r < rounds - 1) await g.page.context.close();
  else {
    // Taps at the slowed CPU, once the page has what it fetches after the first flag: from the
    // touch to the frame with its tile (Event Timing).
    await g.page.waitForFunction(() => document.body.classList.contains('letters-ready'), { timeout: 180000 });
    // ...and once the offline copy is complete, which a first visit makes in the background.
    await g.page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
    if (process.env.VEXIL_BENCH_MUTED) await g.page.click('#mute');
    await g.page.evaluate(() => {
      // From the moment the tap reaches the page (its click starts) to the next frame drawn with
      // its tile: the click's own work, then style, layout and paint up to the frame.
      window.__toFrame = [];
      window.__work = [];
      let handled = 0;
      document.addEventListener('click', () => {
        const start = performance.now();
        requestAnimationFrame(() => {
          const frame = performance.now();
          setTimeout(() => {
            const drawn = performance.now();
            window.__toFrame.push(drawn - start);
            // The tap's own work: its handlers, then the frame's style, layout and paint; the
            // wait between them is the browser's idle time until the screen's next refresh.
            window.__work.push(handled - start + (drawn - frame));
          }, 0);
        });
      }, { capture: true });
      // Last in line for the click, after the game's own listener on the button.
      window.addEventListener('click', () => { handled = performance.now(); });
      // The same taps through Event Timing: from the touch itself, with the driver's own delay
      // between touch start and end, to the next frame (rounded to 8 ms by the browser).
      window.__taps = [];
      new PerformanceObserver((list) => {
        for (const e of list.getEntries()) if (e.name === 'click') window.__taps.push(e.duration);
      }).observe({ type: 'event', durationThreshold: 0 });
    });
    const centres = await g.page.$$eval('.letter', (bs) => bs.map((x) => {
      const q = x.getBoundingClientRect();
      return { x: q.x + q.width / 2, y: q.y + q.height / 2 };
    }));
    const eraser = await g.page.$eval('#erase', (x) => {
      const q = x.getBoundingClientRect();
      return { x: q.x + q.width / 2, y: q.y + q.height / 2 };
    });
    for (let i = 0; i < 22; i++) {
      // Eleven letters in, eleven taken back by the erase button: every tap draws or removes a tile.
      const at = i < 11 ? centres[(i * 7) % 32] : eraser;
      await g.page.touchscreen.tap(at.x, at.y);
      await new Promise((ok) => setTimeout(ok, 150));
    }
    const toFrame = await g.page.evaluate(() => window.__toFrame);
    const work = await g.page.evaluate(() => window.__work);
    const timed = await g.page.evaluate(() => window.__taps);
    if (process.env.VEXIL_BENCH_TAPS) console.log(work.map((x) => x.toFixed(1)).join(" "));
    console.log(`| a tap's work to its tile drawn (handlers, style, layout, paint), ${CpuSlowdown}x slower CPU (${work.length} taps) | median ${median(work).toFixed(1)} ms, max ${Math.max(...work).toFixed(1)} ms | - | - | < 16 ms |`);
    console.log(`| a tap to the frame with its tile, waiting for the screen's refresh included | median ${median(toFrame).toFixed(1)} ms, max ${Math.max(...toFrame).toFixed(1)} ms (Event Timing from the touch: median ${median(timed)} ms) | - | - | |`);
    await g.page.context.close();
  }
}
const gm = median(game), bm = median(bare);
console.log(`| first flag ready for taps, slow 3G, ${CpuSlowdown}x slower CPU (median of ${rounds}) | ${gm.toFixed(0)} ms (first paint ${median(gamePaint).toFixed(0)} ms) | ${bm.toFixed(0)} ms (a bare page showing one flag) | ${(gm / bm).toFixed(2)}x | <= 1.5x |`);
console.log(`| bytes over the wire until the first flag is ready | ${(median(bytes) / 1024).toFixed(0)} KB | - | - | <= 300 KB |`);
await browser.close();
await rm(profile, { recursive: true, force: true });
server.close();
