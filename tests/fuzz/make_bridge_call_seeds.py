#!/usr/bin/env python3
"""Writes the seeds of bridge_call_fuzz into the folder given (scripts/fuzz.sh writes them anew
into its build folder before each run, so none is kept in the repository).

Calls are written as the page's client sends them, so that they pass the shell's head checks
and reach the groups: on HTTP with Origin, quivo-key, the callback numbers, quivo-call (a fresh
id of 1-16 hex digits per call) and quivo-length (the body's bytes); by message as one object
whose members come in the client's order (key, cmd, callback, error, call, raw, payload). A few
seeds break one rule each. The input format is described in bridge_call_fuzz.cpp.

Most seeds stay short, so that a mutation costs little; a few reach the caps (a payload at the
small payload cap, a menu past its 4096 items, a head past its bound), since scripts/fuzz.sh lets
inputs grow to the caps at once. Calls of documents that may not call (remote, framed, keyless)
repeat some of the local calls, so that the boundary is tried with calls that would run.

Run from anywhere: python3 tests/fuzz/make_bridge_call_seeds.py <folder>
"""
import json
import pathlib
import sys
import urllib.parse

KEY = "fuzz-key-0123456789a"  # kKey in bridge_call_fuzz.cpp
LOCAL_PAGE = "http://quivo.localhost/"
LOCAL_ORIGIN = "http://quivo.localhost"

# The first byte of each call: its bits as bridge_call_fuzz.cpp reads them.
MESSAGE = 1
ADD_KEY = 2
TRUE_LENGTH = 4
# Who calls (bits 8 and 16); bits 32 and 64 pick the remote page.
REMOTE = 8
FRAMED = 16
KEYLESS = 24


class Calls:
    """The calls of one input, each with an id of its own."""

    def __init__(self):
        self.parts = []
        self.next_id = 0

    def fresh_id(self):
        self.next_id += 1
        # The client writes 16 digits; shorter ones are valid too.
        return f"{0x5eed0000 + self.next_id:016x}" if self.next_id % 2 else f"{self.next_id:x}"

    def message(self, name, payload=None, raw=False, source=LOCAL_PAGE, call_id=None,
                selector=MESSAGE, key=KEY):
        members = {}
        if key is not None:
            members["key"] = key
        members.update({"cmd": name, "callback": 1, "error": 2,
                        "call": call_id or self.fresh_id(), "raw": raw})
        if payload is not None:
            members["payload"] = payload
        text = json.dumps(members, separators=(",", ":"), ensure_ascii=False)
        self.parts.append(bytes([selector]) + (text + "\n" + source).encode())
        return self

    def http(self, name, body=b"null", method="POST", binary=False, call_id=None,
             origin=LOCAL_ORIGIN, key=KEY, length=None, selector=TRUE_LENGTH, extra=()):
        headers = []
        if origin is not None:
            headers.append(("origin", origin))
        headers += [("content-type", "application/octet-stream" if binary else "application/json"),
                    ("quivo-callback", "1"), ("quivo-error", "2")]
        if key is not None:
            headers.append(("quivo-key", key))
        headers += [("quivo-length", str(len(body) if length is None else length)),
                    ("quivo-call", call_id or self.fresh_id())]
        headers += list(extra)
        head = method + "\n" + urllib.parse.quote(name, safe="") + "\n"
        head += "".join(f"{n}:{v}\n" for n, v in headers) + "\n"
        self.parts.append(bytes([selector]) + head.encode() + body)
        return self

    def raw(self, data):
        self.parts.append(data)
        return self

    def bytes(self):
        return b"\x1e".join(self.parts)


def json_body(value):
    return json.dumps(value, separators=(",", ":")).encode()


def seeds():
    s = {}

    def one_each(prefix, calls):
        # Calls that need nothing made before them go in inputs of their own: every input runs
        # all its calls, so a mutation of one would pay for the others again.
        for index, part in enumerate(calls.parts, 1):
            s[f"{prefix}_{index:02d}"] = Calls().raw(part)

    # HTTP: calls that reach a group, with JSON and raw bodies, and one call per head check.
    one_each("http", Calls()
             .http("event:emit", json_body({"event": "a", "payload": [1, 2]}))
             .http("window:inner_size", json_body({"label": "main"}))
             .http("window:monitor_from_point", json_body({"x": -3, "y": 4.5}))
             .http("app:runtime_version", b"")
             .http("webview:webview_size", json_body({"label": "nope"}))
             .raw(bytes([ADD_KEY]) + b"OPTIONS\nx\n\n")
             .raw(bytes([ADD_KEY]) + b"GET\nwindow%3Atitle\n\n"))
    s["http_image"] = (Calls()
                       .http("image:from_bytes", b"\x89PNG\r\n", binary=True)
                       .http("image:rgba", json_body({"rid": 1})))
    s["http_repeated"] = (Calls()
                          .http("window:title", call_id="7")
                          .http("window:title", call_id="7"))  # the same id: already made
    one_each("http_refused", Calls()
             .http("window:title", origin=None)  # Origin lost on the way
             .http("window:title", key="nope")  # held, never answered
             .http("window:title", b"null", length=9, selector=0)  # body cut
             .http("window:title", call_id="12345678901234567")  # 17 digits
             .http("window:title", length="4x")
             .http("window:title", origin="https://elsewhere.example")
             .http("nothing:here")
             .http("window:title", extra=[("Quivo-Call", "8")]))
    # Messages: each group's operations, a call's resources kept for the next.
    one_each("message", Calls()
             .message("window:available_monitors")
             .message("window:monitor_from_point", {"x": 10, "y": 10})
             .message("window:monitor_from_point", {"x": -10, "y": 10})
             .message("window:inner_size", {})
             .message("window:is_maximized", {"label": "main"})
             .message("window:theme", {"label": "other"})
             .message("window:toggle_maximize")
             .message("window:destroy", {"label": "main"})
             .message("webview:list_webviews")
             .message("webview:webview_position", {"label": "main"})
             .message("app:package_kind")
             .message("event:emit", [1, 2, 255], raw=True)
             .message("image:from_bytes", [137, 80, 78, 71], raw=True)
             .message("image:from_bytes", [1, 300], raw=True))
    s["message_events"] = (Calls()
                           .message("app:register_listener", {"event": "x", "handler": 3})
                           .message("event:listen", {"event": "quivo://menu-picked",
                                                     "handler": 4})
                           .message("event:emit_to", {"event": "e", "target": "main",
                                                      "payload": {"a": [1]}})
                           .message("event:emit", {"event": "x", "payload": None})
                           .message("event:unlisten", {"event": "x", "id": 2})
                           .message("app:remove_listener", {"event": "x", "id": 1}))
    s["message_repeated"] = (Calls()
                             .message("window:title", call_id="a")
                             .message("window:title", call_id="a"))  # already made
    one_each("message_refused", Calls()
             .message("window:title", call_id="xyz")
             .message("window:title", key="nope")
             .message("window:title", source="https://elsewhere.example/")
             .message("window:title", key=None, selector=MESSAGE | ADD_KEY)
             .message("window:nothing"))
    s["image_calls"] = (Calls()
                        .message("image:create_empty", {"width": 2, "height": 1,
                                                        "rgba": [1, 2, 3, 4, 5, 6, 7, 8]})
                        .message("image:rgba", {"rid": 1})
                        .message("image:size", {"rid": 1})
                        .message("image:create_empty", {"width": 2, "height": 2, "rgba": [1]})
                        .message("image:create_empty", {"width": 40000, "height": 1})
                        .message("image:from_bytes", {"bytes": [137, 80]})
                        .message("image:from_path", {"path": "\u0089C:\\icon.png"})
                        .message("resources:close", {"rid": 1})
                        .message("image:size", {"rid": 1}))
    one_each("path", Calls()
             .message("path:resolve_folder", {"folder": "app_log"})
             .message("path:resolve", {"paths": ["relative", "..\\x"]})
             .message("path:join", {"paths": ["\\\\srv\\share", "dir", "..", "f.txt"]})
             .message("path:normalize", {"path": "\\\\?\\UNC\\srv\\share\\a\\..\\.."})
             .message("path:basename", {"path": "C:\\dir\\Report.TXT", "ext": ".txt"})
             .message("path:dirname", {"path": "C:"})
             .message("path:extname", {"path": "archive.tar.gz"})
             .message("path:is_absolute", {"path": "C:relative"}))
    s["menu_build"] = (Calls()
                       .message("menu:create", {"kind": "text", "id": "save", "text": "Save",
                                                "accelerator": "Ctrl+S"})
                       .message("menu:create", {"kind": "check", "id": "wrap", "text": "Wrap",
                                                "checked": True})
                       .message("menu:create", {"kind": "submenu", "id": "file", "text": "File",
                                                "items": [1, 2]})
                       .message("menu:create", {"kind": "menu", "id": "bar", "items": [3]})
                       .message("menu:append", {"rid": 4, "items": [1, 1, 2]})
                       .message("menu:insert", {"rid": 3, "items": [2], "position": 0})
                       .message("menu:append", {"rid": 3, "items": [3]})  # inside itself
                       .message("menu:items", {"rid": 3})
                       .message("menu:item", {"rid": 4, "id": "save"})
                       .message("menu:remove_at", {"rid": 3, "position": 1})
                       .message("menu:set_accelerator", {"rid": 1,
                                                         "accelerator": "Ctrl+Shift+F12"})
                       .message("menu:set_text", {"rid": 1, "text": "Save &As"})
                       .message("menu:set_checked", {"rid": 2, "checked": False})
                       .message("menu:set_as_window_menu", {"rid": 4})
                       .message("menu:set_enabled", {"rid": 1, "enabled": False})
                       .message("menu:popup", {"rid": 4, "x": 1.5, "y": -3})
                       .message("menu:set_as_window_menu", {"rid": None})
                       .message("menu:set_as_help_menu"))
    s["menu_default"] = (Calls()
                         .message("image:create_empty", {"width": 1, "height": 1})
                         .message("menu:create", {"kind": "icon", "id": "i", "text": "Icon",
                                                  "icon": 1})
                         .message("menu:set_icon", {"rid": 2, "icon": 1})
                         .message("menu:set_icon", {"rid": 2})
                         .message("menu:create_default")
                         .message("menu:items", {"rid": 3})
                         .message("menu:append", {"rid": 3, "items": [2]})
                         .message("menu:set_as_window_menu", {"rid": 3}))
    # Few nodes, shared, that would show as more items than a menu may.
    s["menu_shared_items"] = (Calls()
                              .message("menu:create", {"kind": "text", "id": "a", "text": "A"})
                              .message("menu:create", {"kind": "submenu", "id": "s", "text": "S",
                                                       "items": [1] * 60})
                              .message("menu:create", {"kind": "menu", "id": "bar",
                                                       "items": [2] * 60})
                              .message("menu:set_as_window_menu", {"rid": 3})
                              .message("menu:append", {"rid": 2, "items": [1] * 10})
                              .message("menu:popup", {"rid": 3}))
    # Submenus nested deeper than a menu may show.
    deep = Calls().message("menu:create", {"kind": "text", "id": "a", "text": "A"})
    for level in range(1, 18):
        deep.message("menu:create", {"kind": "submenu", "id": "d", "text": "D", "items": [level]})
    s["menu_deep"] = deep.message("menu:create", {"kind": "menu", "items": [17]}).message(
        "menu:popup", {"rid": 17})
    # The boundary: calls that run for the local page, made by documents that may not call.
    for kind, prefix in ((REMOTE, "remote"), (FRAMED, "framed"), (KEYLESS, "keyless")):
        one_each(prefix, Calls()
                 .http("event:emit", json_body({"event": "a", "payload": [1, 2]}),
                       selector=TRUE_LENGTH | kind)
                 .http("window:title", selector=TRUE_LENGTH | kind | 32)
                 .message("menu:create", {"kind": "text", "id": "a", "text": "A"},
                          selector=MESSAGE | kind)
                 .message("event:listen", {"event": "x", "handler": 1},
                          selector=MESSAGE | kind | 64))
    # A local menu, then a remote page that tries to use it.
    s["remote_after_local"] = (Calls()
                               .message("menu:create", {"kind": "text", "id": "a", "text": "A"})
                               .message("menu:popup", {"rid": 1}, selector=MESSAGE | REMOTE)
                               .http("menu:popup", json_body({"rid": 1}),
                                     selector=TRUE_LENGTH | FRAMED))
    # At the caps: a payload of exactly the small payload cap (one byte more is refused unread),
    # a menu past its items, a posted head past its bound.
    small_cap = 256 * 1024
    label = "m" * (small_cap - len('{"label":""}'))
    s["cap_small_payload"] = Calls().http("window:title", json_body({"label": label}))
    s["cap_menu_items"] = (Calls()
                           .message("menu:create", {"kind": "text", "id": "a", "text": "A"})
                           .message("menu:create", {"kind": "menu", "items": [1] * 4100}))
    s["cap_posted_head"] = Calls().message("x" * 5000, {"event": "a"})
    return {name: calls.bytes() for name, calls in s.items()}


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_bridge_call_seeds.py <folder>")
    folder = pathlib.Path(sys.argv[1])
    folder.mkdir(parents=True, exist_ok=True)
    for old in folder.iterdir():
        old.unlink()
    for name, data in seeds().items():
        (folder / name).write_bytes(data)


if __name__ == "__main__":
    main()
