#!/usr/bin/env python3
"""A stand-in library service on 127.0.0.1 for the start-up benchmark: answers the
configuration request at once (without a base address, so the built-in one stays)
and every other request with 404."""
import http.server
import json
import sys


class Handler(http.server.BaseHTTPRequestHandler):
    def _answer(self, status, body):
        data = json.dumps(body).encode()
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def do_POST(self):
        length = int(self.headers.get("Content-Length", 0))
        self.rfile.read(length)
        if self.path.endswith("/configs"):
            self._answer(200, {"success": True, "data": {"values": {}, "ttl_seconds": 0, "cacheable": False}})
        else:
            self._answer(404, {"message": "not here"})

    def do_GET(self):
        self._answer(404, {"message": "not here"})

    def log_message(self, *args):
        pass


if __name__ == "__main__":
    port = int(sys.argv[1])
    http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler).serve_forever()
