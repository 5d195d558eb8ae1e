// The call client: bridge.invoke(name, payload, options) sends one call to the shell and
// returns a promise. It POSTs to the call address; once a request fails it posts every further
// call of this document through the shim instead. Until the dispatcher exists calls wait,
// retried every 50 ms. options.signal (an AbortSignal) lets the page stop waiting: the promise
// rejects with the signal's reason and a later answer is ignored; what the shell does for the
// call is not undone.
(function () {
  'use strict';
  var bridge = window.__QUIVO__;
  if (!bridge || bridge.invoke) return;
  var key = "__QUIVO_BRIDGE_KEY__";
  var callAddress = "__QUIVO_CALL_ADDRESS__";
  var fetchCall = window.fetch && window.fetch.bind(window);
  var post = window.__QUIVO_POST__;
  var useMessages = !fetchCall;

  function isBytes(payload) {
    return payload instanceof ArrayBuffer || payload instanceof Uint8Array;
  }
  function bytesOf(payload) {
    return payload instanceof ArrayBuffer ? new Uint8Array(payload) : payload;
  }

  function sendMessage(name, payload, ids) {
    var raw = isBytes(payload);
    post(JSON.stringify({
      cmd: name,
      callback: ids[0],
      error: ids[1],
      payload: raw ? Array.prototype.slice.call(bytesOf(payload)) : payload,
      raw: raw,
      key: key
    }));
  }

  function readAnswer(response, ids, settle) {
    var ok = response.headers.get('quivo-status') === 'ok';
    var type = response.headers.get('content-type') || '';
    var body = type.indexOf('application/json') === 0 ? response.json() : response.arrayBuffer();
    return body.then(function (value) { settle(ok ? ids[0] : ids[1], value); },
                     function (failure) { settle(ids[1], String(failure)); });
  }

  function send(name, payload, ids) {
    var settle = window.__QUIVO_DISPATCH__;
    if (useMessages) return sendMessage(name, payload, ids);
    var raw = isBytes(payload);
    fetchCall(callAddress + encodeURIComponent(name), {
      method: 'POST',
      body: raw ? bytesOf(payload) : JSON.stringify(payload === undefined ? null : payload),
      headers: {
        'content-type': raw ? 'application/octet-stream' : 'application/json',
        'quivo-callback': String(ids[0]),
        'quivo-error': String(ids[1]),
        'quivo-key': key
      }
    }).then(function (response) { return readAnswer(response, ids, settle); },
            function () {
              useMessages = true;
              try { sendMessage(name, payload, ids); } catch (failure) { settle(ids[1], String(failure)); }
            });
  }

  // `call.ids` are the call's callback numbers once it is sent; `call.stopped` once the page
  // stopped waiting.
  function attempt(name, payload, call, resolve, reject) {
    if (call.stopped) return;
    if (typeof window.__QUIVO_DISPATCH__ !== 'function' || typeof bridge.registerCall !== 'function') {
      setTimeout(function () { attempt(name, payload, call, resolve, reject); }, 50);
      return;
    }
    call.ids = bridge.registerCall(resolve, reject);
    send(name, payload, call.ids);
  }

  Object.defineProperty(bridge, 'invoke', {
    value: function (name, payload, options) {
      var signal = options && options.signal;
      return new Promise(function (resolve, reject) {
        var call = { ids: null, stopped: false };
        if (signal && signal.aborted) {
          reject(signal.reason);
          return;
        }
        if (signal) {
          var stop = function () {
            call.stopped = true;
            if (call.ids) {
              bridge.unregisterCallback(call.ids[0]);
              bridge.unregisterCallback(call.ids[1]);
            }
            reject(signal.reason);
          };
          signal.addEventListener('abort', stop, { once: true });
          var settled = function (settle) {
            return function (value) { signal.removeEventListener('abort', stop); settle(value); };
          };
          resolve = settled(resolve);
          reject = settled(reject);
        }
        attempt(String(name), payload, call, resolve, reject);
      });
    },
    enumerable: true
  });
})();
