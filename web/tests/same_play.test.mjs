// The same play on every platform: a play script gives the same run natively and in the browser build
// (under node), to the frame and the state hash, for a table of levels, seeds and guns; and every stored
// plan of the solver, played from the script the solver writes for it, wins in the browser build too.
// Needs the native build (build/game, build/solver; GAME_NATIVE_BUILD names another) beside build-web/.
import { describe, test, before } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { run, playWasm, scratchFolder, tail } from './game_runs.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
const webBuild = process.env.GAME_WEB_BUILD || path.join(root, 'build-web');
const nativeBuild = process.env.GAME_NATIVE_BUILD || path.join(root, 'build');
const nativeGame = path.join(nativeBuild, 'game');
const solver = path.join(nativeBuild, 'solver');
const missing = [path.join(webBuild, 'game_node.js'), nativeGame, solver].filter((f) => !fs.existsSync(f));

const LEVELS = [0, 3, 9];
const SEEDS = [1, 5];
// The starting bazooka and a gun of another kind: the grenade, which bounces before it goes off.
const GUNS = [0, 1];
// Enough frames for the level to settle, the shot to land and its blasts and bodies to come to rest.
const TABLE_FRAMES = 900;

// Runs of the two builds at once, as many as the machine's share allows.
const PARALLEL = Math.max(1, Math.min(6, Number(process.env.GAME_SAME_PLAY_JOBS || 4)));

async function inBatches(items, work) {
  const results = new Array(items.length);
  let next = 0;
  await Promise.all(
    Array.from({ length: PARALLEL }, async () => {
      for (let i = next++; i < items.length; i = next++) results[i] = await work(items[i]);
    }),
  );
  return results;
}

function playBoth(c, dir) {
  const args = ['--headless', '--fixed-dt', '--no-offers', '--seed', String(c.seed), '--level', String(c.level),
    '--script', c.script, '--frames', String(c.frames)];
  if (c.gun) args.push('--gun', String(c.gun));
  const user = fs.mkdtempSync(path.join(dir, 'native-user-'));
  return Promise.all([run(nativeGame, [...args, '--user-dir', user], dir), playWasm(args, dir)]);
}

describe('the same play natively and in the browser build', { skip: missing.length > 0 && `no ${missing.join(', ')}` }, () => {
  let dir;
  let scripts;
  const plans = JSON.parse(fs.readFileSync(path.join(root, 'data', 'solutions.json'), 'utf8')).solutions;

  before(() => {
    dir = scratchFolder('same-play');
    scripts = path.join(dir, 'scripts');
    const written = spawnSync(solver, ['--scripts', scripts], { encoding: 'utf8' });
    assert.equal(written.status, 0, written.stdout + written.stderr);
  });

  test('a play script ends on the same frame and state hash for each level, seed and gun', async (t) => {
    const cases = [];
    for (const level of LEVELS) {
      for (const seed of SEEDS) {
        for (const gun of GUNS) {
          // The level's stored plan fired from whichever gun is held.
          cases.push({ level, seed, gun, frames: TABLE_FRAMES, script: path.join(scripts, `level${level}-gun0.txt`) });
        }
      }
    }
    const results = await inBatches(cases, (c) => playBoth(c, dir));
    const parted = [];
    cases.forEach((c, i) => {
      const [native, wasm] = results[i];
      const name = `level ${c.level}, seed ${c.seed}, gun ${c.gun}`;
      assert.equal(native.code, 0, `${name}, native\n${tail(native)}`);
      assert.equal(wasm.code, 0, `${name}, browser build\n${tail(wasm)}`);
      assert.equal(wasm.frames, native.frames, name);
      const same = wasm.hash === native.hash;
      t.diagnostic(`${name}: ${same ? 'same' : 'parted'} (native ${native.hash}, browser build ${wasm.hash})`);
      if (!same) parted.push(name);
    });
    assert.deepEqual(parted, [], `${parted.length} of ${cases.length} cases part`);
  });

  test('every stored plan wins in the browser build as it does natively', async (t) => {
    const results = await inBatches(plans, async (plan) => {
      const file = path.join(scripts, `level${plan.level}-gun${plan.gunID}.txt`);
      // The plan, then the few seconds after the last death until the level is won.
      const script = path.join(dir, `won-level${plan.level}-gun${plan.gunID}.txt`);
      fs.writeFileSync(script, `${fs.readFileSync(file, 'utf8')}wait 8\nquit\n`);
      return playBoth({ level: plan.level, seed: 1, gun: plan.gunID, frames: 6000, script }, dir);
    });
    const lost = [];
    const parted = [];
    plans.forEach((plan, i) => {
      const [native, wasm] = results[i];
      const name = `level ${plan.level} with gun ${plan.gunID}`;
      const won = `LEVEL ${plan.level + 1} won`;
      assert.equal(wasm.code, 0, `${name}\n${tail(wasm)}`);
      assert.ok(native.output.includes(won), `${name} is won natively\n${tail(native)}`);
      if (!wasm.output.includes(won)) lost.push(name);
      if (wasm.hash !== native.hash) parted.push(name);
    });
    t.diagnostic(`${plans.length - lost.length} of ${plans.length} plans win in the browser build; ` +
      `${plans.length - parted.length} end on the native state`);
    assert.deepEqual(lost, [], 'not won in the browser build');
    assert.deepEqual(parted, [], 'ended on another state than natively');
  });
});
