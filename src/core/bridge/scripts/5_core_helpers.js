// The core helpers: the bridge's mode, the registry of callbacks keyed by random 32-bit numbers,
// the answer dispatcher the shell settles calls through, the event dispatcher it delivers
// events through, and listen() for pages. The built-ins it uses are taken when it runs, so a page
// that replaces them later cannot reach the registry or the answers that pass through it.
(function () {
  'use strict';
  var bridge = window.__QUIVO__;
  if (!bridge || bridge.registerCall) return;
  var uncurry = Function.prototype.bind.bind(Function.prototype.call);
  var has = uncurry(Map.prototype.has);
  var get = uncurry(Map.prototype.get);
  var set = uncurry(Map.prototype.set);
  var remove = uncurry(Map.prototype['delete']);
  var size = uncurry(Object.getOwnPropertyDescriptor(Map.prototype, 'size').get);
  var then = uncurry(Promise.prototype.then);
  var random = uncurry(Crypto.prototype.getRandomValues);
  var crypto = window.crypto;
  var Numbers = Uint32Array;
  var Bytes = Uint8Array;
  var fromBase64 = typeof Uint8Array.fromBase64 === 'function' ? Uint8Array.fromBase64.bind(Uint8Array) : null;
  var atob = window.atob.bind(window);
  var charCode = uncurry(String.prototype.charCodeAt);
  var isArray = Array.isArray;
  var callbacks = new Map();

  function newId() {
    var number = new Numbers(1);
    do { random(crypto, number); } while (has(callbacks, number[0]));
    return number[0];
  }
  function register(callback, once) {
    var id = newId();
    set(callbacks, id, { callback: callback, once: once });
    return id;
  }
  // One call: two one-shot numbers, both gone as soon as either is used.
  function registerCall(resolve, reject) {
    var ids = [];
    function settleWith(callback) {
      return function (value) { remove(callbacks, ids[0]); remove(callbacks, ids[1]); callback(value); };
    }
    ids.push(register(settleWith(resolve), true));
    ids.push(register(settleWith(reject), true));
    return ids;
  }
  // Bytes come by message as base64 ("base64" as the form) and reach the callback as the
  // ArrayBuffer an HTTP answer gives.
  function bytesOf(text) {
    if (fromBase64) return fromBase64(text).buffer;
    var binary = atob(text);
    var bytes = new Bytes(binary.length);
    for (var at = 0; at < binary.length; at++) bytes[at] = charCode(binary, at);
    return bytes.buffer;
  }
  function dispatch(id, value, form) {
    var entry = get(callbacks, id);
    if (!entry) return;
    if (entry.once) remove(callbacks, id);
    entry.callback(form === 'base64' ? bytesOf(value) : value);
  }
  function deliverOne(handler, event) {
    var entry = get(callbacks, handler);
    if (entry && !entry.once) entry.callback(event);
  }
  // One event for several listeners of this document comes as one delivery: [[handler, id], ...]
  // and {event, payload}. Each handler still gets its own {event, id, payload}; one that throws
  // does not keep the others from theirs, and the first failure is thrown at the end.
  function deliverEvent(handler, event) {
    if (!isArray(handler)) return deliverOne(handler, event);
    var failed = false;
    var failure;
    for (var i = 0; i < handler.length; i++) {
      try {
        deliverOne(handler[i][0], { event: event.event, id: handler[i][1], payload: event.payload });
      } catch (error) {
        if (!failed) { failed = true; failure = error; }
      }
    }
    if (failed) throw failure;
  }
  function listen(event, handler) {
    var id = register(handler, false);
    return then(bridge.invoke('event:listen', { event: event, handler: id }), function (listener) {
      return function () {
        remove(callbacks, id);
        return bridge.invoke('event:unlisten', { event: event, id: listener });
      };
    }, function (failure) { remove(callbacks, id); throw failure; });
  }

  Object.defineProperty(bridge, 'mode', { value: 'direct', enumerable: true });
  Object.defineProperty(bridge, 'registerCall', { value: registerCall });
  Object.defineProperty(bridge, 'transformCallback', {
    value: function (callback, once) { return register(callback, !!once); }
  });
  Object.defineProperty(bridge, 'unregisterCallback', { value: function (id) { remove(callbacks, id); } });
  Object.defineProperty(bridge, 'pendingCallbacks', { value: function () { return size(callbacks); } });
  Object.defineProperty(bridge, 'listen', { value: listen, enumerable: true });
  Object.defineProperty(window, '__QUIVO_DISPATCH__', { value: dispatch, writable: false, configurable: false });
  Object.defineProperty(window, '__QUIVO_EVENT__', { value: deliverEvent, writable: false, configurable: false });
})();
