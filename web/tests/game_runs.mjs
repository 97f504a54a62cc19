// Runs of the game's two builds as the checks start them: the native program and the browser build's
// node program, each with the same options, and what their output and screenshots say.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { readPng } from './png.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
const webBuild = process.env.GAME_WEB_BUILD || path.join(root, 'build-web');
export const wasmGame = path.join(webBuild, 'game_node.js');

// A run that hangs is a failure, not a stuck check.
const RUN_TIMEOUT_MS = 240000;

export function run(command, args, cwd) {
  return new Promise((resolve) => {
    const child = spawn(command, args, { cwd, stdio: ['ignore', 'pipe', 'pipe'] });
    let output = '';
    child.stdout.on('data', (d) => (output += d));
    child.stderr.on('data', (d) => (output += d));
    const timer = setTimeout(() => child.kill('SIGKILL'), RUN_TIMEOUT_MS);
    child.on('close', (code, signal) => {
      clearTimeout(timer);
      const end = output.match(/run ended after (\d+) frames, state (\d+)/);
      resolve({ code, signal, output, frames: end ? Number(end[1]) : null, hash: end ? end[2] : null });
    });
  });
}

export function playWasm(args, cwd) {
  return run(process.execPath, [wasmGame, ...args], cwd);
}

export function scratchFolder(name) {
  return fs.mkdtempSync(path.join(os.tmpdir(), `web-${name}-`));
}

// What the end of the run says when it failed: its last lines.
export function tail(result) {
  return result.output.split('\n').slice(-15).join('\n');
}

// The end-of-level panel on a screenshot: its red ribbon and its cream board, where the sky and the
// hills are while it is hidden (reference pixels, origin bottom-left).
export function panelOnScreen(file) {
  const shot = readPng(file);
  const at = (x, y) => shot.pixel(x, shot.height - 1 - y);
  const [rr, rg, rb] = at(240, 1440);
  const [br, bg, bb] = at(200, 1000);
  return rr > 150 && rg < 130 && rb < 130 && br > 220 && bg > 200 && br > bb + 25;
}
