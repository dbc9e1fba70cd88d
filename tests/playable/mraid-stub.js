// A test double of an ad host's mraid.js: the MRAID calls a playable ad makes, recorded with their time, and
// the host's events (ready, viewableChange, audioVolumeChange) fired when the test says. The page that serves
// the ad puts it before the ad's own markup, as a host injects its mraid.js.
(function () {
  var listeners = {};
  var state = 'loading';
  var viewable = false;
  var calls = [];
  function record(name, args) { calls.push({ name: name, args: Array.prototype.slice.call(args), t: performance.now() }); }
  function fire(event) {
    var args = Array.prototype.slice.call(arguments, 1);
    (listeners[event] || []).slice().forEach(function (listener) { listener.apply(null, args); });
  }
  window.mraid = {
    getVersion: function () { record('getVersion', arguments); return '3.0'; },
    getState: function () { record('getState', arguments); return state; },
    isViewable: function () { record('isViewable', arguments); return viewable; },
    getPlacementType: function () { record('getPlacementType', arguments); return 'interstitial'; },
    addEventListener: function (event, listener) {
      record('addEventListener', [event]);
      (listeners[event] = listeners[event] || []).push(listener);
    },
    removeEventListener: function (event, listener) {
      record('removeEventListener', [event]);
      listeners[event] = (listeners[event] || []).filter(function (l) { return l !== listener; });
    },
    open: function (url) { record('open', arguments); },
    close: function () { record('close', arguments); },
    expand: function () { record('expand', arguments); },
    useCustomClose: function () { record('useCustomClose', arguments); },
  };
  window.mraidHost = {
    calls: calls,
    ready: function (isViewable) {
      state = 'default';
      viewable = !!isViewable;
      fire('ready');
      fire('stateChange', state);
    },
    setViewable: function (on) {
      viewable = !!on;
      fire('viewableChange', viewable);
    },
    setVolume: function (percent) { fire('audioVolumeChange', percent); },
  };
  // The usual host: ready, with the ad on screen, as soon as the ad's markup is in.
  if (window.mraidHostReadyOnLoad) {
    document.addEventListener('DOMContentLoaded', function () { window.mraidHost.ready(true); });
  }
})();
