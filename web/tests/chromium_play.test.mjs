// A new player in headless Chromium: the page loads, they tap to play, drag from the player to aim and
// let go, win level 1, reload the page and find their progress kept (level 2 next, the coins won).
// Run with `node --test web/tests/` after scripts/web --no-serve; it skips when there is no browser
// build. Screenshots of each step are written to GAME_WEB_SHOTS (default build-web/chromium-play/).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { Browser, CHROMIUM, serve } from './chromium.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
const webBuild = process.env.GAME_WEB_BUILD || path.join(root, 'build-web');
const shots = process.env.GAME_WEB_SHOTS || path.join(webBuild, 'chromium-play');

// The page is portrait at the reference screen's shape, so a reference pixel is half a CSS pixel.
const PAGE = { width: 540, height: 960 };
const REFERENCE = { width: 1080, height: 1920 };
// Where the player's aim is anchored (data/scene.json's rootPosScreenRate), in reference pixels
// with the origin at the bottom-left, and level 1's winning aim from data/solutions.json.
const ANCHOR = { x: 0.5 * REFERENCE.width, y: 0.62 * REFERENCE.height };
const DRAG_RADIUS = 250;
const USER_FOLDER = '/home/web_user/.local/share/physics-shooter';

function levelOneAngle() {
  const { solutions } = JSON.parse(fs.readFileSync(path.join(root, 'data', 'solutions.json'), 'utf8'));
  const plan = solutions.find((s) => s.level === 0 && s.gunID === 0);
  assert.ok(plan && plan.shots.length === 1, 'level 1 is won by one shot of the starting gun');
  return plan.shots[0].angle;
}

// A reference-screen point as a point of the page.
function onPage({ x, y }) {
  const scale = PAGE.width / REFERENCE.width;
  return { x: x * scale, y: (REFERENCE.height - y) * scale };
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function waitForLine(page, pattern, timeoutMs) {
  const until = Date.now() + timeoutMs;
  for (;;) {
    const line = page.console.find((l) => pattern.test(l));
    if (line) return line;
    if (Date.now() > until) throw new Error(`no console line like ${pattern}:\n${page.console.slice(-30).join('\n')}`);
    await sleep(100);
  }
}

async function waitForGame(page, name) {
  await page.waitFor('window.gameTimings && window.gameTimings.firstFrame !== null', 120000);
  // The splash (which paints the art a start needs when the baked art is missing) and the main
  // scene's first frames.
  await sleep(6000);
  await page.screenshot(path.join(shots, name));
}

// The store's values by key, read with SQLite from the files the page holds in its user folder.
async function storedProgress(page) {
  const files = await page.evaluate(`(() => {
    const out = {};
    for (const name of FS.readdir('${USER_FOLDER}')) {
      if (name.startsWith('settings.sqlite')) out[name] = Array.from(FS.readFile('${USER_FOLDER}/' + name));
    }
    return out;
  })()`);
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'chromium-play-store-'));
  try {
    for (const [name, bytes] of Object.entries(files)) fs.writeFileSync(path.join(folder, name), Buffer.from(bytes));
    const read = spawnSync('python3', ['-c', `import json, sqlite3, sys
rows = sqlite3.connect(sys.argv[1]).execute("SELECT key, value FROM settings").fetchall()
print(json.dumps(dict(rows)))`, path.join(folder, 'settings.sqlite')], { encoding: 'utf8' });
    assert.equal(read.status, 0, read.stderr);
    return JSON.parse(read.stdout);
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

const ready = fs.existsSync(path.join(webBuild, 'game.html')) && fs.existsSync(CHROMIUM);

test('a new player wins level 1 in Chromium and finds the progress kept after a reload', { skip: !ready && 'no browser build or no Chromium', timeout: 600000 }, async () => {
  fs.mkdirSync(shots, { recursive: true });
  const server = await serve(root, webBuild);
  const browser = await Browser.launch(PAGE);
  try {
    const page = await browser.open(server.url, PAGE);
    // The loading bar, as soon as the page shows it.
    await page.waitFor("document.getElementById('loading') !== null", 30000);
    await page.screenshot(path.join(shots, '1-loading.png'));
    await waitForGame(page, '2-first-level.png');

    // Tap to play, the way a first-time player starts.
    const tap = onPage({ x: REFERENCE.width / 2, y: 331 });
    await page.touch('touchStart', [[tap.x, tap.y]]);
    await sleep(80);
    await page.touch('touchEnd', []);
    await sleep(1500);

    // Press near the aim, drag to it and let go: the shot flies away from the finger, past the player.
    const radians = (levelOneAngle() * Math.PI) / 180;
    const aim = { x: ANCHOR.x - DRAG_RADIUS * Math.cos(radians), y: ANCHOR.y - DRAG_RADIUS * Math.sin(radians) };
    const start = onPage({ x: aim.x, y: aim.y + 40 });
    const end = onPage(aim);
    await page.mouse('mousePressed', start.x, start.y);
    for (let step = 1; step <= 8; ++step) {
      await sleep(30);
      const t = step / 8;
      await page.mouse('mouseMoved', start.x + (end.x - start.x) * t, start.y + (end.y - start.y) * t);
    }
    await sleep(300);
    await page.screenshot(path.join(shots, '3-aiming.png'));
    await page.mouse('mouseReleased', end.x, end.y);

    const won = await waitForLine(page, /end-of-level panel: LEVEL 1 won, \+(\d+) coins/, 60000);
    const coins = Number(won.match(/\+(\d+) coins/)[1]);
    assert.ok(coins > 0, won);
    await sleep(1500);
    await page.screenshot(path.join(shots, '4-won.png'));
    // Every commit asks for a save; the last one must be done before the page goes.
    await page.waitFor('window.Module && Module.gameUserFolderSaved && Module.gameUserFolderSaved()', 30000);

    page.console.length = 0;
    await page.reload();
    await waitForGame(page, '5-after-reload.png');
    const stored = await storedProgress(page);
    assert.equal(stored.user_level_numbers, 2, 'level 2 is the level in progress');
    assert.equal(stored.user_coin_number, coins, 'the coins of the win are kept');
    assert.ok(!page.console.some((l) => /could not be (loaded|saved)/.test(l)), page.console.join('\n'));
  } finally {
    await browser.close();
    await server.stop();
  }
});
