/*
 * Shows toasts and dialogs as they appear over a page, one gallery entry for each case. Every
 * entry goes through stage, which builds a small page with some empty room and keeps the step that
 * opens the overlay until the page has been shown. The dialogs are tasks that wait for an answer,
 * so the steps start them with spawn and go on without it; their callbacks do nothing here.
 */
#include "gallery.h"

#include "l10n/app_localizations.h"
#include "toolkit/async.h"
#include "widgets/buttons.h"
#include "widgets/custom_toast.h"
#include "widgets/dialog_builder.h"
#include "widgets/notes.h"

namespace {

// A stand-in screen for a toast or dialog to appear over; step shows it.
QWidget* stage(const QString& title, const std::function<void(QWidget*)>& step)
{
    auto* canvas = new GalleryCanvas(560);
    canvas->section(title);
    canvas->add(QStringLiteral("the page beneath"),
                new InfoNote(tr2(QStringLiteral("Members can borrow up to three books at a time."),
                                 QStringLiteral("اراکین ایک وقت میں تین کتابیں لے سکتے ہیں۔")),
                             {.icon = AppIcon::InfoOutline}));
    canvas->add(QStringLiteral("a control of the page"),
                new AppButton(tr2(QStringLiteral("Save Changes"), QStringLiteral("تبدیلیاں محفوظ کریں")),
                              AppButtonStyle::Primary));
    // An empty widget that only adds 150 pixels of height to the page, so that the overlay has
    // somewhere to lie.
    auto* room = new QWidget;
    room->setFixedSize(1, 150);
    canvas->add(QStringLiteral("room for the overlay"), room);
    // Captured by value: step refers to a temporary of the caller, which is gone by the time the
    // page is shown.
    canvas->afterShow([canvas, step] { step(canvas); });
    return canvas;
}

QWidget* toastPage()
{
    return stage(QStringLiteral("CustomToast: a confirmation"), [](QWidget* page) {
        CustomToast::showSnack(
            page, tr2(QStringLiteral("Book issued successfully"), QStringLiteral("کتاب کامیابی سے جاری ہو گئی")));
    });
}

// Failures often carry the service's English message into an Urdu page.
QWidget* errorToastPage()
{
    return stage(QStringLiteral("CustomToast: a failure, long text wraps"), [](QWidget* page) {
        // The last argument makes it a failure. The text skips tr2 on purpose of the case shown:
        // it stays English when the page is in Urdu.
        CustomToast::showSnack(
            page, QStringLiteral("The copy is already on loan to another member. Return it before issuing it again."),
            true);
    });
}

QWidget* confirmPage()
{
    return stage(QStringLiteral("DialogBuilder.confirm, Tab on the confirm button"), [](QWidget* page) {
        // The answer is dropped. Waiting for it here would hold back the focus change below until
        // the dialog had been closed.
        spawn(DialogBuilder::confirm(
            page, tr2(QStringLiteral("Use your location?"), QStringLiteral("اپنا مقام استعمال کریں؟")),
            tr2(QStringLiteral("We use it to show the libraries near you."),
                QStringLiteral("ہم اسے آپ کے قریب کی لائبریریاں دکھانے کے لیے استعمال کرتے ہیں۔")),
            tr2(QStringLiteral("Allow"), QStringLiteral("اجازت دیں")),
            tr2(QStringLiteral("Not now"), QStringLiteral("ابھی نہیں")), AppIcon::MyLocation));
        // This relies on the dialog being put up, somewhere under page, before its task first
        // waits. If the button is not found, the dialog is shown without the focus. The Tab reason
        // makes it count as keyboard focus, which a mouse click would not.
        if (auto* confirm = page->findChild<QWidget*>(QStringLiteral("confirmButton")))
            confirm->setFocus(Qt::TabFocusReason);
    });
}

QWidget* signOutPage()
{
    return stage(QStringLiteral("DialogBuilder.showLogoutDialog (the sign-out texts)"),
                 [](QWidget* page) { spawn(DialogBuilder::showSignOutDialog(page, [] {})); });
}

QWidget* sessionExpiredPage()
{
    return stage(QStringLiteral("DialogBuilder: session expired (English in both languages)"),
                 [](QWidget* page) { spawn(DialogBuilder::showSessionExpiredDialog(page)); });
}

// The service's message is passed as an empty string, to show the dialog when there is none.
QWidget* requestSubmittedPage()
{
    return stage(QStringLiteral("DialogBuilder: request submitted, no service message"),
                 [](QWidget* page) { spawn(DialogBuilder::showRequestSubmittedDialog(page, QString(), [] {})); });
}

const GalleryRegistration toast{QStringLiteral("toast"), toastPage};
const GalleryRegistration errorToast{QStringLiteral("toast-error"), errorToastPage};
const GalleryRegistration confirmDialog{QStringLiteral("dialog-confirm"), confirmPage};
const GalleryRegistration signOutDialog{QStringLiteral("dialog-sign-out"), signOutPage};
const GalleryRegistration sessionDialog{QStringLiteral("dialog-session-expired"), sessionExpiredPage};
const GalleryRegistration requestDialog{QStringLiteral("dialog-request-submitted"), requestSubmittedPage};

}  // namespace
