#!/usr/bin/python3
"""A stand-in for the engine host, for the engine runtime library's own tests: it speaks
protocol.md over the library's connection, plays a page without any browser, and misbehaves on
demand. QUIVO_FAKE_HOST_MODE picks the behaviour:

  page         hello, started, then a page (the default)
  absent       ends without connecting
  silent       connects and says nothing
  wrong-token  says hello with another token
  failed       says hello, then that it failed
  bad-length   sends a message of length 0 as its hello

In `page` mode every message from the library is reported back as a `log` message ("got <type>
<members>"), which the library writes to its log. A posted string names what the page does next:
  crash, exit, window-open, close, frame, preflight <url>, caption, bad <kind>
and any other text is posted back as the page's web message.
"""
import base64
import json
import os
import socket
import struct
import sys
import time

# An 8x4 red JPEG.
FRAME = ("/9j/4AAQSkZJRgABAQAAAQABAAD/2wBDAAMCAgMCAgMDAwMEAwMEBQgFBQQEBQoHBwYIDAoMDAsKCwsNDhIQDQ4R"
         "DgsLEBYQERMUFRUVDA8XGBYUGBIUFRT/2wBDAQMEBAUEBQkFBQkUDQsNFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQU"
         "FBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBT/wAARCAAEAAgDAREAAhEBAxEB/8QAFAABAAAAAAAAAAAAAAAAAAAA"
         "CP/EABQQAQAAAAAAAAAAAAAAAAAAAAD/xAAVAQEBAAAAAAAAAAAAAAAAAAAHCf/EABQRAQAAAAAAAAAAAAAAAAAA"
         "AAD/2gAMAwEAAhEDEQA/ADoDFU3/2Q==")

# Malformed messages, by kind: the raw bytes sent.
BAD = {
    "length": struct.pack("<I", 0),
    "huge": struct.pack("<I", 0x7FFFFFFF),
    "json": struct.pack("<I", 5) + b"{nope",
    "array": struct.pack("<I", 2) + b"[]",
    "type": struct.pack("<I", 16) + b'{"type":"dance"}',
    "member": None,  # a frame whose number is text
}


class Connection:
    def __init__(self, port):
        self.socket = socket.create_connection(("127.0.0.1", port))

    def send(self, message):
        data = json.dumps(message).encode()
        self.socket.sendall(struct.pack("<I", len(data)) + data)

    def raw(self, data):
        self.socket.sendall(data)

    def read(self):
        head = self._exactly(4)
        (size,) = struct.unpack("<I", head)
        return json.loads(self._exactly(size))

    def _exactly(self, size):
        data = b""
        while len(data) < size:
            chunk = self.socket.recv(size - len(data))
            if not chunk:
                raise EOFError()
            data += chunk
        return data

    def log(self, text):
        self.send({"type": "log", "text": text})


def play_page(connection):
    filters = []
    url = "about:blank"
    navigation = 0
    request = 0
    decisions = {}
    frame = 0

    def matches(address):
        import fnmatch
        return any(fnmatch.fnmatchcase(address, pattern) for pattern in filters)

    def wait_for(kind, key):
        # Other messages meanwhile are reported and handled later as they come.
        while True:
            message = connection.read()
            if message["type"] == kind and message.get("request") == key:
                return message
            pending.append(message)

    def resource(view, address, method, headers, body, context):
        nonlocal request
        request += 1
        key = "q%d" % request
        connection.send({"type": "resource-request", "view": view, "request": key, "url": address,
                         "method": method, "headers": headers,
                         "body": base64.b64encode(body).decode() if body is not None else None,
                         "context": context, "sourceKind": 1})
        while True:
            message = connection.read()
            if message.get("request") == key and message["type"] in ("resource-response",
                                                                     "resource-continue"):
                if message["type"] == "resource-continue":
                    connection.log("resource %s %s continue" % (method, address))
                else:
                    got = base64.b64decode(message["body"]).decode() if message["body"] else ""
                    connection.log("resource %s %s status=%d reason=%s body=%s" % (
                        method, address, message["status"], message["reason"], got))
                return message
            pending.append(message)

    def navigate(view, address):
        nonlocal url, navigation, request
        navigation += 1
        request += 1
        key = "r%d" % request
        connection.send({"type": "navigation-starting", "view": view, "request": key,
                         "navigation": "n%d" % navigation, "url": address,
                         "userInitiated": False, "redirect": False})
        decision = wait_for("navigation-decision", key)
        if decision["cancel"]:
            connection.log("navigation cancelled " + address)
            connection.send({"type": "navigation-completed", "view": view,
                             "navigation": "n%d" % navigation, "success": False,
                             "webErrorStatus": 14})
            return
        if matches(address):
            resource(view, address, "GET", [["Accept", "text/html"]], None, 0)
        url = address
        connection.send({"type": "content-loading", "view": view, "navigation": "n%d" % navigation,
                         "url": address})
        connection.send({"type": "navigation-completed", "view": view,
                         "navigation": "n%d" % navigation, "success": True, "webErrorStatus": 0})

    pending = []
    while True:
        message = pending.pop(0) if pending else connection.read()
        kind = message["type"]
        view = message.get("view")
        members = {k: v for k, v in message.items() if k not in ("type", "source")}
        connection.log("got %s %s" % (kind, json.dumps(members, sort_keys=True)))
        if kind == "filters":
            filters = message["patterns"]
        elif kind == "create-view":
            connection.send({"type": "view-created", "view": view})
        elif kind == "navigate":
            navigate(view, message["url"])
        elif kind == "execute-script":
            connection.send({"type": "script-result", "view": view, "call": message["call"],
                             "json": json.dumps("ran " + message["source"])})
        elif kind == "mouse" and message["kind"] == "down" and message["y"] < 20:
            connection.send({"type": "caption-press", "view": view, "x": message["x"],
                             "y": message["y"], "clickCount": message["clickCount"]})
        elif kind == "post-message":
            text = message["text"]
            words = text.split(" ")
            if text == "crash":
                connection.send({"type": "renderer-exited", "view": view})
            elif text == "exit":
                connection.send({"type": "browser-exited"})
                return
            elif text == "window-open":
                connection.send({"type": "new-window", "view": view, "request": "w1",
                                 "url": "https://example.test/"})
            elif text == "close":
                connection.send({"type": "close-requested", "view": view})
            elif text == "frame":
                frame += 1
                connection.send({"type": "frame", "view": view, "frame": frame, "width": 8,
                                 "height": 4, "jpeg": FRAME})
            elif words[0] == "preflight":
                origin = [["Origin", "https://remote.test"]]
                resource(view, words[1], "OPTIONS", origin + [
                    ["Access-Control-Request-Method", "POST"],
                    ["Access-Control-Request-Headers", "quivo-key"]], None, 7)
                resource(view, words[1], "POST", origin + [["quivo-key", "k"]],
                         b"the body", 7)
            elif words[0] == "bad":
                data = BAD[words[1]]
                if data is None:
                    connection.send({"type": "frame", "view": view, "frame": "one", "width": 8,
                                     "height": 4, "jpeg": FRAME})
                else:
                    connection.raw(data)
            else:
                connection.send({"type": "web-message", "view": view, "source": url,
                                 "json": text if message["asJson"] else json.dumps(text)})


def main():
    mode = os.environ.get("QUIVO_FAKE_HOST_MODE", "page")
    if mode == "absent":
        return
    connection = Connection(int(os.environ["QUIVO_ENGINE_PORT"]))
    token = os.environ["QUIVO_ENGINE_TOKEN"]
    if mode == "bad-length":
        connection.raw(struct.pack("<I", 0))
        time.sleep(5)
        return
    if mode == "silent":
        time.sleep(30)
        return
    connection.send({"type": "hello", "protocol": 1,
                     "token": "0" * 32 if mode == "wrong-token" else token})
    start = connection.read()
    if mode == "failed":
        connection.send({"type": "failed", "reason": "no Chromium found"})
        return
    connection.log("got start " + json.dumps(start["arguments"]) + " " + start["userDataFolder"])
    connection.send({"type": "started", "browserVersion": "156.0.7000.0"})
    try:
        play_page(connection)
    except (EOFError, ConnectionError):
        pass


if __name__ == "__main__":
    try:
        sys.exit(main())
    except (EOFError, ConnectionError):
        pass  # the library closed the connection: the host ends with it
