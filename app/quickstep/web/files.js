// The files directory in the browser: an IndexedDB-backed file system at /data, read in before main runs and
// written back after every save (the game calls Module.qsPersistFiles) and when the page is hidden or closed.
// The files are the same bytes as on the desktop. Without IndexedDB (or with it refused) the game plays with
// its files in memory and the page says that the progress will not be kept; a write the browser refuses is
// shown once on the page, until a later write goes through.
(function () {
  var usable = true;      // false: the progress lives in memory only, for this visit
  var released = false;   // another tab owns the progress now: not one more write from this one
  var writing = false;
  var writeAgain = false;
  var failing = false;    // the last write failed (the page shows it)
  var readWait = 10000, writeWait = 10000;

  function tell(kept, text) {
    if (Module.qsStoreState) Module.qsStoreState(kept, text);
  }
  function memoryOnly(why) {
    usable = false;
    console.error('quickstep: the saved progress cannot be read (' + why + '); this visit keeps its progress in memory only');
    tell(false, 'This browser keeps no data for this page: your progress will not be kept when you leave.');
  }

  // IDBFS takes a request's error from the wrong place and reports a failed write as done; these carry the
  // request's own error.
  function withError(request, callback) {
    request.onsuccess = function () { callback(null); };
    request.onerror = function (e) {
      callback(request.error || new Error('IndexedDB refused the change'));
      e.preventDefault();
    };
  }
  function mendStore() {  // IDBFS is defined after this script; the first preRun sees it
    IDBFS.storeRemoteEntry = function (store, path, entry, callback) {
      try {
        withError(store.put(entry, path), callback);
      } catch (e) {
        callback(e);
      }
    };
    IDBFS.removeRemoteEntry = function (store, path, callback) {
      try {
        withError(store.delete(path), callback);
      } catch (e) {
        callback(e);
      }
    };
  }

  // IndexedDB itself: absent (some private modes, some embedded views), or refusing to open.
  function probeStore(done) {
    var factory = typeof indexedDB !== 'undefined' ? indexedDB : null;
    if (!factory) return done('this browser offers no IndexedDB');
    var settled = false;
    var finish = function (why) {
      if (!settled) done(why);
      settled = true;
    };
    try {
      var req = factory.open('quickstep-probe');
      req.onsuccess = function () {
        req.result.close();
        finish(null);
      };
      req.onerror = function (e) {
        finish('IndexedDB refused to open (' + (req.error && req.error.name || 'error') + ')');
        e.preventDefault();
      };
      req.onblocked = function () { finish(null); };
    } catch (e) {
      finish('IndexedDB refused to open (' + e + ')');
    }
    setTimeout(function () { finish('IndexedDB did not answer'); }, readWait);
  }

  Module.preRun = Module.preRun || [];
  if (typeof Module.preRun === 'function') Module.preRun = [Module.preRun];
  Module.preRun.push(function () {
    mendStore();
    FS.mkdir('/data');
    addRunDependency('qs-files');
    probeStore(function (why) {
      if (why) {
        memoryOnly(why);
        removeRunDependency('qs-files');
        return;
      }
      FS.mount(IDBFS, {}, '/data');
      var settled = false;
      var read = function (err) {
        if (settled) return;
        settled = true;
        // Writing back after a failed read would replace the stored progress with an empty folder.
        if (err) memoryOnly(err);
        else tell(true, '');
        removeRunDependency('qs-files');
      };
      setTimeout(function () { read('the store did not answer'); }, readWait);
      FS.syncfs(true, read);
    });
  });

  function failed(err) {
    if (!failing) {
      console.error('quickstep: the progress cannot be stored (' + err + ')');
      tell(true, 'progress not saved: the browser refused to store it (' + (err && err.name || err) + ')');
    }
    failing = true;
  }
  function stored() {
    if (failing) tell(true, '');
    failing = false;
  }

  // Resolves (true when stored) once the files as they are now are stored, or could not be.
  var waiting = [];
  Module.qsPersistFiles = function () {
    var done = new Promise(function (resolve) { waiting.push(resolve); });
    if (!usable || released) {
      waiting.splice(0).forEach(function (resolve) { resolve(false); });
      return done;
    }
    if (writing) {
      writeAgain = true;
      return done;
    }
    writing = true;
    var settled = waiting.splice(0);
    var over = false;
    var finish = function (err) {
      if (over) return;
      over = true;
      writing = false;
      if (err) failed(err);
      else stored();
      settled.forEach(function (resolve) { resolve(!err); });
      if (writeAgain) {
        writeAgain = false;
        Module.qsPersistFiles();
      }
    };
    // An aborted transaction (a quota reached at commit) never calls back.
    setTimeout(function () { finish(new Error('the store did not finish the write')); }, writeWait);
    FS.syncfs(false, finish);
    return done;
  };

  // Another tab takes the progress over: with flush, what changed is stored first; then this tab writes no more.
  Module.qsReleaseFiles = function (flush) {
    var last = flush && !released && Module.calledRun && Module._qs_web_page_hidden
      ? (Module._qs_web_page_hidden(), Module.qsPersistFiles()) : Promise.resolve(false);
    return last.then(function (ok) {
      released = true;
      return ok;
    });
  };

  function pageHidden() {
    if (Module.calledRun && Module._qs_web_page_hidden && !released) Module._qs_web_page_hidden();
  }
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') pageHidden();
  });
  window.addEventListener('pagehide', pageHidden);
})();
