// The browser build's game run under node the way the native game runs headless: the same options, the
// same play script, and at the end the same "run ended after N frames, state H" line. Run with
//   node --test web/tests/
// after scripts/web --no-serve (GAME_WEB_BUILD and GAME_NATIVE_BUILD name other build folders).
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { panelOnScreen, playWasm, scratchFolder, tail, wasmGame } from './game_runs.mjs';

// A new user's first level, played with the finger: a tap starts it, a drag from the middle of the
// screen down and to the left aims the bazooka at the bombs before the enemy, the release fires.
const PLAY_LEVEL_ONE = [
  'wait 0.5', 'tap 540 900', 'wait 1', 'press 540 900', 'move 420 1000', 'wait 0.2', 'move 311 1262',
  'wait 0.3', 'release', 'wait 5', 'wait 1',
].join('\n');

describe('the browser build under node', { skip: !fs.existsSync(wasmGame) && `no ${wasmGame}` }, () => {
  test('wins a new user\'s first level from a play script and ends on the same state every time', async () => {
    const dir = scratchFolder('first-level');
    fs.writeFileSync(path.join(dir, 'play.txt'), `${PLAY_LEVEL_ONE}\nscreenshot end.png\nquit\n`);
    const args = ['--headless', '--fixed-dt', '--seed', '3', '--scene', 'PersistentScene', '--script', 'play.txt'];
    const [first, again] = await Promise.all([playWasm(args, dir), playWasm(args, dir)]);
    for (const result of [first, again]) {
      assert.equal(result.code, 0, tail(result));
      assert.notEqual(result.hash, null, tail(result));
      assert.match(result.output, /end-of-level panel: LEVEL 1 won, \+40 coins/, 'the level is won');
      assert.doesNotMatch(result.output, /\[error\]/, 'no error on the way');
    }
    assert.equal(again.hash, first.hash, 'a fixed-step run with a seed ends on one state');
    assert.equal(again.frames, first.frames);
    assert.ok(panelOnScreen(path.join(dir, 'end.png')), 'the screenshot shows the end-of-level panel');
  });

  test('refuses a play script it cannot read as the native game does', async () => {
    const dir = scratchFolder('bad-script');
    fs.writeFileSync(path.join(dir, 'bad.txt'), 'wait 0.5\njump 1 2\n');
    const cases = [
      { name: 'a missing script', script: 'none.txt' },
      { name: 'a bad line', script: 'bad.txt' },
    ];
    for (const c of cases) {
      const result = await playWasm(['--headless', '--fixed-dt', '--script', c.script], dir);
      assert.equal(result.code, 2, `${c.name}\n${tail(result)}`);
    }
  });
});
