// Starts the game on the page: one tab of the game per origin (the Web Locks API, as the
// desktop game holds one process per data folder), the saved data loaded from IndexedDB into
// /data before the program runs, and window.vantor for tests and tools (see README.md there).
'use strict';

var kLockName = 'vantor-saved-data';
var kInAnotherTab = 'the game is open in another tab';

function showNotice(text) {
  var notice = document.getElementById('notice');
  notice.textContent = text;
  notice.hidden = false;
}

// Resolves true once this tab holds the lock for good, false when another tab has it. Without
// the API (a page not served from a secure origin) there is nothing to check with.
function takeTabLock() {
  if (!navigator.locks) {
    console.warn('[warning] no Web Locks here: a second tab of the game is not refused');
    return Promise.resolve(true);
  }
  return new Promise(function (resolve) {
    navigator.locks.request(kLockName, { ifAvailable: true }, function (lock) {
      resolve(lock !== null);
      // Held until the page goes away.
      return lock ? new Promise(function () {}) : undefined;
    });
  });
}

var Module = {
  canvas: document.getElementById('canvas'),
  vantorLog: [],
  preRun: [function () {
    addRunDependency('vantor-saved-data');
    takeTabLock().then(function (held) {
      Module.vantorRefused = !held;
      if (!held) {
        // Nothing is read or written: the program never starts in this tab.
        showNotice(kInAnotherTab);
        console.log('[error] ' + kInAnotherTab);
        return;
      }
      FS.mkdir('/data');
      FS.mount(IDBFS, {}, '/data');
      FS.syncfs(true, function (err) {
        if (err) console.error('[error] the saved data could not be read from IndexedDB: ' + err);
        removeRunDependency('vantor-saved-data');
      });
    });
  }],
  printErr: function (text) { console.error(text); },
};

document.addEventListener('contextmenu', function (e) { e.preventDefault(); });
// iOS Safari's own pinch and double-tap zoom ignore the viewport's user-scalable.
document.addEventListener('gesturestart', function (e) { e.preventDefault(); });
document.addEventListener('dblclick', function (e) { e.preventDefault(); });

function probe(query, name) {
  if (!Module.calledRun) return null;
  return JSON.parse(Module.ccall('vantor_probe', 'string', ['string', 'string'], [query, name]));
}

// The page's hooks.
window.vantor = {
  refused: function () { return Module.vantorRefused === true; },
  started: function () { return !!Module.calledRun; },
  scene: function () { return Module.calledRun ? Module.UTF8ToString(Module._vantor_scene()) : ''; },
  gold: function () { return Module.calledRun ? Module._vantor_gold() : 0; },
  runFrames: function (n) { return Module.calledRun ? Module._vantor_run_frames(n) : 0; },
  log: function () { return Module.vantorLog.slice(); },
  // Named objects and the game clock (src/PageProbe.h); null (false) before the start.
  shown: function (name) { return probe('shown', name) === true; },
  centre: function (name) { return probe('centre', name); },
  position: function (name) { return probe('position', name); },
  text: function (name) { return probe('text', name); },
  gameTime: function () { return probe('gameTime', ''); },
  framesDrawn: function () { return Module.vantorLog.indexOf('[info] First frame drawn') >= 0; },
  // The sound: the context's state ('none' without Web Audio, else 'suspended' until the first
  // tap, 'running') and how many clips have been started.
  audio: function () {
    var audio = Module.vantorAudio;
    return audio ? { state: audio.context.state, clipsStarted: audio.started, voices: Object.keys(audio.voices).length }
                 : { state: 'none', clipsStarted: 0, voices: 0 };
  },
  titleShown: function () {
    return this.framesDrawn() && Module._vantor_title_scene_is(Module._vantor_scene()) === 1;
  },
};
