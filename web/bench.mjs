// The browser build's figures, measured in headless Chromium on the page scripts/web-serve serves:
//   web_download_bytes              what the page fetches before the game starts (page, script, wasm, data)
//   web_cold_start_to_first_frame   from the page's navigation to the game's first drawn frame, with an empty
//                                   cache (the median of a few fresh browser profiles)
//   web_frame_update_stress_p99     the 99th percentile of the game's frame-update times (measured around each
//                                   frame of the page's main loop, headless so nothing is drawn) while a level of
//                                   bombs and ragdolls plays its winning plan
//   web_frame_drawn_stress_p99      the same with every frame drawn on the canvas
// Usage: node web/bench.mjs [--summary]   (after scripts/web --no-serve; GAME_WEB_BUILD names another folder)
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';
import { Browser, serve } from './tests/chromium.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const webBuild = process.env.GAME_WEB_BUILD || path.join(root, 'build-web');
const summary = process.argv.includes('--summary');
const COLD_STARTS = 3;
// The stress: the level whose winning plan sets off the most, played from its first frame as a player would,
// the frames counted from the first shot until the level has settled.
const STRESS_LEVEL = Number(process.env.WEB_BENCH_STRESS_LEVEL || 9);

function figure(name, value, unit) {
  console.log(`FIGURE ${name} ${value} ${unit}`);
}

function note(text) {
  if (!summary) console.error(text);
}

function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)];
}

function downloadBytes() {
  let raw = 0;
  let gzip = 0;
  for (const name of ['game.html', 'game.js', 'game.worker.js', 'game.wasm', 'game.data']) {
    const file = path.join(webBuild, name);
    if (!fs.existsSync(file)) continue;
    const bytes = fs.readFileSync(file);
    raw += bytes.length;
    gzip += zlib.gzipSync(bytes, { level: 6 }).length;
    note(`${name}: ${bytes.length} bytes`);
  }
  return { raw, gzip };
}

// The stored plan of LEVEL as the play script the game plays it by, written by the native solver.
function planScript(level) {
  const solver = process.env.GAME_SOLVER || path.join(root, 'build', 'solver');
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'web-bench-scripts-'));
  const written = spawnSync(solver, ['--scripts', dir], { encoding: 'utf8' });
  if (written.status !== 0) throw new Error(`${solver} --scripts failed: ${written.stdout}${written.stderr}`);
  const script = fs.readFileSync(path.join(dir, `level${level}-gun0.txt`), 'utf8');
  fs.rmSync(dir, { recursive: true, force: true });
  // Then the level's end plays out before the run quits.
  return `${script}wait 6\nquit\n`;
}

async function coldStart(url) {
  const browser = await Browser.launch();
  try {
    const page = await browser.open(url);
    const firstFrame = await page.waitFor('window.gameTimings && window.gameTimings.firstFrame', 120000);
    return firstFrame / 1000;
  } finally {
    await browser.close();
  }
}

async function stress(url, { headless }) {
  const browser = await Browser.launch();
  try {
    const { targetId } = await browser.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await browser.send('Target.attachToTarget', { targetId, flatten: true });
    const send = (method, params = {}) => browser.send(method, params, sessionId);
    await send('Page.enable');
    await send('Runtime.enable');
    const launch = {
      arguments: [
        ...(headless ? ['--headless', '--fixed-dt'] : []),
        '--level', String(STRESS_LEVEL), '--no-offers', '--seed', '1', '--script', '/bench/stress.txt',
      ],
      files: { '/bench/stress.txt': planScript(STRESS_LEVEL) },
    };
    await send('Page.addScriptToEvaluateOnNewDocument', { source: `window.gameLaunch = ${JSON.stringify(launch)};` });
    await send('Page.navigate', { url });
    const evaluate = async (expression) =>
      (await send('Runtime.evaluate', { expression, returnByValue: true })).result.value;
    const until = Date.now() + 180000;
    // The run ends with the script's quit; the frames of the first 1.5 s (the level settling) are left out.
    for (;;) {
      const done = await evaluate('window.gameTimings && window.gameTimings.exited === true');
      if (done || Date.now() > until) break;
      await new Promise((r) => setTimeout(r, 250));
    }
    const frames = await evaluate('window.gameTimings ? window.gameTimings.frameTimes : []');
    return frames.slice(90);
  } finally {
    await browser.close();
  }
}

async function main() {
  const size = downloadBytes();
  figure('web_download_bytes', size.raw, 'bytes');
  figure('web_download_gzip_bytes', size.gzip, 'bytes');
  const server = await serve(root, webBuild);
  try {
    const starts = [];
    for (let i = 0; i < COLD_STARTS; ++i) {
      starts.push(await coldStart(server.url));
      note(`cold start ${i + 1}: ${starts.at(-1).toFixed(3)} s`);
    }
    figure('web_cold_start_to_first_frame', percentile(starts, 50).toFixed(3), 's');
    // The game's update alone, as the native figure is: headless, the page draws nothing but keeps calling the
    // frames from its event loop, at fixed steps so that every run is the same play.
    const updates = await stress(server.url, { headless: true });
    if (updates.length === 0) throw new Error('the headless stress run ran no frames');
    note(`stress, headless: ${updates.length} frames, median ${percentile(updates, 50).toFixed(2)} ms`);
    figure('web_frame_update_stress_p99', percentile(updates, 99).toFixed(2), 'ms');
    // The same level drawn on the canvas at the page's own pace: headless Chromium draws WebGL on the CPU
    // (SwiftShader), so this is the worst case of drawing, not a phone's.
    const drawn = await stress(server.url, { headless: false });
    if (drawn.length === 0) throw new Error('the drawn stress run drew no frames');
    note(`stress, drawn: ${drawn.length} frames, median ${percentile(drawn, 50).toFixed(2)} ms`);
    figure('web_frame_drawn_stress_p99', percentile(drawn, 99).toFixed(2), 'ms');
  } finally {
    await server.stop();
  }
}

main().catch((error) => {
  console.error(`web bench: ${error.stack || error}`);
  process.exit(1);
});
