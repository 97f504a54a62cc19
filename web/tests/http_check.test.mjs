// The engine's HTTP client in a page: build-web/http_check.js runs its cases on the browser's fetch
// against this file's own loopback server (same origin, so no cross-origin rules apply), which
// answers /echo, /missing and a /slow path that outlasts the client's time-out.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { Browser, CHROMIUM } from './chromium.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
const webBuild = process.env.GAME_WEB_BUILD || path.join(root, 'build-web');
const TYPES = { '.js': 'text/javascript', '.wasm': 'application/wasm', '.html': 'text/html' };
const PAGE = '<!doctype html><meta charset="utf-8"><title>HTTP check</title><script src="http_check.js"></script>';

function serveCheck() {
  const slow = new Set();
  const server = http.createServer((request, response) => {
    // The page's threads need cross-origin isolation, as the game's page does.
    response.setHeader('Cross-Origin-Opener-Policy', 'same-origin');
    response.setHeader('Cross-Origin-Embedder-Policy', 'require-corp');
    const url = new URL(request.url, 'http://localhost');
    let body = '';
    request.on('data', (d) => (body += d));
    request.on('end', () => {
      if (url.pathname === '/') {
        response.writeHead(200, { 'Content-Type': 'text/html' }).end(PAGE);
      } else if (url.pathname === '/echo') {
        response.writeHead(200, { 'Content-Type': 'text/plain', 'X-Answer': 'yes' });
        response.end(`${request.method} ${request.headers['x-check'] ?? ''} ${body}`);
      } else if (url.pathname === '/slow') {
        const timer = setTimeout(() => response.writeHead(200).end('late'), 8000);
        slow.add(timer);
      } else if (/^\/http_check\.(js|wasm|worker\.js)$/.test(url.pathname)) {
        const file = path.join(webBuild, url.pathname.slice(1));
        response.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] }).end(fs.readFileSync(file));
      } else {
        response.writeHead(404, { 'Content-Type': 'text/plain' }).end('no such page');
      }
    });
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      resolve({
        url: `http://127.0.0.1:${server.address().port}/`,
        stop: () => {
          for (const timer of slow) clearTimeout(timer);
          server.closeAllConnections();
          return new Promise((r) => server.close(r));
        },
      });
    });
  });
}

const ready = fs.existsSync(path.join(webBuild, 'http_check.js')) && fs.existsSync(CHROMIUM);

test('the HTTP client answers, refuses and times out on the browser fetch as it does on curl', { skip: !ready && 'no browser build or no Chromium', timeout: 180000 }, async () => {
  const server = await serveCheck();
  const browser = await Browser.launch();
  try {
    const page = await browser.open(server.url);
    const until = Date.now() + 90000;
    let summary;
    while (!(summary = page.console.find((l) => /^http check: \d+ of \d+ passed/.test(l)))) {
      assert.ok(Date.now() < until, `no summary from the check:\n${page.console.join('\n')}`);
      await new Promise((r) => setTimeout(r, 100));
    }
    const [, passed, total] = summary.match(/(\d+) of (\d+)/);
    assert.equal(passed, total, page.console.join('\n'));
    assert.ok(Number(total) >= 7, summary);
  } finally {
    await browser.close();
    await server.stop();
  }
});
