"""The dashboard, the revenue report and the notifications sent to members.

Figures differ by library and period, so a switch shows on screen: "Central Library"
(id 7) has the larger numbers, any other library id smaller ones, and no library_id
(all libraries) their sum. A notification sent is kept and heads the history."""
import datetime
import threading

LIBRARY_NAMES = {7: "Central Library", 8: "East Wing"}

# Counts per library at 30 days; other periods scale the loans.
LIBRARY_STATS = {
    7: {"rooms": 7, "shelves": 52, "titles": 1840, "copies": 3260, "active_loans": 248, "overdue_loans": 21,
        "pending_returns": 3, "pending_memberships": 5, "members": 764, "librarians": 4},
    8: {"rooms": 5, "shelves": 34, "titles": 1280, "copies": 2220, "active_loans": 164, "overdue_loans": 16,
        "pending_returns": 2, "pending_memberships": 4, "members": 520, "librarians": 2},
}

TITLES = ["The Reluctant Fundamentalist", "Raag Darbari", "Aag ka Darya", "Moth Smoke", "Basti",
          "Udaas Naslein", "Ice Candy Man", "Home Fire", "Train to Pakistan", "Twilight in Delhi"]


def library_of(req):
    text = req.query.get("library_id")
    return int(text) if text and text.isdigit() else None


def libraries_in(library_id):
    if library_id is None:
        return sorted(LIBRARY_STATS)
    return [library_id] if library_id in LIBRARY_STATS else []


def trend(period, scale):
    """Daily points for 7 days, weekly ones otherwise, ending this week."""
    today = datetime.date.today()
    weekly = period > 30
    count = 13 if weekly else period
    step = 7 if weekly else 1
    start = today - datetime.timedelta(days=step * (count - 1))
    points = []
    for i in range(count):
        day = start + datetime.timedelta(days=step * i)
        issued = (4 + (i * 7) % 11) * (3 if weekly else 1)
        returned = (3 + (i * 5) % 9) * (3 if weekly else 1)
        points.append({"start": day.isoformat(), "issued": issued * scale, "returned": returned * scale})
    return points, weekly


def dashboard(req):
    library_id = library_of(req)
    period = int(req.query.get("period", "30"))
    if period not in (7, 30, 90):
        return 422, {"message": "The selected period is invalid.", "errors": {"period": ["The selected period is invalid."]}}
    chosen = libraries_in(library_id)
    if not chosen:
        return 403, {"message": "You do not work at this library."}
    stats = {"libraries": len(chosen)}
    for key in LIBRARY_STATS[7]:
        stats[key] = sum(LIBRARY_STATS[i][key] for i in chosen)
    scale = sum(2 if i == 7 else 1 for i in chosen)
    points, weekly = trend(period, scale)
    rooms = []
    for i in chosen:
        for r in range(LIBRARY_STATS[i]["rooms"]):
            rooms.append({"id": i * 100 + r, "library_id": i, "name": "Room %d" % (r + 1),
                          "library": {"id": i, "name": LIBRARY_NAMES[i]}, "copies": 620 - 70 * r - (i - 7) * 35})
    rooms.sort(key=lambda room: -room["copies"])
    titles = [{"title": t, "loans": (26 - 2 * n) * scale * max(1, period // 30)} for n, t in enumerate(TITLES)]
    insights = {
        "period": period,
        "interval": "week" if weekly else "day",
        "issued": sum(p["issued"] for p in points),
        "returned": sum(p["returned"] for p in points),
        "trend": points,
        "popular_titles": titles,
        "rooms": rooms[:12],
    }
    return 200, {"success": True, "data": {"library_id": library_id, "stats": stats, "insights": insights}}


SOURCE_BASE = {"memberships": 16800.0, "sales": 4250.5, "events": 3000.0, "fines": 975.0}
PERIOD_FACTOR = {"30": 1, "90": 3, "365": 12, "all": 20}


def revenue(req):
    library_id = library_of(req)
    period = req.query.get("period", "30")
    if period not in PERIOD_FACTOR:
        return 422, {"message": "The selected period is invalid."}
    chosen = libraries_in(library_id)
    if not chosen:
        return 403, {"message": "You do not work at this library."}
    share = sum(1.0 if i == 7 else 0.5 for i in chosen)
    factor = PERIOD_FACTOR[period] * share
    totals = {source: round(amount * factor, 2) for source, amount in SOURCE_BASE.items()}
    totals["total"] = round(sum(totals.values()), 2)
    counts = {"memberships": int(28 * factor), "sales": int(17 * factor), "events": int(12 * factor), "fines": int(39 * factor)}
    today = datetime.date.today()
    months = min(12, PERIOD_FACTOR[period] + (1 if period == "30" else 0))
    monthly = []
    for back in range(months - 1, -1, -1):
        year, month = today.year, today.month - back
        while month < 1:
            month += 12
            year -= 1
        wave = 1 + ((month * 7) % 5) / 10
        monthly.append({"month": "%04d-%02d" % (year, month),
                        **{source: round(amount * share * wave, 2) for source, amount in SOURCE_BASE.items()}})
    recent = []
    names = ["Bilal Ahmed", "Sara Khan", "Usman Tariq", "Hina Malik", "Zainab Ali"]
    for n, source in enumerate(["memberships", "sales", "fines", "events", "memberships", "sales"]):
        day = today - datetime.timedelta(days=2 * n)
        recent.append({"source": source, "title": names[n % len(names)],
                       "subtitle": {"memberships": "Yearly membership", "sales": "Aag ka Darya",
                                    "fines": "Late return", "events": "Poetry evening"}[source],
                       "amount": [1500, 850.5, 40.0, 500, 1500, 1200][n], "currency": "PKR",
                       "date": day.isoformat() + "T10:30:00Z"})
    return 200, {"success": True, "data": {
        "currency": "PKR", "totals": totals, "counts": counts,
        "fines_outstanding": round(1240.0 * share, 2), "monthly": monthly, "recent": recent,
        "other_currencies": [],
    }}


SENT_LOCK = threading.Lock()
SENT = [
    {"id": 2, "title": "Library closed on Friday", "body": "The library is closed on Friday for maintenance.",
     "library": {"id": 7, "name": "Central Library"}, "recipients_count": 312, "sent_at": "2026-12-10T09:00:00Z"},
    {"id": 1, "title": "New arrivals", "body": "Forty new titles are on the shelves of the reading room.",
     "library": {"id": 7, "name": "Central Library"}, "recipients_count": 1, "sent_at": "2026-11-28T15:45:00Z"},
]
PER_PAGE = 15


def history(req):
    page = int(req.query.get("page", "1"))
    with SENT_LOCK:
        items = SENT[(page - 1) * PER_PAGE:page * PER_PAGE]
        total = len(SENT)
    last = max(1, (total + PER_PAGE - 1) // PER_PAGE)
    return 200, {"success": True, "data": items,
                 "meta": {"current_page": page, "per_page": PER_PAGE, "last_page": last, "total": total}}


def send(req):
    form = req.json()
    errors = {}
    library_id = form.get("library_id")
    if library_id not in LIBRARY_NAMES:
        errors["library_id"] = ["The selected library id is invalid."]
    title = (form.get("title") or "").strip()
    body = (form.get("body") or "").strip()
    if not title:
        errors["title"] = ["The title field is required."]
    if not body:
        errors["body"] = ["The body field is required."]
    if errors:
        return 422, {"message": next(iter(errors.values()))[0], "errors": errors}
    with SENT_LOCK:
        record = {"id": max(n["id"] for n in SENT) + 1, "title": title, "body": body,
                  "library": {"id": library_id, "name": LIBRARY_NAMES[library_id]},
                  "recipients_count": 312 if library_id == 7 else 2,
                  "sent_at": datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ")}
        SENT.insert(0, record)
    return 201, {"success": True, "message": "Notification sent.", "data": record}


ROUTES = [
    ("GET", r"owner/dashboard", dashboard),
    ("GET", r"owner/revenue", revenue),
    ("GET", r"owner/notifications", history),
    ("POST", r"owner/notifications", send),
]
