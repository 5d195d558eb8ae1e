// The core helpers: the bridge's mode, the registry of callbacks keyed by random 32-bit numbers,
// the answer dispatcher the shell settles calls through, the event dispatcher it delivers
// events through, and listen() for pages.
(function () {
  'use strict';
  var bridge = window.__QUIVO__;
  if (!bridge || bridge.registerCall) return;
  var callbacks = new Map();

  function newId() {
    var number = new Uint32Array(1);
    do { window.crypto.getRandomValues(number); } while (callbacks.has(number[0]));
    return number[0];
  }
  function register(callback, once) {
    var id = newId();
    callbacks.set(id, { callback: callback, once: once });
    return id;
  }
  // One call: two one-shot numbers, both gone as soon as either is used.
  function registerCall(resolve, reject) {
    var ids = [];
    function settleWith(callback) {
      return function (value) { callbacks.delete(ids[0]); callbacks.delete(ids[1]); callback(value); };
    }
    ids.push(register(settleWith(resolve), true));
    ids.push(register(settleWith(reject), true));
    return ids;
  }
  function dispatch(id, value) {
    var entry = callbacks.get(id);
    if (!entry) return;
    if (entry.once) callbacks.delete(id);
    entry.callback(value);
  }
  function deliverEvent(handler, event) {
    var entry = callbacks.get(handler);
    if (entry && !entry.once) entry.callback(event);
  }
  function listen(event, handler) {
    var id = register(handler, false);
    return bridge.invoke('event:listen', { event: event, handler: id }).then(function (listener) {
      return function () {
        callbacks.delete(id);
        return bridge.invoke('event:unlisten', { event: event, id: listener });
      };
    }, function (failure) { callbacks.delete(id); throw failure; });
  }

  Object.defineProperty(bridge, 'mode', { value: 'direct', enumerable: true });
  Object.defineProperty(bridge, 'registerCall', { value: registerCall });
  Object.defineProperty(bridge, 'transformCallback', {
    value: function (callback, once) { return register(callback, !!once); }
  });
  Object.defineProperty(bridge, 'unregisterCallback', { value: function (id) { callbacks.delete(id); } });
  Object.defineProperty(bridge, 'pendingCallbacks', { value: function () { return callbacks.size; } });
  Object.defineProperty(bridge, 'listen', { value: listen, enumerable: true });
  Object.defineProperty(window, '__QUIVO_DISPATCH__', { value: dispatch, writable: false, configurable: false });
  Object.defineProperty(window, '__QUIVO_EVENT__', { value: deliverEvent, writable: false, configurable: false });
})();
