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
  // The newest change to the saved data in memory, in ms: a file written in place changes its
  // own time, one made, replaced or removed (the device id, a save through a new file, a
  // journal) the folder's. Read from the file system's nodes, kept from frame to frame: the
  // path lookups and stats of std::filesystem, every frame, cost the page more than the
  // frame's GL calls do. The file's node is looked up again whenever the folder changed.
  vantor_saved_data_stamp: function (folder, file) {
    var watch = Module.vantorSavedData;
    if (!watch) {
      watch = Module.vantorSavedData = {
        folder: FS.lookupPath(UTF8ToString(folder)).node, filePath: UTF8ToString(file),
        folderStamp: null, file: null,
      };
    }
    if (watch.folder.timestamp !== watch.folderStamp) {
      watch.folderStamp = watch.folder.timestamp;
      try {
        watch.file = FS.lookupPath(watch.filePath).node;
      } catch (e) {
        watch.file = null;
      }
    }
    return Math.max(watch.folder.timestamp, watch.file ? watch.file.timestamp : 0);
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
  // Sound (src/WebAudio.cpp drives it): one AudioContext, an AudioBuffer per clip, a source
  // and gain per voice. Browsers start a context suspended until the page is tapped, clicked or
  // typed into: the first of those resumes it, and what was started meanwhile (the music)
  // plays from then. A hidden page's context is suspended, and resumed when it shows again.
  vantor_audio_open: function () {
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return 0;
    var audio;
    try {
      audio = Module.vantorAudio = { context: new Context(), buffers: {}, voices: {}, next: 1, started: 0 };
    } catch (e) {
      console.error('[Warning] no sound: ' + e);
      return 0;
    }
    // Older WebKit's resume() and suspend() give no promise.
    var settle = function (promise) { if (promise && promise.catch) promise.catch(function () {}); };
    var resume = function () {
      if (document.hidden || audio.context.state === 'running') return;
      settle(audio.context.resume());
    };
    ['pointerdown', 'touchstart', 'touchend', 'mousedown', 'keydown'].forEach(function (type) {
      window.addEventListener(type, resume, true);
    });
    document.addEventListener('visibilitychange', function () {
      if (document.hidden) settle(audio.context.suspend());
      else resume();
    });
    return 1;
  },
  vantor_audio_buffer: function (samples, count, sampleRate) {
    var audio = Module.vantorAudio;
    try {
      var buffer = audio.context.createBuffer(1, count, sampleRate);
      buffer.getChannelData(0).set(HEAPF32.subarray(samples >> 2, (samples >> 2) + count));
      var id = audio.next++;
      audio.buffers[id] = buffer;
      return id;
    } catch (e) {
      console.error('[Warning] a sound could not be made: ' + e);
      return 0;
    }
  },
  vantor_audio_free_buffer: function (buffer) {
    delete Module.vantorAudio.buffers[buffer];
  },
  // A voice id, or 0 when nothing started: a one-shot waits for no tap (it would sound late,
  // together with every other one queued meanwhile).
  vantor_audio_play: function (buffer, loop, volume, oneShot) {
    var audio = Module.vantorAudio;
    if (!audio.buffers[buffer] || (oneShot && audio.context.state !== 'running')) return 0;
    var source = audio.context.createBufferSource();
    source.buffer = audio.buffers[buffer];
    source.loop = !!loop;
    var gain = audio.context.createGain();
    gain.gain.value = volume;
    source.connect(gain);
    gain.connect(audio.context.destination);
    var id = audio.next++;
    audio.voices[id] = { source: source, gain: gain };
    source.onended = function () {
      gain.disconnect();
      delete audio.voices[id];
    };
    source.start();
    audio.started++;
    return id;
  },
  vantor_audio_stop: function (voice) {
    var v = Module.vantorAudio.voices[voice];
    if (!v) return;
    delete Module.vantorAudio.voices[voice];
    v.source.onended = null;
    try { v.source.stop(); } catch (e) {}
    v.gain.disconnect();
  },
  vantor_audio_volume: function (voice, volume) {
    var v = Module.vantorAudio.voices[voice];
    if (v) v.gain.gain.value = volume;
  },
  vantor_audio_playing: function (voice) {
    return Module.vantorAudio.voices[voice] ? 1 : 0;
  },
});
