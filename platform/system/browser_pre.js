// The page's side of the platform layer, run before the game starts in a browser:
//  - the user folder lives in the page's IndexedDB. It is mounted and loaded before the game
//    opens its store, and the store asks for a save after every commit (gameSaveUserFolder),
//    so progress survives a reload. Saves run one at a time; a failed one logs one line and
//    the folder stays in memory, for the next save to try again. A folder that could not be
//    loaded is never saved over what the storage holds.
//  - sound starts at the first tap. Browsers start audio only inside a user gesture, so the
//    audio context SDL makes is resumed from the first pointer, touch or key event, and again
//    from later ones until it runs; until then the game plays silent and nothing waits.
// Under node (the headless runs) neither applies: there is no IndexedDB and no page.
if (!Module['ENVIRONMENT_IS_PTHREAD'] && typeof window === 'object' && typeof document === 'object') {
  (function () {
    // Where the game keeps its user folders ($HOME/.local/share/<app>); HOME is Emscripten's.
    var USER_FOLDERS = '/home/web_user/.local/share';
    var saving = false;
    var saveAgain = false;
    var canSave = false;

    function save() {
      if (!canSave) return;
      if (saving) {
        saveAgain = true;
        return;
      }
      saving = true;
      FS.syncfs(false, function (error) {
        saving = false;
        if (error) {
          err('The user folder could not be saved to the browser storage (' + error +
              '); it is kept in memory and the next save tries again');
        }
        if (saveAgain) {
          saveAgain = false;
          save();
        }
      });
    }
    Module['gameSaveUserFolder'] = save;
    // Whether every save asked for so far has ended (for checks that reload the page).
    Module['gameUserFolderSaved'] = function () { return !saving && !saveAgain; };

    Module['preRun'] = Module['preRun'] || [];
    Module['preRun'].push(function () {
      // A program that keeps no files (the HTTP check) has no file system to mount.
      if (typeof FS === 'undefined' || typeof IDBFS === 'undefined') return;
      if (typeof indexedDB === 'undefined') {
        err('This browser has no IndexedDB: progress is kept only until the page is closed');
        return;
      }
      FS.mkdirTree(USER_FOLDERS);
      FS.mount(IDBFS, {}, USER_FOLDERS);
      addRunDependency('gameUserFolder');
      FS.syncfs(true, function (error) {
        if (error) {
          err('The user folder could not be loaded from the browser storage (' + error +
              '); this visit plays without saving, so the stored progress is left as it is');
        } else {
          canSave = true;
        }
        removeRunDependency('gameUserFolder');
      });
    });

    var GESTURES = ['pointerdown', 'pointerup', 'touchstart', 'touchend', 'mousedown', 'keydown', 'click'];
    function resumeAudio() {
      // SDL keeps its audio context on Module.SDL2 once the game opens the audio device.
      var context = (Module['SDL2'] || {}).audioContext;
      if (!context) return;
      if (context.state === 'running') {
        GESTURES.forEach(function (name) { document.removeEventListener(name, resumeAudio, true); });
        return;
      }
      if (context.state === 'suspended' && context.resume) context.resume();
    }
    GESTURES.forEach(function (name) { document.addEventListener(name, resumeAudio, true); });
  })();
}
