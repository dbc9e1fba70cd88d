// One tab owns the saved progress: only a tab holding the "quickstep-progress" lock (Web Locks) runs the game
// and writes the store. Another tab of the game says that it is open elsewhere and offers to play here; taking
// over asks the owner (a BroadcastChannel message) to store what it has and let go, and takes the lock from it
// when it does not answer. The new owner starts the game, which reads the store afresh.
window.qsOwner = (function () {
  'use strict';
  var name = 'quickstep-progress';
  var locks = navigator.locks;
  var channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel(name) : null;
  var release = null;   // lets go of the lock held (resolves the promise the lock callback returned)
  var onLost = null;    // called once when this tab stops owning: (letGo) => Promise, letGo true when asked
  var lost = false;
  var handOverWait = 3000;

  function hold() {
    return new Promise(function (resolve) { release = resolve; });
  }

  function stopOwning(asked) {
    if (lost || !release) return Promise.resolve();
    lost = true;
    var done = onLost ? Promise.resolve(onLost(asked)).catch(function () {}) : Promise.resolve();
    return done.then(function () { if (release) release(); release = null; });
  }

  if (channel) {
    channel.onmessage = function (e) {
      if (e.data === 'let-go' && release) stopOwning(true);
    };
  }

  function granted(then) {
    return function (lock) {
      if (!lock) return undefined;
      var held = hold();
      then();
      return held;
    };
  }

  // A lock taken from this tab (by a tab that stopped waiting) ends this tab's ownership too.
  function watch(request) {
    request.catch(function () { stopOwning(false); });
  }

  return {
    // onOwned when this tab may run the game; onElsewhere when another tab runs it.
    claim: function (onOwned, onElsewhere) {
      if (!locks) {
        onOwned();  // a browser without Web Locks: nothing to coordinate with
        return;
      }
      watch(locks.request(name, { ifAvailable: true }, function (lock) {
        if (!lock) {
          onElsewhere();
          return undefined;
        }
        return granted(onOwned)(lock);
      }));
    },

    // The player chose to play in this tab: the owner stores its progress and lets go; onOwned once the lock
    // is this tab's.
    takeOver: function (onOwned) {
      if (!locks) {
        onOwned();
        return;
      }
      var mine = false;
      var waiting = new AbortController();
      watch(locks.request(name, { signal: waiting.signal }, function (lock) {
        mine = true;
        return granted(onOwned)(lock);
      }).catch(function (e) {
        if (e && e.name === 'AbortError' && !mine) return;  // given up for the steal below
        throw e;
      }));
      if (channel) channel.postMessage('let-go');
      setTimeout(function () {
        if (mine) return;
        // The owner did not answer (frozen, or busy for that long): the lock is taken from it.
        waiting.abort();
        watch(locks.request(name, { steal: true }, function (lock) {
          mine = true;
          return granted(onOwned)(lock);
        }));
      }, channel ? handOverWait : 0);
    },

    // handler(asked): this tab no longer owns the progress; asked is true when the other tab asked politely
    // (there is time to store the last changes: return a promise for it), false when the lock was taken.
    onLost: function (handler) { onLost = handler; },
    owns: function () { return !!release && !lost; }
  };
})();
