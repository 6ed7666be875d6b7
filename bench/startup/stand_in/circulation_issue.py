"""Issuing a copy: the members the issue page finds, and the loan it makes.

A scan of "AB12" finds the copy 42 ("The Reluctant Fundamentalist"), free to issue
until it is issued here (then on loan until its return); other codes keep the
shared copy 41. Members are found by their card number ("MC-1001" is Sara Khan's),
by a search of name, e-mail, phone or card number, or listed all without either."""
import threading

import __main__

LOCK = threading.Lock()
LOAN = {}  # the loan of copy 42 while it is out

MEMBERS = [
    {"member": {"id": 5, "name": "Sara Khan", "email": "sara.khan@example.org", "phone": "+92 300 1234567"},
     "membership_number": "MC-1001", "borrowing_limit": 3, "active_loans_count": 1, "can_borrow": True},
    {"member": {"id": 6, "name": "Ali Raza", "email": "ali.raza@example.org", "phone": "+92 321 7654321"},
     "membership_number": "MC-1002", "borrowing_limit": None, "active_loans_count": 0, "can_borrow": True},
    {"member": {"id": 7, "name": "Zara Ali", "email": "zara@example.org", "phone": ""},
     "membership_number": "MC-1003", "borrowing_limit": 2, "active_loans_count": 2, "can_borrow": False},
]


def copy_42():
    loan = LOAN.get("loan")
    return {
        "id": 42,
        "barcode": "AB12",
        "accession_number": "AC-2304",
        "status": "on_loan" if loan else "available",
        "status_label": "On loan" if loan else "Available",
        "condition": "Good",
        "title": {"title": "The Reluctant Fundamentalist", "authors": ["Mohsin Hamid"], "isbn": "9780151013043"},
        "library": {"id": 7, "name": "Central Library"},
        "room": {"id": 3, "name": "Reading room"},
        "shelf": {"id": 14, "name": "B-2"},
        "active_loan": {"borrower": loan["borrower"], "issued_at": loan["issued_at"], "due_at": loan["due_at"],
                        "is_overdue": False} if loan else None,
        "can_issue": not loan,
        "can_return": bool(loan),
    }


def scan(request):
    code = request.query.get("code", "").strip()
    with LOCK:
        if code.upper() == "AB12":
            return 200, {"success": True, "data": {"copy": copy_42(), "shelf": None}}
    with __main__.COPY_LOCK:
        __main__.COPY_ON_LOAN[0] = True
        return 200, {"success": True, "data": {"copy": __main__.copy_record(), "shelf": None}}


def copy_detail(request):
    with LOCK:
        loans = [LOAN["loan"]] if LOAN.get("loan") else []
        return 200, {"success": True, "data": {"copy": copy_42(), "recent_loans": loans}}


def matches(borrower, text):
    person = borrower["member"]
    fields = [person.get("name"), person.get("email"), person.get("phone"), borrower.get("membership_number")]
    return any(text.lower() in (field or "").lower() for field in fields)


def borrowers(request):
    code = request.query.get("code", "").strip()
    search = request.query.get("search", "").strip()
    if code:
        found = [b for b in MEMBERS if (b["membership_number"] or "").lower() == code.lower()]
    elif search:
        found = [b for b in MEMBERS if matches(b, search)]
    else:
        found = MEMBERS
    return 200, {"success": True, "data": found}


def issue(request):
    body = request.json()
    member = next((b for b in MEMBERS if b["member"]["id"] == body.get("borrower_id")), None)
    with LOCK:
        if body.get("copy_id") != 42 or LOAN.get("loan"):
            return 422, {"message": "This copy can't be issued.", "errors": {"copy_id": ["This copy is not available."]}}
        if member is None:
            return 422, {"message": "Choose a member.", "errors": {"borrower_id": ["No such member."]}}
        due = body.get("due_date") or "2026-12-31"
        LOAN["loan"] = {
            "id": 501,
            "state": "active",
            "issued_at": "2026-12-17T10:00:00+05:00",
            "due_at": due + "T12:00:00+05:00",
            "notes": body.get("notes"),
            "borrower": member["member"],
            "copy": {"id": 42, "title": "The Reluctant Fundamentalist", "authors": ["Mohsin Hamid"]},
        }
        return 200, {"success": True, "message": "Issued.", "data": LOAN["loan"]}


def give_back(request):
    with LOCK:
        LOAN.pop("loan", None)
        return 200, {"success": True, "data": {"copy": copy_42()}}


ROUTES = [
    ("GET", r"owner/scan", scan),
    ("GET", r"owner/copies/42", copy_detail),
    ("GET", r"owner/borrowers", borrowers),
    ("POST", r"owner/loans", issue),
    ("POST", r"owner/copies/42/return", give_back),
]
