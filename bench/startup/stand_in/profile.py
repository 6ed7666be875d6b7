"""The signed-in user's own profile: GET, PATCH and POST "me" and DELETE "me/avatar".

The profile is the account signed in last (accounts.py keeps it), so that a saved name
also comes back from the account refresh ("auth/me"). The phone and the photo are kept
here. A photo upload answers with an address on this stand-in that serves no picture:
the program shows its placeholder for it."""
import re
import threading

import accounts

LOCK = threading.Lock()
EXTRA = {"phone": None, "profile_image_url": None}


def _profile():
    """The answer's data; call under LOCK. None when nobody is signed in."""
    if not accounts.SIGNED_IN:
        return None
    user = accounts.SIGNED_IN[0]
    return {"id": user.get("id"), "name": user.get("name"), "email": user.get("email"),
            "phone": EXTRA["phone"], "profile_image_url": EXTRA["profile_image_url"]}


def _answer(message):
    data = _profile()
    if data is None:
        return 401, {"code": "UNAUTHENTICATED", "message": "Unauthenticated."}
    return 200, {"success": True, "message": message, "data": data}


def read(req):
    with LOCK:
        return _answer("Profile loaded.")


def update(req):
    form = req.json()
    name = str(form.get("name") or "").strip()
    if not name:
        return 422, {"message": "The name field is required.", "errors": {"name": ["The name field is required."]}}
    with LOCK:
        if accounts.SIGNED_IN:
            accounts.SIGNED_IN[0]["name"] = name
        EXTRA["phone"] = form.get("phone")
        return _answer("Profile updated.")


def upload(req):
    if b'name="avatar"' not in req.body:
        return 422, {"message": "The avatar field is required.", "errors": {"avatar": ["The avatar field is required."]}}
    found = re.search(rb'filename="([^"]*)"', req.body)
    name = found.group(1).decode(errors="replace") if found else "avatar.jpg"
    with LOCK:
        EXTRA["profile_image_url"] = "http://127.0.0.1:1/storage/avatars/" + name
        return _answer("Photo updated.")


def remove(req):
    with LOCK:
        EXTRA["profile_image_url"] = None
        return _answer("Photo removed.")


ROUTES = [
    ("GET", r"me", read),
    ("PATCH", r"me", update),
    ("POST", r"me", upload),
    ("DELETE", r"me/avatar", remove),
]
