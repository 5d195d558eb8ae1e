// The call client: bridge.invoke(name, payload, options) sends one call to the shell and
// returns a promise. It POSTs to the call address; once a request fails it posts every further
// call of this document through the shim instead. Until the dispatcher exists calls wait,
// retried every 50 ms.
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

  function attempt(name, payload, resolve, reject) {
    if (typeof window.__QUIVO_DISPATCH__ !== 'function' || typeof bridge.registerCall !== 'function') {
      setTimeout(function () { attempt(name, payload, resolve, reject); }, 50);
      return;
    }
    send(name, payload, bridge.registerCall(resolve, reject));
  }

  Object.defineProperty(bridge, 'invoke', {
    value: function (name, payload, options) {
      void options;
      return new Promise(function (resolve, reject) { attempt(String(name), payload, resolve, reject); });
    },
    enumerable: true
  });
})();
