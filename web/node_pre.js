// Runs before the game under node: the data folder beside this script is mounted at /data, where the
// game reads it in the browser too, and the folder node was started in is mounted at its own path
// and made the working folder, so play scripts and screenshots name the same files as natively.
// Everything else, the user folder included, stays in memory and is gone when the run ends.
if (typeof process === 'object' && typeof require === 'function' && !Module['ENVIRONMENT_IS_PTHREAD']) {
  const path = require('path');
  // Emscripten's loader fetches the wasm where node has fetch; reading it here avoids that.
  Module['wasmBinary'] = require('fs').readFileSync(path.join(__dirname, 'game_node.wasm'));
  Module['preRun'] = Module['preRun'] || [];
  Module['preRun'].push(function () {
    const data = process.env.GAME_WEB_DATA || path.join(__dirname, 'data');
    FS.mkdir('/data');
    FS.mount(NODEFS, { root: data }, '/data');
    const cwd = process.cwd();
    FS.mkdirTree(cwd);
    FS.mount(NODEFS, { root: cwd }, cwd);
    FS.chdir(cwd);
    // The game's own environment: where it keeps the user folder unless told otherwise.
    ENV['HOME'] = '/home/web_user';
  });
}
