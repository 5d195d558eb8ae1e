// The call client: bridge.invoke(name, payload, options) sends one call to the shell and
// returns a promise. It POSTs to the call address with the body's length and the call's id;
// once a request fails, or the shell says the call arrived incomplete, it sends the same call
// (same id: the shell runs an id once) through the shim and posts every further call of this
// document there too. A frame never switches: the host hears only the top-level document's
// posts, so its call rejects instead. Until the dispatcher exists calls wait, retried every
// 50 ms. options.signal (an AbortSignal) lets the page stop waiting: the promise rejects with
// the signal's reason and a later answer is ignored; what the shell does for the call is not
// undone. The built-ins it uses are taken when it runs, before any script of the page.
(function () {
  'use strict';
  var bridge = window.__QUIVO__;
  if (!bridge || bridge.invoke) return;
  var key = "__QUIVO_BRIDGE_KEY__";
  var callAddress = "__QUIVO_CALL_ADDRESS__";
  var uncurry = Function.prototype.bind.bind(Function.prototype.call);
  var bind = uncurry(Function.prototype.bind);
  var getter = function (prototype, name) {
    return uncurry(Object.getOwnPropertyDescriptor(prototype, name).get);
  };
  var stringify = JSON.stringify;
  var create = Object.create;
  var slice = uncurry(Array.prototype.slice);
  var encodeName = encodeURIComponent;
  var toText = String;
  var PromiseType = Promise;
  var then = uncurry(Promise.prototype.then);
  var Bytes = Uint8Array;
  var Buffer = ArrayBuffer;
  var byteLength = getter(Object.getPrototypeOf(Uint8Array.prototype), 'byteLength');
  var hex = uncurry(Number.prototype.toString);
  var textSlice = uncurry(String.prototype.slice);
  var indexOf = uncurry(String.prototype.indexOf);
  var random = bind(window.crypto.getRandomValues, window.crypto);
  var later = bind(window.setTimeout, window);
  var addListener = uncurry(EventTarget.prototype.addEventListener);
  var removeListener = uncurry(EventTarget.prototype.removeEventListener);
  var encoder = new TextEncoder();
  var encode = uncurry(TextEncoder.prototype.encode);
  var fetchCall = window.fetch && bind(window.fetch, window);
  var headersOf = window.Response && getter(Response.prototype, 'headers');
  var header = window.Headers && uncurry(Headers.prototype.get);
  var readJson = window.Response && uncurry(Response.prototype.json);
  var readBytes = window.Response && uncurry(Response.prototype.arrayBuffer);
  var post = window.__QUIVO_POST__;
  var inFrame = window.top !== window;
  var useMessages = !fetchCall;

  function isBytes(payload) {
    return payload instanceof Buffer || payload instanceof Bytes;
  }
  function bytesOf(payload) {
    return payload instanceof Buffer ? new Bytes(payload) : payload;
  }
  function newCallId() {
    var words = new Bytes(8);
    random(words);
    var id = '';
    for (var at = 0; at < 8; at++) id += textSlice('0' + hex(words[at], 16), -2);
    return id;
  }

  // Objects the client hands to built-ins (fetch's options, the posted head) have no prototype:
  // a getter, setter or toJSON a page defines on Object.prototype sees none of them, nor the key.
  function record() {
    return create(null);
  }

  // Key, name, callbacks and id come first: the shell reads no further for a call it refuses.
  function sendMessage(call) {
    var raw = isBytes(call.payload);
    var message = record();
    message.key = key;
    message.cmd = call.name;
    message.callback = call.ids[0];
    message.error = call.ids[1];
    message.call = call.id;
    message.raw = raw;
    message.payload = raw ? slice(bytesOf(call.payload)) : call.payload;
    post(stringify(message));
  }

  function readAnswer(response, ids, settle) {
    var headers = headersOf(response);
    var ok = header(headers, 'quivo-status') === 'ok';
    var type = header(headers, 'content-type') || '';
    var body = indexOf(type, 'application/json') === 0 ? readJson(response) : readBytes(response);
    then(body, function (value) { settle(ok ? ids[0] : ids[1], value); },
         function (failure) { settle(ids[1], toText(failure)); });
  }

  function resend(call, settle) {
    if (inFrame) {
      settle(call.ids[1], 'the call did not reach the shell, and a frame cannot call by message');
      return;
    }
    useMessages = true;
    try {
      sendMessage(call);
    } catch (failure) {
      settle(call.ids[1], 'the call did not reach the shell (' + toText(failure) + ')');
    }
  }

  function send(call) {
    var settle = window.__QUIVO_DISPATCH__;
    if (useMessages) return sendMessage(call);
    var raw = isBytes(call.payload);
    var body = raw ? bytesOf(call.payload)
                   : encode(encoder, stringify(call.payload === undefined ? null : call.payload));
    var headers = record();
    headers['content-type'] = raw ? 'application/octet-stream' : 'application/json';
    headers['quivo-callback'] = toText(call.ids[0]);
    headers['quivo-error'] = toText(call.ids[1]);
    headers['quivo-key'] = key;
    headers['quivo-length'] = toText(byteLength(body));
    headers['quivo-call'] = call.id;
    var init = record();
    init.method = 'POST';
    init.body = body;
    init.headers = headers;
    then(fetchCall(callAddress + encodeName(call.name), init), function (response) {
      // Nothing is returned: a promise returned here would be resolved through its own "then".
      if (header(headersOf(response), 'quivo-status') === 'transport') {
        resend(call, settle);
      } else {
        readAnswer(response, call.ids, settle);
      }
    }, function () { resend(call, settle); });
  }

  // `call.ids` are the call's callback numbers once it is sent; `call.stopped` once the page
  // stopped waiting.
  function attempt(call, resolve, reject) {
    if (call.stopped) return;
    if (typeof window.__QUIVO_DISPATCH__ !== 'function' || typeof bridge.registerCall !== 'function') {
      later(function () { attempt(call, resolve, reject); }, 50);
      return;
    }
    call.ids = bridge.registerCall(resolve, reject);
    send(call);
  }

  Object.defineProperty(bridge, 'invoke', {
    value: function (name, payload, options) {
      var signal = options && options.signal;
      return new PromiseType(function (resolve, reject) {
        var call = { name: toText(name), payload: payload, id: newCallId(), ids: null, stopped: false };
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
          var once = record();
          once.once = true;
          addListener(signal, 'abort', stop, once);
          var settled = function (settle) {
            return function (value) { removeListener(signal, 'abort', stop); settle(value); };
          };
          resolve = settled(resolve);
          reject = settled(reject);
        }
        attempt(call, resolve, reject);
      });
    },
    enumerable: true
  });
})();
