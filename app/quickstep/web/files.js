// The files directory in the browser: an IndexedDB-backed file system at /data, read in before main runs and
// written back after every save (the game calls Module.qsPersistFiles) and when the page is hidden or closed.
// The files are the same bytes as on the desktop.
(function () {
  var readFailed = false;
  var writing = false;
  var writeAgain = false;

  Module.preRun = Module.preRun || [];
  if (typeof Module.preRun === 'function') Module.preRun = [Module.preRun];
  Module.preRun.push(function () {
    FS.mkdir('/data');
    FS.mount(IDBFS, {}, '/data');
    addRunDependency('qs-files');
    FS.syncfs(true, function (err) {
      if (err) {
        // Writing back now would replace the stored progress with an empty folder.
        readFailed = true;
        console.error('quickstep: the saved progress cannot be read (' + err + '); this visit keeps its progress in memory only');
      }
      removeRunDependency('qs-files');
    });
  });

  // Resolves once the files as they are now are stored (or could not be).
  var waiting = [];
  Module.qsPersistFiles = function () {
    var done = new Promise(function (resolve) { waiting.push(resolve); });
    if (readFailed) {
      waiting.splice(0).forEach(function (resolve) { resolve(false); });
      return done;
    }
    if (writing) {
      writeAgain = true;
      return done;
    }
    writing = true;
    var settled = waiting.splice(0);
    FS.syncfs(false, function (err) {
      writing = false;
      if (err) console.error('quickstep: the progress cannot be stored (' + err + ')');
      settled.forEach(function (resolve) { resolve(!err); });
      if (writeAgain) {
        writeAgain = false;
        Module.qsPersistFiles();
      }
    });
    return done;
  };

  function pageHidden() {
    if (Module.calledRun && Module._qs_web_page_hidden) Module._qs_web_page_hidden();
  }
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') pageHidden();
  });
  window.addEventListener('pagehide', pageHidden);
})();
