// The browser build's figures, measured in headless Chromium on the page scripts/web-serve serves:
//   web_download_bytes              what the page fetches before the game starts (page, script, wasm, data)
//   web_cold_start_to_first_frame   from the page's navigation to the game's first drawn frame, with an empty
//                                   cache (the median of a few fresh browser profiles)
//   web_frame_update_stress_p99     the 99th percentile of the game's frame times (update and drawing, measured
//                                   around each frame of the page's main loop) while the busiest level plays
// Usage: node web/bench.mjs [--summary]   (after scripts/web --no-serve; GAME_WEB_BUILD names another folder)
import fs from 'node:fs';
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

// The shots of a stored plan as the solver turns them into a play script.
function planScript(level) {
  const plans = JSON.parse(fs.readFileSync(path.join(root, 'data', 'solutions.json'), 'utf8')).solutions;
  const plan = plans.find((s) => s.level === level && s.gunID === 0);
  if (!plan) throw new Error(`no stored plan for level ${level}`);
  const anchor = [540, 1190];
  const DRAG_RADIUS = 250;
  const lines = ['wait 1.5'];
  for (const shot of plan.shots) {
    const r = (shot.angle * Math.PI) / 180;
    const x = anchor[0] - DRAG_RADIUS * Math.cos(r);
    const y = anchor[1] - DRAG_RADIUS * Math.sin(r);
    if (shot.wait > 0) lines.push(`wait ${shot.wait}`);
    lines.push(`press ${x.toFixed(2)} ${(y + 20).toFixed(2)}`, `move ${x.toFixed(2)} ${y.toFixed(2)}`, 'release');
  }
  lines.push('wait 6', 'quit');
  return lines.join('\n') + '\n';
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

async function stress(url) {
  const browser = await Browser.launch();
  try {
    const { targetId } = await browser.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await browser.send('Target.attachToTarget', { targetId, flatten: true });
    const send = (method, params = {}) => browser.send(method, params, sessionId);
    await send('Page.enable');
    await send('Runtime.enable');
    const launch = {
      arguments: ['--level', String(STRESS_LEVEL), '--no-offers', '--seed', '1', '--script', '/bench/stress.txt'],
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
    const frames = await stress(server.url);
    if (frames.length === 0) throw new Error('the stress run drew no frames');
    note(`stress: ${frames.length} frames, median ${percentile(frames, 50).toFixed(2)} ms`);
    figure('web_frame_update_stress_p99', percentile(frames, 99).toFixed(2), 'ms');
  } finally {
    await server.stop();
  }
}

main().catch((error) => {
  console.error(`web bench: ${error.stack || error}`);
  process.exit(1);
});
