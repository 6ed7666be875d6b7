#!/usr/bin/env python3
"""A stand-in library service on 127.0.0.1 for the start-up benchmark and for trying
the program by hand: answers the configuration request at once (without a base
address, so the built-in one stays), signs in the librarian "librarian@example.org"
with the password "password123", resolves any scanned label to the copy 41 ("Dune",
on loan until it is returned), shows that copy and records its return, and answers
every other request with 404.

With --request-log FILE every request line ("GET /api/v1/auth/me HTTP/1.1") is appended
to FILE, so a check can count the program's requests; a request with a body has it after
the line, on the same line, with the values of its secrets ("password", "token" fields)
left out.

With --with-library the librarian works at "Central Library" (id 7) (with
--two-libraries also at "East Wing", id 8, so the library switches show), and the answers
in stand_in/*.py join in: each module there lists ROUTES as (method, path pattern,
function) rows; the function gets a Request and returns (status, body). Patterns are
matched in full against the path after /api/v1/."""
import glob
import http.server
import importlib
import json
import os
import re
import sys
import threading
import urllib.parse


class Request:
    def __init__(self, method, path, query, body, match):
        self.method = method
        self.path = path
        self.query = query
        self.body = body
        self.match = match

    def json(self):
        return json.loads(self.body or b"{}")


def load_stand_in_routes():
    routes = []
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "stand_in")
    sys.path.insert(0, folder)
    for file in sorted(glob.glob(os.path.join(folder, "*.py"))):
        module = importlib.import_module(os.path.basename(file)[:-3])
        routes.extend((method, re.compile(pattern), answer) for method, pattern, answer in module.ROUTES)
    return routes


STAND_IN_ROUTES = []
REQUEST_LOG = [None]
REQUEST_LOG_LOCK = threading.Lock()


LIBRARIAN = {
    "id": 1,
    "name": "Amina Qureshi",
    "email": "librarian@example.org",
    "role": "librarian",
    "staff": {"role": "librarian", "owner_id": 2, "must_change_password": False, "libraries": [], "permissions": {}},
}


COPY_LOCK = threading.Lock()
COPY_ON_LOAN = [True]


def copy_record():
    on_loan = COPY_ON_LOAN[0]
    return {
        "id": 41,
        "barcode": "AB12",
        "accession_number": "AC-2291",
        "status": "on_loan" if on_loan else "available",
        "status_label": "On loan" if on_loan else "Available",
        "condition": "Good",
        "title": {"title": "Dune", "authors": ["Frank Herbert"], "isbn": "9780441013593"},
        "library": {"id": 7, "name": "Central Library"},
        "room": {"id": 3, "name": "Reading room"},
        "shelf": {"id": 12, "name": "A-3"},
        "active_loan": {"borrower": {"id": 5, "name": "Bilal Ahmed"}, "issued_at": "2024-06-26T10:00:00Z",
                        "due_at": "2024-07-10T10:00:00Z", "is_overdue": False} if on_loan else None,
        "can_issue": not on_loan,
        "can_return": on_loan,
    }


class Handler(http.server.BaseHTTPRequestHandler):
    def _answer(self, status, body):
        data = json.dumps(body).encode()
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def _stand_in(self, method):
        """Answers from stand_in/ when one matches; True when it answered."""
        parts = urllib.parse.urlsplit(self.path)
        path = parts.path.split("/api/v1/", 1)[-1]
        for route_method, pattern, answer in STAND_IN_ROUTES:
            match = pattern.fullmatch(path) if route_method == method else None
            if match:
                query = dict(urllib.parse.parse_qsl(parts.query, keep_blank_values=True))
                status, body = answer(Request(method, path, query, getattr(self, "_body", b""), match))
                self._answer(status, body)
                return True
        return False

    def do_PUT(self):
        self._read_body()
        if not self._stand_in("PUT"):
            self._answer(404, {"message": "not here"})

    def do_DELETE(self):
        self._read_body()
        if not self._stand_in("DELETE"):
            self._answer(404, {"message": "not here"})

    def do_PATCH(self):
        self._read_body()
        if not self._stand_in("PATCH"):
            self._answer(404, {"message": "not here"})

    def _read_body(self):
        length = int(self.headers.get("Content-Length", 0))
        self._body = self.rfile.read(length)

    def do_POST(self):
        self._read_body()
        if self._stand_in("POST"):
            return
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
        elif urllib.parse.urlsplit(self.path).path.endswith("/owner/copies/41/return"):
            with COPY_LOCK:
                COPY_ON_LOAN[0] = False
                self._answer(200, {"success": True, "data": {"copy": copy_record()}})
        else:
            self._answer(404, {"message": "not here"})

    def do_GET(self):
        self._body = b""
        if self._stand_in("GET"):
            return
        path = urllib.parse.urlsplit(self.path).path
        if path.endswith("/auth/me"):
            self._answer(200, {"success": True, "data": LIBRARIAN})
        elif path.endswith("/owner/scan"):
            with COPY_LOCK:
                COPY_ON_LOAN[0] = True
                self._answer(200, {"success": True, "data": {"copy": copy_record(), "shelf": None}})
        elif path.endswith("/owner/copies/41"):
            with COPY_LOCK:
                self._answer(200, {"success": True, "data": {"copy": copy_record(), "recent_loans": []}})
        else:
            self._answer(404, {"message": "not here"})

    def log_message(self, *args):
        if REQUEST_LOG[0] and getattr(self, "requestline", ""):
            body = logged_body(getattr(self, "_body", b""))
            with REQUEST_LOG_LOCK, open(REQUEST_LOG[0], "a", encoding="utf-8") as log:
                log.write(self.requestline + (" " + body if body else "") + "\n")


SECRET_FIELDS = re.compile(r"password|token", re.IGNORECASE)


def logged_body(body):
    """The body for the request log, on one line; a secret's value is never written."""
    if not body:
        return ""
    try:
        value = json.loads(body)
    except ValueError:
        return "(%d bytes, not JSON)" % len(body)

    def hidden(item):
        if isinstance(item, dict):
            return {key: "(hidden)" if SECRET_FIELDS.search(key) else hidden(field) for key, field in item.items()}
        if isinstance(item, list):
            return [hidden(field) for field in item]
        return item

    return json.dumps(hidden(value), ensure_ascii=False, sort_keys=True, separators=(",", ":"))


if __name__ == "__main__":
    port = int(sys.argv[1])
    if "--request-log" in sys.argv[2:]:
        REQUEST_LOG[0] = sys.argv[sys.argv.index("--request-log") + 1]
    if "--with-library" in sys.argv[2:] or "--two-libraries" in sys.argv[2:]:
        LIBRARIAN["staff"]["libraries"] = [{"id": 7, "name": "Central Library"}]
        if "--two-libraries" in sys.argv[2:]:
            LIBRARIAN["staff"]["libraries"].append({"id": 8, "name": "East Wing"})
        STAND_IN_ROUTES.extend(load_stand_in_routes())
    http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler).serve_forever()
