#!/usr/bin/python3
"""A time-stamping server for the signing test: RFC 3161 over HTTP on 127.0.0.1, each request
answered by `openssl ts -reply` with the test's throw-away authority. It listens on a port the
system picks, writes that port to <port file>, logs each stamp to standard output and stops by
itself after <lifetime> seconds.
Usage: timestamp_responder.py <openssl ts config> <port file> <lifetime seconds>"""
import http.server
import subprocess
import sys
import tempfile
import time
from pathlib import Path

QUERY_TYPE = "application/timestamp-query"
REPLY_TYPE = "application/timestamp-reply"
LARGEST_QUERY = 64 * 1024


class Stamper(http.server.BaseHTTPRequestHandler):
    config = ""

    def do_POST(self):
        length = int(self.headers.get("Content-Length") or 0)
        if self.headers.get("Content-Type") != QUERY_TYPE or not 0 < length <= LARGEST_QUERY:
            self.send_error(400, "expected an RFC 3161 time-stamp query")
            return
        query = self.rfile.read(length)
        with tempfile.TemporaryDirectory() as work:
            query_file, reply_file = Path(work, "query.tsq"), Path(work, "reply.tsr")
            query_file.write_bytes(query)
            made = subprocess.run(
                ["openssl", "ts", "-reply", "-config", self.config,
                 "-queryfile", str(query_file), "-out", str(reply_file)],
                capture_output=True, timeout=30, check=False)
            if made.returncode != 0:
                print("responder: openssl ts failed:", made.stderr.decode(errors="replace"),
                      flush=True)
                self.send_error(500, "no time stamp made")
                return
            reply = reply_file.read_bytes()
        self.send_response(200)
        self.send_header("Content-Type", REPLY_TYPE)
        self.send_header("Content-Length", str(len(reply)))
        self.end_headers()
        self.wfile.write(reply)
        print(f"responder: stamped a {length}-byte query", flush=True)

    def log_message(self, format, *args):  # noqa: A002 - the base class's name
        pass


def main():
    config, port_file, lifetime = sys.argv[1], Path(sys.argv[2]), float(sys.argv[3])
    Stamper.config = config
    server = http.server.HTTPServer(("127.0.0.1", 0), Stamper)
    server.timeout = 0.5
    partial = port_file.with_name(port_file.name + ".partial")
    partial.write_text(str(server.server_address[1]))
    partial.replace(port_file)
    deadline = time.monotonic() + lifetime
    while time.monotonic() < deadline:
        server.handle_request()
    server.server_close()


if __name__ == "__main__":
    main()
