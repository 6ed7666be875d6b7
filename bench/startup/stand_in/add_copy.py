"""Adding copies: the ISBN lookup, the form's choice lists and the copies made, on the
racks of Central Library (7) and East Wing (8) that places.py keeps.

ISBN lookups: "9780151013043" is in the shared catalogue ("The Reluctant
Fundamentalist", with a cover); "9789694160108" has details found online ("Aag ka
Darya"); "9780000000000" finds nothing because the online lookup is down; any other
ISBN finds nothing. Saved copies get ids from 500 up and open on their own page."""
import re
import threading

import places

LOCK = threading.Lock()
MADE = {}  # id -> copy record
NEXT_ID = [500]

CATALOGUE = {
    "9780151013043": {"id": 88, "title": "The Reluctant Fundamentalist", "authors": ["Mohsin Hamid"],
                      "cover_url": "https://covers.openlibrary.org/b/isbn/9780151013043-M.jpg"},
}
FOUND_ONLINE = {
    "9789694160108": {"title": "Aag ka Darya", "authors": ["Qurratulain Hyder"], "publisher": "Sang-e-Meel",
                      "publication_year": 1959, "description": "A novel that crosses two thousand years.",
                      "page_count": 412, "cover_image_url": "", "google_book_id": "aag-ka-darya"},
}

LIBRARIES = {7: "Central Library", 8: "East Wing"}


def book_options(request):
    return 200, {"success": True, "data": {
        "material_types": [{"id": 1, "name": "Book"}, {"id": 2, "name": "Magazine"}, {"id": 3, "name": "Map"}],
        "languages": [{"id": 4, "name": "Urdu"}, {"id": 5, "name": "English"}, {"id": 6, "name": "Punjabi"}],
    }}


def isbn_lookup(request):
    isbn = request.query.get("isbn", "").strip()
    if isbn in CATALOGUE:
        with LOCK:
            held = sum(1 for copy in MADE.values() if copy["title"]["title"] == CATALOGUE[isbn]["title"])
        return 200, {"success": True, "data": {"title": CATALOGUE[isbn], "copies_in_my_libraries": 2 + held,
                                               "metadata": None, "providers_available": True}}
    if isbn in FOUND_ONLINE:
        return 200, {"success": True, "data": {"title": None, "metadata": FOUND_ONLINE[isbn], "providers_available": True}}
    return 200, {"success": True, "data": {"title": None, "metadata": None,
                                           "providers_available": isbn != "9780000000000"}}


def form_fields(body):
    """The text fields of a multipart body, a list per name ("author_names[]")."""
    fields = {}
    boundary = body.split(b"\r\n", 1)[0]
    for part in body.split(boundary)[1:]:
        head, _, value = part.partition(b"\r\n\r\n")
        name = re.search(rb'name="([^"]*)"', head)
        if not name or b"filename=" in head:
            continue
        fields.setdefault(name.group(1).decode(), []).append(value.rsplit(b"\r\n", 1)[0].decode())
    return fields


def read_body(request):
    if request.body.startswith(b"--"):
        fields = form_fields(request.body)
        body = {key: values[0] for key, values in fields.items() if not key.endswith("[]")}
        body["author_names"] = fields.get("author_names[]", [])
        return body
    return request.json()


def place_of(shelf_id):
    """The library, room and rack of a rack id, from the rooms and racks places.py keeps."""
    with places.LOCK:
        rack = places.SHELVES.get(shelf_id)
        room = places.ROOMS.get(rack["room_id"]) if rack else None
        if not room:
            return None, None, None
        library_id = room["library_id"]
        return ({"id": library_id, "name": LIBRARIES[library_id]}, {"id": room["id"], "name": room["name"]},
                {"id": rack["id"], "name": rack["name"], "code": rack["code"]})


def add_copies(request):
    body = read_body(request)
    shelf_id = int(body.get("shelf_id", 0))
    library, room, rack = place_of(shelf_id)
    if not rack:
        return 422, {"message": "The given data was invalid.", "errors": {"shelf_id": ["Choose a Rack."]}}
    if "generic_book_id" in body:
        known = next(t for t in CATALOGUE.values() if t["id"] == int(body["generic_book_id"]))
        title = {"title": known["title"], "authors": known["authors"], "cover_url": known["cover_url"]}
    else:
        if not str(body.get("title", "")).strip():
            return 422, {"message": "The given data was invalid.", "errors": {"title": ["The title is required."]}}
        title = {"title": body["title"], "authors": body.get("author_names", []), "isbn": body.get("isbn"),
                 "publisher": body.get("publisher"), "publication_year": body.get("publication_year"),
                 "cover_url": body.get("cover_image_url") or None}
    made = []
    with LOCK:
        for _ in range(int(body.get("copies", 1))):
            copy_id = NEXT_ID[0]
            NEXT_ID[0] += 1
            MADE[copy_id] = {
                "id": copy_id, "barcode": "ZRV-%06d" % copy_id,
                "accession_number": body.get("accession_number") or "AC-%d" % copy_id,
                "status": "available", "status_label": "Available", "condition": body.get("condition", "Good"),
                "title": title, "library": library, "room": {"id": room["id"], "name": room["name"]},
                "shelf": {"id": rack["id"], "name": rack["name"]}, "active_loan": None,
                "can_issue": True, "can_return": False,
            }
            made.append(MADE[copy_id])
    return 201, {"success": True, "data": {"copies": made}}


def made_copy(request):
    with LOCK:
        copy = MADE.get(int(request.match.group(1)))
    if not copy:
        return 404, {"message": "No such copy."}
    return 200, {"success": True, "data": {"copy": copy, "recent_loans": []}}


ROUTES = [
    ("GET", r"owner/book-options", book_options),
    ("GET", r"owner/catalog/isbn", isbn_lookup),
    ("POST", r"owner/copies", add_copies),
    ("GET", r"owner/copies/(5\d\d)", made_copy),
]
