#!/usr/bin/env python3
"""A stand-in library service on 127.0.0.1 for the start-up benchmark and for trying
the program by hand: answers the configuration request at once (without a base
address, so the built-in one stays), signs in the librarian "librarian@example.org"
with the password "password123", and answers every other request with 404."""
import http.server
import json
import sys


LIBRARIAN = {
    "id": 1,
    "name": "Amina Qureshi",
    "email": "librarian@example.org",
    "role": "librarian",
    "staff": {"role": "librarian", "owner_id": 2, "must_change_password": False, "libraries": [], "permissions": {}},
}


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
        self._body = self.rfile.read(length)
        if self.path.endswith("/configs"):
            self._answer(200, {"success": True, "data": {"values": {}, "ttl_seconds": 0, "cacheable": False}})
        elif self.path.endswith("/auth/login"):
            form = json.loads(self._body or b"{}")
            if form.get("email") == LIBRARIAN["email"] and form.get("password") == "password123":
                self._answer(200, {"success": True, "message": "Logged in.", "data": {"token": "demo-token", "user": LIBRARIAN}})
            else:
                self._answer(401, {"message": "These credentials do not match our records."})
        elif self.path.endswith("/auth/logout"):
            self._answer(200, {"success": True})
        else:
            self._answer(404, {"message": "not here"})

    def do_GET(self):
        if self.path.endswith("/auth/me"):
            self._answer(200, {"success": True, "data": LIBRARIAN})
        else:
            self._answer(404, {"message": "not here"})

    def log_message(self, *args):
        pass


if __name__ == "__main__":
    port = int(sys.argv[1])
    http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler).serve_forever()
