// The content pages over canned documents: the terms with numbered sections and a
// callout between them, and the help page led by its contact card; in Urdu, the
// documents in Urdu.
#include "gallery.h"

#include "l10n/app_localizations.h"
#include "models/system_content.h"
#include "repository/system_content_repository.h"
#include "toolkit/provider.h"
#include "views/account/content_pages/content_page_screen.h"

namespace {

// The order of the headings is the test: the unnumbered "Important" stands between sections 2 and
// 3, and another unnumbered heading closes the document. The h1 repeats the title that
// cannedContent() sets beside it. Adjacent literals join without any space between them, so a
// sentence split over two lines would need its own.
const QString termsHtml = QStringLiteral(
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
    "<h2>Changes to these terms</h2>"
    "<p>We may update these terms; the date above shows the latest version.</p>");

// Has no h1; its title comes only from the ContentDocument. The contact section holds just a
// sentence, while the address, numbers and hours travel in separate fields.
const QString helpHtml = QStringLiteral("<p>Find answers to common questions, or reach our support team.</p>"
                                        "<h2>Contact us</h2><p>Write to us at any time.</p>"
                                        "<h2>Borrowing</h2>"
                                        "<ul><li>Join a library from its page, then borrow at the desk.</li>"
                                        "<li>Your loans and due dates are under My Books.</li></ul>"
                                        "<h2>Events</h2>"
                                        "<p>Register from an event's page; paid events ask for a payment proof.</p>");

// The same documents as the service may send them for Urdu readers, without titles:
// the pages' own titles show.
const QString urduTermsHtml = QStringLiteral(
    "<p>Last updated: 1 March 2025</p>"
    "<p>یہ شرائط بتاتی ہیں کہ آپ لائبریریاں تلاش کرنے اور کتابیں ادھار لینے کے لیے ZARVO کیسے استعمال کر سکتے ہیں۔</p>"
    "<h2>1. آپ کا اکاؤنٹ</h2><p>اپنا پاس ورڈ کسی کو نہ بتائیں۔</p>"
    "<h2>2. کتابیں ادھار لینا</h2><h3>ادھار</h3>"
    "<ul><li>ہر لائبریری اپنی مدت اور حد خود طے کرتی ہے۔</li><li>کتابیں وقت پر واپس کریں۔</li></ul>"
    "<h2>اہم</h2><p>جرمانے اور رکنیت کی فیس ہر لائبریری خود وصول کرتی ہے۔</p>"
    "<h2>3. آپ کا ڈیٹا</h2><p>ہم صرف وہی رکھتے ہیں جو آپ کی رکنیت کے لیے ضروری ہے۔</p>"
    "<h2>ان شرائط میں تبدیلیاں</h2><p>اوپر دی گئی تاریخ تازہ ترین ورژن بتاتی ہے۔</p>");

// "Contact us" stays in English here while the other heading is in Urdu, so this section has the
// same heading text in both languages.
const QString urduHelpHtml = QStringLiteral("<p>عام سوالات کے جواب یہاں دیکھیں یا ہماری ٹیم سے رابطہ کریں۔</p>"
                                            "<h2>Contact us</h2><p>کسی بھی وقت لکھیں۔</p>"
                                            "<h2>کتابیں ادھار لینا</h2>"
                                            "<ul><li>لائبریری کے صفحے سے رکن بنیں، پھر کاؤنٹر سے کتاب لیں۔</li>"
                                            "<li>آپ کے ادھار اور واپسی کی تاریخیں میری کتابیں میں ہیں۔</li></ul>");

// Answers with both pages at once, whichever one is on show, and reads the language on each call,
// so the documents match the language in force when the provider runs.
SystemContentResponse cannedContent()
{
    const bool urdu = loc().isUrdu();
    SystemContentResponse content;
    // In Urdu neither document has a title: terms leaves the field out and help passes an empty
    // optional. The optional is spelled out so that both branches of the conditional can become
    // std::optional<QString>. Only help fills the contact fields, with the same values in either
    // language.
    content.data.pages = {{ContentPageType::Terms,
                           urdu ? ContentDocument{.html = urduTermsHtml}
                                : ContentDocument{.title = QStringLiteral("Terms of Use"), .html = termsHtml}},
                          {ContentPageType::Help,
                           ContentDocument{.title = urdu ? std::optional<QString>() : QStringLiteral("Help & Support"),
                                           .html = urdu ? urduHelpHtml : helpHtml,
                                           .email = QStringLiteral("support@zarvo.app"),
                                           .phone = QStringLiteral("+92 42 111 222 333"),
                                           .whatsapp = QStringLiteral("+92 300 1234567"),
                                           .hours = QStringLiteral("Mon–Sat, 9:00 am – 6:00 pm")}}};
    return content;
}

// Captures type and size by value because the builder runs after this function has returned.
std::function<QWidget*()> contentPage(ContentPageType type, QSize size)
{
    return [type, size] {
        auto* window = new QWidget;
        auto* container = new ProviderContainer(nullptr, window);
        // Replaces the content provider, so the page gets the canned documents without a request.
        // This has to come before the screen is built, or the screen could read the real provider
        // first. The coroutine lambda captures nothing, so it has no lifetime to guard.
        container->overrideWith(systemContentProvider,
                                [](Ref&) -> QCoro::Task<SystemContentResponse> { co_return cannedContent(); });
        return sandWindow(window, new ContentPageScreen(*container, type), size);
    };
}

// Terms gets the taller window, 1080 against 760, as its document is the longer one.
const GalleryRegistration terms{QStringLiteral("content-terms"), contentPage(ContentPageType::Terms, QSize(760, 1080))};
const GalleryRegistration help{QStringLiteral("content-help"), contentPage(ContentPageType::Help, QSize(760, 760))};

}  // namespace
