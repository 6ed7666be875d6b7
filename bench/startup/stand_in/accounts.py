"""Account answers: sign-in for every known address, the e-mailed code, the forgotten
and the reset password.

"new@example.org" / "password123" is a librarian at Central Library whose address is
not verified yet: signing in is refused as unverified until the code "123456" is
checked, then the same sign-in goes through. Every known address (the built-in
librarian too) can ask for a reset code, check it and set a new password, which the
next sign-in needs. Codes are always "123456"."""
import threading

import __main__

CODE = "123456"
LOCK = threading.Lock()
# The address signed in last: the account refresh asks "auth/me" without saying whose.
SIGNED_IN = []

NEW_LIBRARIAN = {
    "id": 3,
    "name": "Sana Malik",
    "email": "new@example.org",
    "role": "librarian",
    "email_verified_at": None,
    "staff": {"role": "librarian", "owner_id": 2, "must_change_password": False,
              "libraries": [{"id": 7, "name": "Central Library"}], "permissions": {}},
}


def _accounts():
    """Address to {"password", "verified", "user"}; the built-in librarian read once."""
    if not hasattr(_accounts, "table"):
        builtin = getattr(__main__, "LIBRARIAN", None)
        table = {"new@example.org": {"password": "password123", "verified": False, "user": NEW_LIBRARIAN}}
        if builtin:
            table[builtin["email"]] = {"password": "password123", "verified": True, "user": builtin}
        _accounts.table = table
    return _accounts.table


def _address(form):
    return str(form.get("email", "")).strip().lower()


def login(req):
    form = req.json()
    with LOCK:
        account = _accounts().get(_address(form))
        if not account or form.get("password") != account["password"]:
            return 401, {"message": "These credentials do not match our records."}
        if not account["verified"]:
            return 403, {"success": False, "code": "EMAIL_NOT_VERIFIED",
                         "message": "Your email address is not verified."}
        user = dict(account["user"], email_verified_at="2026-01-01T00:00:00Z")
        SIGNED_IN[:] = [user]
        return 200, {"success": True, "message": "Logged in.", "data": {"token": "demo-token", "user": user}}


BAD_CODE = (422, {"message": "The code is invalid or has expired.",
                  "errors": {"otp": ["The code is invalid or has expired."]}})


def _coded_account(form):
    """The account of the form's address when its code is right; call under LOCK."""
    account = _accounts().get(_address(form))
    return account if account and str(form.get("otp", "")) == CODE else None


def verify_code(req):
    form = req.json()
    with LOCK:
        account = _coded_account(form)
        if not account:
            return BAD_CODE
        account["verified"] = True
        # No token: the program signs in by itself with the password it carries.
        return 200, {"success": True, "message": "Email verified."}


def send_code(req):
    with LOCK:
        if _address(req.json()) not in _accounts():
            return 422, {"message": "We can't find a user with that email address.",
                         "errors": {"email": ["We can't find a user with that email address."]}}
    return 200, {"success": True, "message": "We sent a code to your email."}


def reset_password(req):
    form = req.json()
    with LOCK:
        account = _coded_account(form)
        if not account:
            return BAD_CODE
        password = form.get("password", "")
        if len(password) < 8:
            return 422, {"message": "The password must be at least 8 characters.",
                         "errors": {"password": ["The password must be at least 8 characters."]}}
        if password != form.get("password_confirmation"):
            return 422, {"message": "The password confirmation does not match.",
                         "errors": {"password_confirmation": ["The password confirmation does not match."]}}
        account["password"] = password
        account["verified"] = True
    return 200, {"success": True, "message": "Your password has been reset."}


def me(req):
    with LOCK:
        if not SIGNED_IN:
            return 401, {"code": "UNAUTHENTICATED", "message": "Unauthenticated."}
        return 200, {"success": True, "data": SIGNED_IN[0]}


# The code calls go to the address without the version ("/api/auth/..."), which
# arrives here whole.
ROUTES = [
    ("POST", r"auth/login", login),
    ("GET", r"auth/me", me),
    ("POST", r"(?:/api/)?auth/verify-otp", verify_code),
    ("POST", r"(?:/api/)?auth/resend-otp", send_code),
    ("POST", r"auth/forgot-password", send_code),
    ("POST", r"auth/reset-password", reset_password),
]
