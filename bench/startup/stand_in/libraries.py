"""The libraries the signed-in staff member manages: the list, one library, creating
and editing one (JSON, or a form with the photo in "image", sent by POST also to an
existing library's path), and the cities a library may be registered in
("auth/base-data").

The staff member may create libraries here; a new one joins their staff profile, so
the account refresh ("auth/me") lists it too. A name left blank is refused with 422,
as is the name "Taken" (a field error under "name"); the name "Broken" gives a 500.
Rooms and racks are answered by another module."""
import itertools
import re
import threading

import __main__

LOCK = threading.Lock()
CITIES = [
    {"id": 1, "name": "Pakistan", "city_options": [
        {"id": 11, "name": "Lahore", "library_allowed": True},
        {"id": 12, "name": "Karachi", "library_allowed": True},
        {"id": 13, "name": "Islamabad", "library_allowed": True},
        {"id": 14, "name": "Quetta", "library_allowed": False},
    ]},
]
FIELDS = ("name", "type", "description", "location", "map_link", "contact_email", "contact_phone")


def _staff():
    librarian = getattr(__main__, "LIBRARIAN", None)
    return librarian["staff"] if librarian else {"libraries": [], "permissions": {}}


def _city(city_id):
    for country in CITIES:
        for city in country["city_options"]:
            if city["id"] == city_id:
                return country, city
    return None, None


def _record(library_id, fields):
    record = {"id": library_id, "status": "active", "rooms_count": 0, "shelves_count": 0, "copies_count": 0,
              "can_edit": True, "image_url": None, "country_id": None, "city_id": None, "country": None, "city": None}
    record.update({key: None for key in FIELDS})
    record["type"] = "public"
    record.update(fields)
    return record


def _seed():
    """The profile's libraries, with a little detail each."""
    libraries = {}
    for entry in _staff().get("libraries", []):
        libraries[entry["id"]] = _record(entry["id"], {"name": entry.get("name")})
    if 7 in libraries:
        libraries[7].update({"location": "12 Mall Road", "country_id": 1, "city_id": 11, "country": {"id": 1, "name": "Pakistan"},
                             "city": {"id": 11, "name": "Lahore"}, "contact_phone": "042 111 222",
                             "contact_email": "central@example.org", "rooms_count": 2, "shelves_count": 6,
                             "copies_count": 1250, "description": "The town's oldest reading room."})
    if 8 in libraries:
        libraries[8].update({"type": "private", "status": "inactive", "can_edit": False})
    return libraries


LIBRARIES = _seed()
NEXT_ID = itertools.count(100)
_staff().setdefault("permissions", {})["can_create_library"] = True


def _form(req):
    """The request's fields: its JSON, or the text parts of a form with the photo's
    file name under "image"."""
    body = req.body or b""
    if not body.startswith(b"--"):
        return req.json()
    boundary = body.split(b"\r\n", 1)[0]
    fields = {}
    for part in body.split(boundary)[1:]:
        if part.startswith(b"--"):
            break
        head, _, data = part.partition(b"\r\n\r\n")
        name = re.search(rb'name="([^"]*)"', head)
        if not name:
            continue
        file_name = re.search(rb'filename="([^"]*)"', head)
        key = name.group(1).decode()
        fields[key] = file_name.group(1).decode() if file_name else data[:-2].decode(errors="replace")
    return fields


def _refusal(fields):
    name = str(fields.get("name") or "").strip()
    if not name:
        return 422, {"message": "The name field is required.", "errors": {"name": ["The name field is required."]}}
    if name == "Taken":
        return 422, {"message": "The name has already been taken.", "errors": {"name": ["The name has already been taken."]}}
    if name == "Broken":
        return 500, {"message": "Server Error"}
    return None


def _apply(record, fields):
    for key in FIELDS:
        if key in fields:
            record[key] = fields[key] or None
    if fields.get("city_id") not in (None, ""):
        country, city = _city(int(fields["city_id"]))
        if city:
            record.update({"city_id": city["id"], "city": {"id": city["id"], "name": city["name"]},
                           "country_id": country["id"], "country": {"id": country["id"], "name": country["name"]}})
    if fields.get("image"):
        record["image_url"] = "http://127.0.0.1:1/storage/libraries/" + fields["image"]


def listing(req):
    with LOCK:
        return 200, {"success": True, "data": list(LIBRARIES.values())}


def one(req):
    with LOCK:
        library = LIBRARIES.get(int(req.match.group(1)))
        if not library:
            return 404, {"message": "Library not found."}
        return 200, {"success": True, "data": library}


def create(req):
    fields = _form(req)
    refused = _refusal(fields)
    if refused:
        return refused
    with LOCK:
        library = _record(next(NEXT_ID), {})
        _apply(library, fields)
        LIBRARIES[library["id"]] = library
        _staff().setdefault("libraries", []).append({"id": library["id"], "name": library["name"]})
        return 201, {"success": True, "message": "Library created.", "data": library}


def update(req):
    fields = _form(req)
    refused = _refusal(fields)
    if refused:
        return refused
    with LOCK:
        library = LIBRARIES.get(int(req.match.group(1)))
        if not library:
            return 404, {"message": "Library not found."}
        _apply(library, fields)
        for entry in _staff().get("libraries", []):
            if entry["id"] == library["id"]:
                entry["name"] = library["name"]
        return 200, {"success": True, "message": "Library updated.", "data": library}


def base_data(req):
    return 200, {"success": True, "data": {"countries": CITIES}}


ROUTES = [
    ("GET", r"owner/libraries", listing),
    ("POST", r"owner/libraries", create),
    ("GET", r"owner/libraries/(\d+)", one),
    ("PUT", r"owner/libraries/(\d+)", update),
    ("POST", r"owner/libraries/(\d+)", update),
    ("GET", r"auth/base-data", base_data),
]
