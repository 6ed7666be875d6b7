"""Rooms and racks of the libraries, as the dashboard's rooms card names them (room
ids 700 up at Central Library, 800 up at East Wing): listed, created, renamed, moved
and deleted. A new rack gets a label code. A room or rack that holds books is not
deleted (422, as the service refuses it)."""
import threading

LOCK = threading.Lock()

ROOMS = {}    # room id -> {"id", "library_id", "name", "description"}
SHELVES = {}  # rack id -> {"id", "room_id", "name", "code", "description", "copies_count"}
NEXT = {"room": 900, "shelf": 5000}


def _seed():
    for library, count in ((7, 7), (8, 5)):
        for r in range(count):
            room_id = library * 100 + r
            ROOMS[room_id] = {"id": room_id, "library_id": library, "name": "Room %d" % (r + 1),
                              "description": "Quiet study and the reference collection." if r == 0 else None}
    # Room 1 of Central Library: a full rack, a rack with one book and an empty one.
    for shelf_id, name, code, description, copies in (
            (4001, "A1", "A1-07", "Fiction, A to K", 42),
            (4002, "Poetry", "P-02", "Urdu and Persian verse", 1),
            (4003, "C3", None, None, 0)):
        SHELVES[shelf_id] = {"id": shelf_id, "room_id": 700, "name": name, "code": code,
                             "description": description, "copies_count": copies}
    SHELVES[4010] = {"id": 4010, "room_id": 701, "name": "B1", "code": "B1-01", "description": None, "copies_count": 8}


_seed()


def _room_record(room):
    shelves = [s for s in SHELVES.values() if s["room_id"] == room["id"]]
    return {"id": room["id"], "name": room["name"], "description": room["description"],
            "shelves_count": len(shelves), "copies_count": sum(s["copies_count"] for s in shelves)}


def _text(body, key):
    value = body.get(key)
    return value.strip() if isinstance(value, str) else None


def _named(change):
    """A create or save: the id from the path and the body's name and description,
    refused (422 under "name") without a name."""
    def answer(request):
        body = request.json()
        fields = {"name": _text(body, "name"), "description": _text(body, "description") or None}
        if not fields["name"]:
            return 422, {"message": "The name field is required.", "errors": {"name": ["The name field is required."]}}
        with LOCK:
            return change(int(request.match.group(1)), fields, body)
    return answer


def rooms(request):
    library = int(request.match.group(1))
    with LOCK:
        items = [_room_record(r) for r in sorted(ROOMS.values(), key=lambda r: r["id"]) if r["library_id"] == library]
    return 200, {"success": True, "data": items}


@_named
def add_room(library, fields, body):
    NEXT["room"] += 1
    room = dict(fields, id=NEXT["room"], library_id=library)
    ROOMS[room["id"]] = room
    return 201, {"success": True, "data": _room_record(room)}


@_named
def save_room(room_id, fields, body):
    room = ROOMS.get(room_id)
    if not room:
        return 404, {"message": "Room not found."}
    room.update(fields)
    return 200, {"success": True, "data": _room_record(room)}


def delete_room(request):
    room_id = int(request.match.group(1))
    with LOCK:
        room = ROOMS.get(room_id)
        if not room:
            return 404, {"message": "Room not found."}
        if _room_record(room)["copies_count"] > 0:
            return 422, {"message": "The room still holds books.", "errors": {"room": ["Move its books to another Rack first."]}}
        for shelf_id in [s["id"] for s in SHELVES.values() if s["room_id"] == room_id]:
            del SHELVES[shelf_id]
        del ROOMS[room_id]
    return 200, {"success": True, "message": "Deleted."}


def shelves(request):
    room_id = int(request.match.group(1))
    with LOCK:
        if room_id not in ROOMS:
            return 404, {"message": "Room not found."}
        items = [dict(s) for s in sorted(SHELVES.values(), key=lambda s: s["id"]) if s["room_id"] == room_id]
    return 200, {"success": True, "data": items}


@_named
def add_shelf(room_id, fields, body):
    if room_id not in ROOMS:
        return 404, {"message": "Room not found."}
    NEXT["shelf"] += 1
    shelf = dict(fields, id=NEXT["shelf"], room_id=room_id, copies_count=0,
                 code="R%d-%02d" % (room_id, NEXT["shelf"] % 100))
    SHELVES[shelf["id"]] = shelf
    return 201, {"success": True, "data": dict(shelf)}


@_named
def save_shelf(shelf_id, fields, body):
    shelf = SHELVES.get(shelf_id)
    if not shelf:
        return 404, {"message": "Rack not found."}
    target = body.get("room_id")
    if target is not None:
        here = ROOMS[shelf["room_id"]]["library_id"]
        if target not in ROOMS or ROOMS[target]["library_id"] != here:
            return 422, {"message": "Invalid room.", "errors": {"room_id": ["Pick a room of this library."]}}
        shelf["room_id"] = target
    shelf.update(fields)
    return 200, {"success": True, "data": dict(shelf)}


def delete_shelf(request):
    shelf_id = int(request.match.group(1))
    with LOCK:
        shelf = SHELVES.get(shelf_id)
        if not shelf:
            return 404, {"message": "Rack not found."}
        if shelf["copies_count"] > 0:
            return 422, {"message": "The rack still holds books.", "errors": {"shelf": ["Move its books to another Rack first."]}}
        del SHELVES[shelf_id]
    return 200, {"success": True, "message": "Deleted."}


ROUTES = [
    ("GET", r"owner/libraries/(\d+)/rooms", rooms),
    ("POST", r"owner/libraries/(\d+)/rooms", add_room),
    ("PUT", r"owner/rooms/(\d+)", save_room),
    ("DELETE", r"owner/rooms/(\d+)", delete_room),
    ("GET", r"owner/rooms/(\d+)/shelves", shelves),
    ("POST", r"owner/rooms/(\d+)/shelves", add_shelf),
    ("PUT", r"owner/shelves/(\d+)", save_shelf),
    ("DELETE", r"owner/shelves/(\d+)", delete_shelf),
]
