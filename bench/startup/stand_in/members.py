"""The memberships screen: requests, members and past memberships of Central Library
(and East Wing), 25 a page, by tab and searched by name, e-mail or phone. A request
approved or rejected, or a member made inactive or active again, moves to its new tab."""
import datetime
import threading

LOCK = threading.Lock()

NAMES = ["Ayesha Khan", "Bilal Ahmed", "Sana Malik", "Usman Tariq", "Hina Farooq", "Zara Ali", "Kamran Shah",
         "Nadia Hussain", "Omar Siddiqui", "Fatima Noor", "Hamza Iqbal", "Mariam Aslam"]
LIBRARIES = [{"id": 7, "name": "Central Library"}, {"id": 8, "name": "East Wing"}]
PLANS = [({"id": 1, "name": "Monthly", "borrowing_limit": 2}, 500),
         ({"id": 2, "name": "Annual", "borrowing_limit": 4}, 4500.5),
         ({"id": 3, "name": "Student", "borrowing_limit": 1}, 0)]
STATUS_OF_TAB = {"pending": ["pending"], "active": ["approved"], "history": ["rejected", "expired", "cancelled"]}


def when(days):
    moment = datetime.datetime.now(datetime.timezone.utc) + datetime.timedelta(days=days)
    return moment.replace(microsecond=0).isoformat().replace("+00:00", "Z")


def seed():
    records = {}
    statuses = ["pending"] * 6 + ["approved"] * 4 + ["expired", "rejected", "cancelled"]
    for n, status in enumerate(statuses):
        plan, amount = PLANS[n % len(PLANS)]
        name = NAMES[n % len(NAMES)]
        record = {
            "id": 300 + n,
            "status": status,
            "member": {"id": 50 + n, "name": name, "email": name.split()[0].lower() + "@example.org",
                       "phone": "+92 300 55501%02d" % n},
            "library": LIBRARIES[n % 2],
            "plan": plan,
            "amount": amount,
            "currency": "PKR" if amount else None,
            "payment_method": "JazzCash" if amount else None,
            "submitted_at": when(-n),
            "active_loans_count": n % 3,
        }
        if status == "pending" and amount and n % 2 == 0:
            record["payment_proof_url"] = "http://127.0.0.1:1/receipt-%d.jpg" % n
        if status != "pending":
            record["membership_number"] = "M-%04d" % (1100 + n)
            record["approved_at"] = when(-60 - n)
            record["expires_at"] = when(10 * (n - 8))
        if status == "rejected":
            record["notes"] = "The receipt could not be read."
        if status == "cancelled":
            record["notes"] = "Moved to another city."
        records[record["id"]] = record
    return records


RECORDS = seed()


def flags(record):
    record["can_deactivate"] = record["status"] == "approved"
    record["can_reactivate"] = record["status"] in ("cancelled", "expired")
    return record


def memberships(request):
    tab = request.query.get("tab", "pending")
    search = request.query.get("search", "").strip().lower()
    library = request.query.get("library_id")
    with LOCK:
        records = [flags(dict(r)) for r in RECORDS.values()]
    if library:
        records = [r for r in records if str(r["library"]["id"]) == library]
    stats = {name: sum(1 for r in records if r["status"] in statuses) for name, statuses in STATUS_OF_TAB.items()}
    items = [r for r in records if r["status"] in STATUS_OF_TAB.get(tab, ["pending"]) and
             (not search or search in " ".join([r["member"]["name"], r["member"]["email"], r["member"]["phone"]]).lower())]
    page = int(request.query.get("page", "1") or 1)
    per_page = int(request.query.get("per_page", "25") or 25)
    last = max(1, (len(items) + per_page - 1) // per_page)
    return 200, {"success": True, "data": items[(page - 1) * per_page:page * per_page],
                 "meta": {"pagination": {"current_page": page, "last_page": last, "per_page": per_page,
                                         "total": len(items)}, "stats": stats}}


def change(request):
    membership_id = int(request.match.group(1))
    action = request.match.group(2)
    with LOCK:
        record = RECORDS.get(membership_id)
        if record is None:
            return 404, {"message": "Not found."}
        allowed = {"approve": ["pending"], "reject": ["pending"], "deactivate": ["approved"],
                   "reactivate": ["cancelled", "expired"]}[action]
        if record["status"] not in allowed:
            return 422, {"message": "The given data was invalid.",
                         "errors": {"subscription": ["This membership cannot be changed that way."]}}
        record["status"] = {"approve": "approved", "reject": "rejected", "deactivate": "cancelled",
                            "reactivate": "approved"}[action]
        if action in ("approve", "reactivate"):
            record["approved_at"] = when(0)
            record["expires_at"] = when(30)
            record.setdefault("membership_number", "M-%04d" % (1100 + membership_id))
        notes = (request.json().get("notes") or "").strip()
        if action in ("reject", "deactivate"):
            record["notes"] = notes or None
        return 200, {"success": True, "data": flags(dict(record))}


ROUTES = [
    ("GET", r"owner/memberships", memberships),
    ("POST", r"owner/memberships/(\d+)/(approve|reject|deactivate|reactivate)", change),
]
