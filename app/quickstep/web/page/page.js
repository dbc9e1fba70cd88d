// The page around the game: the flags a link may give, the downloads with their bar and their failures, the
// sound started by the player's first gesture, the pause while the page is hidden, the hint to turn a phone
// held sideways, and the service worker that keeps this version for offline play.
(function () {
  'use strict';
  var build = window.qsBuild || { version: '', sizes: {} };
  var $ = function (id) { return document.getElementById(id); };
  var cover = $('cover'), bar = $('bar'), fill = $('fill'), message = $('message'), action = $('action');
  var note = $('note'), turn = $('turn'), canvas = $('canvas');
  // What the page is doing: loading, elsewhere (another tab runs the game), playing, stopped.
  var state = 'loading';
  var storeKept = true;  // false once the files directory turned out to be memory only

  function show(text, button) {
    cover.classList.remove('hidden');
    message.textContent = text;
    action.classList.toggle('hidden', !button);
    if (button) {
      action.textContent = button.label;
      action.onclick = button.run;
    }
  }
  function stop(text, button) {
    state = 'stopped';
    bar.classList.add('hidden');
    show(text, button);
  }
  var reloadButton = { label: 'Reload', run: function () { location.reload(); } };
  function downloadFailed(file, why) {
    if (state === 'stopped') return;
    console.error('quickstep: ' + file + ' could not be downloaded (' + (why && why.message || why) + ')');
    stop('The game could not be downloaded (' + file + '). Check the connection and reload the page.', reloadButton);
  }
  function showNote(text) {
    note.textContent = text;
    note.classList.toggle('hidden', !text);
  }
  note.addEventListener('click', function () { showNote(''); });

  if (!document.createElement('canvas').getContext('webgl2')) {
    stop('This game needs WebGL 2, which this browser does not offer or has turned off. ' +
         'Try an up-to-date Chrome, Firefox, Edge or Safari, with hardware acceleration on.');
    return;
  }

  // The game's script downloads beside the wasm and the data (it runs once the data is in).
  var preload = document.createElement('link');
  preload.rel = 'preload';
  preload.as = 'script';
  preload.href = 'quickstep.js';
  document.head.appendChild(preload);

  // The address's query becomes the game's flags (?level=3&trace=screen -> --level 3 --trace screen), but only
  // the flags that choose what to play or what to print: none that names a file can come from a link.
  var pageFlags = ['level', 'stage', 'bonus', 'scene', 'trace', 'seed', 'ab', 'autoplay', 'autoplay-still',
                   'autoplay-human', 'ads', 'consent', 'max-pixel-ratio'];
  var args = [], refused = [];
  new URLSearchParams(location.search).forEach(function (value, key) {
    if (pageFlags.indexOf(key) < 0) {
      if (refused.indexOf(key) < 0) refused.push(key);
      return;
    }
    args.push('--' + key);
    if (value !== '') args.push(value);
  });
  if (refused.length) {
    console.warn('quickstep: the address may not set ' + refused.join(', ') + ', left out (a link may set ' +
                 pageFlags.join(', ') + ')');
  }

  // ---- downloads: the wasm and the data are fetched here, counted into the bar as they arrive ----
  var progress = { got: {}, total: 0, waits: 0, most: 0 };
  function showProgress() {
    var got = 0;
    for (var name in progress.got) got += progress.got[name];
    var part = progress.total ? Math.min(1, got / progress.total) : 0;
    fill.style.width = (100 * (0.9 * part + 0.1 * progress.waits)).toFixed(1) + '%';
  }
  // A response whose body is counted as it is read (its uncompressed bytes, as the build's sizes are).
  function fetchCounted(file, type) {
    progress.got[file] = 0;
    if (build.sizes[file]) progress.total += build.sizes[file];
    return fetch(file).then(function (response) {
      if (!response.ok) throw new Error('HTTP ' + response.status + (response.statusText ? ' ' + response.statusText : ''));
      if (!build.sizes[file] && !response.headers.get('Content-Encoding'))
        progress.total += Number(response.headers.get('Content-Length')) || 0;
      if (!response.body) return response;
      var reader = response.body.getReader();
      var counted = new ReadableStream({
        pull: function (controller) {
          return reader.read().then(function (chunk) {
            if (chunk.done) {
              controller.close();
              return;
            }
            progress.got[file] += chunk.value.byteLength;
            showProgress();
            controller.enqueue(chunk.value);
          });
        },
        cancel: function (why) { return reader.cancel(why); }
      });
      return new Response(counted, { headers: { 'Content-Type': type || response.headers.get('Content-Type') || '' } });
    });
  }

  var lastError = '';
  function start() {
    state = 'loading';
    show('Loading…');
    bar.classList.remove('hidden');
    var wasm = fetchCounted('quickstep.wasm', 'application/wasm');
    var data = fetchCounted('quickstep.data').then(function (r) { return r.arrayBuffer(); });
    wasm.catch(function (e) { downloadFailed('quickstep.wasm', e); });
    var dataBuffer = null;
    window.Module = {
      canvas: canvas,
      arguments: args,
      print: function (line) { console.log(line); },
      // The game's stderr: its log lines by their level, its refusals ("quickstep: ...") as errors.
      printErr: function (line) {
        lastError = line;
        if (/^(error: |quickstep: )/.test(line)) console.error(line);
        else if (/^warning: /.test(line)) console.warn(line);
        else console.info(line);
      },
      getPreloadedPackage: function () {
        var buffer = dataBuffer;
        dataBuffer = null;
        return buffer;
      },
      instantiateWasm: function (imports, receive) {
        wasm.then(function (response) {
          if (WebAssembly.instantiateStreaming) return WebAssembly.instantiateStreaming(response, imports);
          return response.arrayBuffer().then(function (bytes) { return WebAssembly.instantiate(bytes, imports); });
        }).then(function (result) {
          receive(result.instance, result.module);
        }, function (e) {
          downloadFailed('quickstep.wasm', e);
        });
        return {};
      },
      // The last tenth of the bar: what the game waits for before it starts (the code, the data, the saved files).
      monitorRunDependencies: function (left) {
        progress.most = Math.max(progress.most, left);
        progress.waits = progress.most ? (progress.most - left) / progress.most : 0;
        showProgress();
      },
      onRuntimeInitialized: function () {
        if (state !== 'loading') return;
        state = 'playing';
        cover.classList.add('hidden');
        canvas.focus();
        if (document.visibilityState === 'hidden') pause();
        keepForOffline();
      },
      onAbort: function (what) {
        stop('The game stopped: ' + what + '. Reload the page to play on' +
             (storeKept ? '; your progress is kept.' : '.'), reloadButton);
      },
      qsStopped: function (code) {
        stop(code === 0 ? 'The game has ended. Reload the page to play again.'
                        : 'The game could not start: ' + (lastError || 'exit code ' + code) + '.');
      },
      // The files directory (files.js): kept is false when the progress lives in memory only.
      qsStoreState: function (kept, text) {
        storeKept = kept;
        showNote(text || '');
      }
    };
    data.then(function (buffer) {
      if (state !== 'loading') return;
      dataBuffer = buffer;
      var script = document.createElement('script');
      script.src = 'quickstep.js';
      script.onerror = function () { downloadFailed('quickstep.js', 'no script'); };
      document.body.appendChild(script);
    }, function (e) {
      downloadFailed('quickstep.data', e);
    });
  }

  canvas.addEventListener('webglcontextlost', function (e) {
    e.preventDefault();
    stop('The browser took the graphics away (WebGL context lost). Reload the page to play on' +
         (storeKept ? '; your progress is kept.' : '.'), reloadButton);
  });

  // ---- sound: browsers start Web Audio suspended until a gesture they count (touchend, not touchstart) ----
  function audioContext() {
    var sdl = window.Module && window.Module.SDL2;
    return sdl && sdl.audioContext;
  }
  var hidden = false;
  var gestures = ['touchend', 'pointerup', 'click', 'keydown'];
  function onGesture() {
    var ctx = audioContext();
    if (!ctx || hidden) return;
    if (ctx.state === 'running') {
      gestures.forEach(function (type) { document.removeEventListener(type, onGesture, true); });
      return;
    }
    // Listening goes on until the context runs: a resume can be refused (a gesture the browser did not count).
    ctx.resume().then(function () {
      if (ctx.state === 'running') gestures.forEach(function (type) { document.removeEventListener(type, onGesture, true); });
    }, function () {});
  }
  gestures.forEach(function (type) { document.addEventListener(type, onGesture, true); });

  // ---- hidden means paused: the sound suspended, the game's frames and time stopped, resumed where it was ----
  var soundWasOn = false;
  function pause() {
    if (hidden) return;
    hidden = true;
    var ctx = audioContext();
    soundWasOn = !!ctx && ctx.state === 'running';
    if (soundWasOn) ctx.suspend();
    if (state === 'playing' && Module._qs_web_pause) {
      Module._qs_web_pause();
      Module.pauseMainLoop();
    }
  }
  function resume() {
    if (!hidden) return;
    hidden = false;
    if (state === 'playing' && Module._qs_web_resume) {
      Module._qs_web_resume();
      Module.resumeMainLoop();
    }
    var ctx = audioContext();
    if (ctx && soundWasOn) ctx.resume();
  }
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') pause();
    else resume();
  });
  window.addEventListener('pagehide', pause);
  window.addEventListener('pageshow', function () { if (document.visibilityState === 'visible') resume(); });

  // ---- a phone held sideways: a hint over the column, and touches beside the column reach the game ----
  var sideways = window.matchMedia('(orientation: landscape) and (pointer: coarse) and (max-height: 600px)');
  function showTurnHint() { turn.classList.toggle('hidden', !sideways.matches); }
  if (sideways.addEventListener) sideways.addEventListener('change', showTurnHint);
  else if (sideways.addListener) sideways.addListener(showTurnHint);
  showTurnHint();
  // A touch that begins beside the column is handed to the canvas, its x spread over the column's width, so
  // that a swipe anywhere on the page plays.
  var forwarded = {};
  function forward(e) {
    if ((e.target !== document.body && e.target !== document.documentElement) || state !== 'playing') return;
    var rect = canvas.getBoundingClientRect();
    var width = document.documentElement.clientWidth || window.innerWidth;
    var moved = [];
    for (var i = 0; i < e.changedTouches.length; ++i) {
      var t = e.changedTouches[i];
      if (e.type !== 'touchstart' && !forwarded[t.identifier]) continue;
      if (e.type === 'touchstart') forwarded[t.identifier] = true;
      if (e.type === 'touchend' || e.type === 'touchcancel') delete forwarded[t.identifier];
      moved.push(new Touch({
        identifier: t.identifier, target: canvas,
        clientX: rect.left + rect.width * Math.min(1, Math.max(0, t.clientX / width)),
        clientY: Math.min(rect.bottom - 1, Math.max(rect.top, t.clientY))
      }));
    }
    if (!moved.length) return;
    e.preventDefault();
    var still = e.type === 'touchend' || e.type === 'touchcancel' ? [] : moved;
    canvas.dispatchEvent(new TouchEvent(e.type, {
      bubbles: true, cancelable: true, touches: still, targetTouches: still, changedTouches: moved
    }));
    if (e.type === 'touchstart') turn.classList.add('hidden');  // seen, and the player chose to play this way
  }
  ['touchstart', 'touchmove', 'touchend', 'touchcancel'].forEach(function (type) {
    document.addEventListener(type, forward, { passive: false });
  });
  canvas.addEventListener('touchstart', function () { turn.classList.add('hidden'); }, { passive: true });

  // ---- offline: the service worker keeps this version's files (registered once the game runs, so that its
  // copies come from the browser's cache instead of a second download) ----
  function keepForOffline() {
    if (!('serviceWorker' in navigator) || !build.version) return;
    navigator.serviceWorker.register('sw.js').catch(function (e) {
      console.warn('quickstep: no offline copy (' + e.message + ')');
    });
  }

  // ---- one tab owns the progress ----
  var elsewhere = {
    label: 'Play here',
    run: function () {
      action.disabled = true;
      qsOwner.takeOver(function () {
        action.disabled = false;
        start();
      });
    }
  };
  qsOwner.onLost(function (asked) {
    // Asked, the last changes are stored before the lock goes; taken, not one more write.
    var stored = window.Module && Module.qsReleaseFiles ? Module.qsReleaseFiles(asked) : Promise.resolve();
    var ctx = audioContext();
    if (ctx && ctx.state === 'running') ctx.suspend();
    if (state === 'playing' && Module.pauseMainLoop) Module.pauseMainLoop();
    state = 'elsewhere';
    bar.classList.add('hidden');
    // This tab's game holds what it read when it started: playing here again means reading the store anew.
    show('The game is open in another tab.', {
      label: 'Play here',
      run: function () {
        sessionStorage.setItem('quickstep-take-over', '1');
        location.reload();
      }
    });
    return stored;
  });
  function waitElsewhere() {
    state = 'elsewhere';
    bar.classList.add('hidden');
    show('The game is open in another tab.', elsewhere);
  }
  if (sessionStorage.getItem('quickstep-take-over')) {
    sessionStorage.removeItem('quickstep-take-over');
    qsOwner.takeOver(start);
  } else {
    qsOwner.claim(start, waitElsewhere);
  }
})();
