"""The Books and Loans lists: 60 copies and 40 loans of Central Library, 25 a page,
filtered by status and searched by title or member; a loan taken back by its id
leaves the list of loans out."""
import threading

LOCK = threading.Lock()

TITLES = [
    ("Dune", "Frank Herbert"), ("The Reluctant Fundamentalist", "Mohsin Hamid"), ("Aag ka Darya", "Qurratulain Hyder"),
    ("Basti", "Intizar Husain"), ("Train to Pakistan", "Khushwant Singh"), ("Ice Candy Man", "Bapsi Sidhwa"),
    ("Home Fire", "Kamila Shamsie"), ("Moth Smoke", "Mohsin Hamid"), ("Udaas Naslain", "Abdullah Hussain"),
    ("Raja Gidh", "Bano Qudsia"),
]
MEMBERS = [{"id": 5, "name": "Bilal Ahmed"}, {"id": 6, "name": "Sana Malik"}, {"id": 7, "name": "Usman Tariq"}]
STATUSES = ["available", "available", "on_loan", "overdue", "available", "lost"]
LOAN_STATES = ["active", "overdue", "return_requested", "active", "returned"]
RETURNED = set()


def copy(n):
    title, author = TITLES[n % len(TITLES)]
    status = STATUSES[n % len(STATUSES)]
    on_loan = status in ("on_loan", "overdue")
    return {
        "id": 100 + n,
        "barcode": "ZRV-%06d" % (100 + n),
        "status": status,
        "status_label": status.replace("_", " ").capitalize(),
        "condition": "Good",
        "title": {"title": "%s (%d)" % (title, n + 1), "authors": [author]},
        "library": {"id": 7, "name": "Central Library"},
        "room": {"id": 3, "name": "Reading room"},
        "shelf": {"id": 12, "name": "A-%d" % (n % 9 + 1)},
        "active_loan": {"borrower": MEMBERS[n % 3], "issued_at": "2024-06-26T10:00:00Z",
                        "due_at": "2024-07-10T10:00:00Z", "is_overdue": status == "overdue"} if on_loan else None,
        "can_issue": status == "available",
        "can_return": on_loan,
    }


def loan(n):
    title, author = TITLES[n % len(TITLES)]
    state = LOAN_STATES[n % len(LOAN_STATES)]
    record = {
        "id": 500 + n,
        "state": state,
        "issued_at": "2024-06-26T10:00:00Z",
        "due_at": "2024-07-10T10:00:00Z",
        "is_overdue": state == "overdue",
        "days_overdue": 3 if state == "overdue" else 0,
        "borrower": MEMBERS[n % 3],
        "copy": {"id": 100 + n, "title": "%s (%d)" % (title, n + 1), "authors": [author],
                 "library": {"id": 7, "name": "Central Library"}, "shelf": {"id": 12, "name": "A-3"}},
    }
    if state == "return_requested":
        record["return_requested_at"] = "2024-07-05T10:00:00Z"
    if state == "returned":
        record["returned_at"] = "2024-07-08T10:00:00Z"
    return record


def page_of(items, query, stats=None):
    page = int(query.get("page", "1") or 1)
    per_page = int(query.get("per_page", "25") or 25)
    last = max(1, (len(items) + per_page - 1) // per_page)
    meta = {"pagination": {"current_page": page, "last_page": last, "per_page": per_page, "total": len(items)}}
    if stats is not None:
        meta["stats"] = stats
    return {"success": True, "data": items[(page - 1) * per_page:page * per_page], "meta": meta}


def matches(text, query):
    search = query.get("search", "").strip().lower()
    return not search or search in text.lower()


def copies(request):
    status = request.query.get("status")
    items = [copy(n) for n in range(60)]
    items = [c for c in items if (not status or c["status"] == status) and
             matches(c["title"]["title"] + " " + c["barcode"], request.query)]
    return 200, page_of(items, request.query)


def loans(request):
    with LOCK:
        all_loans = [loan(n) for n in range(40) if 500 + n not in RETURNED]
    stats = {}
    for record in all_loans:
        stats[record["state"]] = stats.get(record["state"], 0) + 1
    state = request.query.get("status", "active")
    items = [l for l in all_loans if l["state"] == state and
             matches(l["copy"]["title"] + " " + l["borrower"]["name"], request.query)]
    return 200, page_of(items, request.query, stats)


def give_back(request):
    loan_id = int(request.match.group(1))
    with LOCK:
        RETURNED.add(loan_id)
    record = copy(loan_id - 500)
    record["status"] = "lost" if request.json().get("condition") == "Lost" else "available"
    record["active_loan"] = None
    record["can_return"] = False
    return 200, {"success": True, "data": {"copy": record}}


ROUTES = [
    ("GET", r"owner/copies", copies),
    ("GET", r"owner/loans", loans),
    ("POST", r"owner/loans/(\d+)/return", give_back),
]
