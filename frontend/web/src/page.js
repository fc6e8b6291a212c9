// What the program asks of the page (linked with --js-library). The page itself (index.html,
// boot.js) mounts the saved data and takes the tab's lock before the program starts.
mergeInto(LibraryManager.library, {
  // The page runs on one thread: the program sees one core (std::thread's
  // hardware_concurrency), so it never tries to start helpers a page without threads lacks.
  emscripten_num_logical_cores: function () {
    return 1;
  },
  // The IndexedDB copy of /data follows the memory one; one write at a time, the latest wins.
  vantor_sync_saves: function () {
    if (Module.vantorSyncing) { Module.vantorSyncAgain = true; return; }
    Module.vantorSyncing = true;
    FS.syncfs(false, function (err) {
      Module.vantorSyncing = false;
      if (err) console.error('[Error] the saved data could not be written to IndexedDB: ' + err);
      if (Module.vantorSyncAgain) { Module.vantorSyncAgain = false; _vantor_sync_saves(); }
    });
  },
  // pagehide has no html5.h callback: it ends the page without a visibilitychange on some
  // browsers, and is the last moment to save.
  vantor_watch_page_hide: function () {
    window.addEventListener('pagehide', function () { Module._vantor_page_hidden(); });
  },
  // One line of the game's log, for the page's hooks (window.vantor.log) and the console.
  vantor_log_line: function (level, text) {
    var line = '[' + UTF8ToString(level) + '] ' + UTF8ToString(text);
    (Module.vantorLog = Module.vantorLog || []).push(line);
    if (Module.vantorLog.length > 2000) Module.vantorLog.shift();
    console.log(line);
  },
  // A page in a new tab, not in place of the game.
  vantor_open_url: function (url) {
    return window.open(UTF8ToString(url), '_blank', 'noopener') ? 1 : 0;
  },
  // The page's form of quitting: start again.
  vantor_reload: function () {
    window.location.reload();
  },
  // Device pixels per CSS pixel.
  vantor_device_pixel_ratio: function () {
    return window.devicePixelRatio || 1;
  },
});
