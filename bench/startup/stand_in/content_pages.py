"""The standing documents: GET "system/content" on the unversioned path ("/api/system/content").

Terms with a date line, numbered sections and a callout between them; a privacy notice
of numbered sections with bullet points; help with contact details; about as plain text."""

TERMS = (
    "<h1>Terms of Use</h1>"
    "<p>Last updated: 1 March 2025</p>"
    "<p>These terms explain how you may use ZARVO to find libraries, borrow books and take part in events.</p>"
    "<h2>1. Your account</h2>"
    "<p>Keep your password to yourself. You are responsible for what happens under your account.</p>"
    "<h2>2. Borrowing books</h2>"
    "<h3>Loans</h3>"
    "<ul><li>Each library sets its own loan period and limits.</li>"
    "<li>Return books on time or renew them before the due date.</li></ul>"
    "<h2>Important</h2>"
    "<p>Fines and membership fees are set and collected by each library, not by ZARVO.</p>"
    "<h2>3. Your data</h2>"
    "<p>We keep only what is needed to run your memberships. See the Privacy Notice for details.</p>"
    "<h2>4. Ending your account</h2>"
    "<p>You may close your account at any time from the website.</p>"
    "<h2>Changes to these terms</h2>"
    "<p>We may update these terms; the date above shows the latest version.</p>"
)

PRIVACY = (
    "<p>Effective 1 March 2025</p>"
    "<p>This notice says what we collect, why, and the choices you have.</p>"
    "<h2>1. What we collect</h2>"
    "<ul><li>Your name, e-mail address and phone number.</li>"
    "<li>Your memberships, loans and event registrations.</li></ul>"
    "<h2>2. How we use it</h2>"
    "<p>To run your memberships and loans, and to send the notices you asked for.</p>"
    "<h2>3. Who sees it</h2>"
    "<p>The staff of the libraries you join see what they need to serve you.</p>"
)

HELP = (
    "<p>Find answers to common questions, or reach our support team.</p>"
    "<h2>Contact us</h2><p>Write to us at any time.</p>"
    "<h2>Borrowing</h2>"
    "<ul><li>Join a library from its page, then borrow at the desk.</li>"
    "<li>Your loans and due dates are under My Books.</li></ul>"
)

ABOUT = "<div>ZARVO connects readers with the libraries around them.</div>"


def content(req):
    return 200, {"success": True, "data": {
        "terms_conditions": {"title": "Terms of Use", "html": TERMS},
        "privacy_policy": {"title": "Privacy Notice", "html": PRIVACY},
        "help_support": {"title": "Help & Support", "html": HELP, "email": "support@zarvo.app",
                         "phone": "+92 42 111 222 333", "whatsapp": "+92 300 1234567",
                         "hours": "Mon-Sat, 9:00 am - 6:00 pm"},
        "about_zarvo": {"title": "About ZARVO", "html": ABOUT},
        "feedback": {"zarvo_enabled": True, "libraries_enabled": True},
    }}


ROUTES = [
    ("GET", r"/api/system/content", content),
]
