/*
 * Builds two sample pages of input widgets, one for text and password fields and one for the code
 * and search fields. Each field is brought into the state to be shown by calling its own setters,
 * such as setText, setServerError or setObscured, before it goes on the canvas with a caption.
 * Keyboard focus is the exception: it is requested through afterShow, for one field per page,
 * since one widget at a time can hold it. Captions describe the expected look, so a changed sample
 * needs its caption changed too.
 */
#include "gallery.h"

#include "l10n/app_localizations.h"
#include "theme/app_colors.h"
#include "widgets/icon_view.h"
#include "widgets/otp_code_field.h"
#include "widgets/search_field.h"
#include "widgets/text_fields.h"

#include <QLineEdit>

namespace {

// A function and not a constant, so that tr2 runs while a page is being built and not during
// static initialization.
QString email()
{
    return tr2(QStringLiteral("Email"), QStringLiteral("ای میل"));
}

QWidget* textFieldsPage()
{
    auto* canvas = new GalleryCanvas;
    canvas->section(QStringLiteral("AppTextField"));
    auto* plain = new AppTextField({.label = email(), .hint = QStringLiteral("name@example.com"), .required = true});
    canvas->add(QStringLiteral("label, required, hint"), plain);
    // A field can't hold the focus until its window is on screen, so the request waits for the
    // canvas to be shown. The tab reason makes it look as if the reader had reached the field by
    // keyboard.
    canvas->afterShow([plain] { plain->setFocus(Qt::TabFocusReason); });
    auto* badge = new AppTextField({.label = tr2(QStringLiteral("Library name"), QStringLiteral("لائبریری کا نام")),
                                    .badge = tr2(QStringLiteral("Public"), QStringLiteral("عوامی")),
                                    .badgeIcon = AppIcon::Verified,
                                    .helper = tr2(QStringLiteral("Shown to readers on the library's page."),
                                                  QStringLiteral("یہ نام قارئین کو لائبریری کے صفحے پر نظر آتا ہے۔")),
                                    .prefixIcon = AppIcon::MenuBook});
    badge->setText(QStringLiteral("Central Library"));
    canvas->add(QStringLiteral("badge, helper, prefix icon (focused above)"), badge);

    // A validator returns a message when the text is wrong and nullopt when it is fine. This field
    // is left empty, so the check below yields the message about entering an email.
    auto* local = new AppTextField({.label = email(), .validator = [](const QString& text) -> std::optional<QString> {
                                        if (text.isEmpty())
                                            return tr2(QStringLiteral("Please enter your email"),
                                                       QStringLiteral("براہ کرم اپنا ای میل درج کریں"));
                                        return std::nullopt;
                                    }});
    // Nobody types or submits anything in the gallery, so validation has to be started by hand.
    local->validate();
    canvas->add(QStringLiteral("local validation error"), local);
    // This field has no validator, so the error it shows can come from the server message alone.
    // The message is long enough to run past three lines, and its last sentence is the part that
    // should be cut off.
    auto* server = new AppTextField({.label = email()});
    server->setText(QStringLiteral("taken@example.com"));
    server->setServerError(QStringLiteral(
        "The email has already been taken. Another account uses this address, so pick a different one or sign in to "
        "that account instead. If you forgot its password, reset it from the sign-in page. This fourth line of the "
        "message is never shown because errors stop after three lines."));
    server->validate();
    canvas->add(QStringLiteral("server error (four lines cut after the third)"), server);

    // Both fields in this row are read-only. The second also has the picker flag, a hint instead
    // of a value, and an arrow as its suffix, which sets a field that opens a choice apart from
    // one that just displays text.
    auto* display
        = new AppTextField({.label = tr2(QStringLiteral("Member ID"), QStringLiteral("رکنیت نمبر")), .readOnly = true});
    display->setText(QStringLiteral("ZRV-000123"));
    auto* picker = new AppTextField({.label = tr2(QStringLiteral("City"), QStringLiteral("شہر")),
                                     .hint = tr2(QStringLiteral("Select city"), QStringLiteral("شہر منتخب کریں")),
                                     .readOnly = true,
                                     .picker = true,
                                     .suffix = new IconView(AppIcon::ExpandMore, 20, AppColors::muted)});
    canvas->addRow(QStringLiteral("read-only display field; picker"), {display, picker});
    auto* disabled = new AppTextField({.label = tr2(QStringLiteral("Disabled"), QStringLiteral("غیر فعال"))});
    disabled->setText(QStringLiteral("—"));
    disabled->setEnabled(false);
    // The text has two lines while maxLines is 3, so the sample shows whether the height follows
    // the setting and not the content.
    auto* multi = new AppTextField({.label = tr2(QStringLiteral("Notes"), QStringLiteral("نوٹس")), .maxLines = 3});
    multi->setText(
        tr2(QStringLiteral("Three lines tall.\nSecond line."), QStringLiteral("تین سطریں اونچا۔\nدوسری سطر۔")));
    canvas->addRow(QStringLiteral("disabled; multi-line (3)"), {disabled, multi});

    canvas->section(QStringLiteral("PasswordField"));
    // Both samples hold the same text, so the row compares hidden with shown. This one relies on
    // the field hiding its text by default; the other has to turn that off.
    auto* hidden
        = new PasswordField({.label = tr2(QStringLiteral("Password"), QStringLiteral("پاس ورڈ")), .required = true});
    hidden->setText(QStringLiteral("secret123"));
    auto* shown = new PasswordField(
        {.label = tr2(QStringLiteral("New password"), QStringLiteral("نیا پاس ورڈ")), .isNewPassword = true});
    shown->setText(QStringLiteral("secret123"));
    shown->setObscured(false);
    canvas->addRow(QStringLiteral("hidden; shown"), {hidden, shown});
    return canvas;
}

QWidget* codeAndSearchPage()
{
    auto* canvas = new GalleryCanvas(560);
    canvas->section(QStringLiteral("OtpCodeField"));
    const QString hint = tr2(QStringLiteral("Verification code"), QStringLiteral("تصدیقی کوڈ"));
    // Two digits fill the first two boxes, which leaves the third as the place for the next one.
    // The active box is visible while the field has focus, hence the request after the canvas is
    // shown.
    auto* focused = new OtpCodeField({.hint = hint});
    focused->setText(QStringLiteral("12"));
    canvas->add(QStringLiteral("focused, two digits (third box active)"), focused);
    canvas->afterShow([focused] { focused->setFocus(Qt::TabFocusReason); });
    canvas->add(QStringLiteral("empty, not focused"), new OtpCodeField({.hint = hint}));
    // Six digits fill the field, which makes this the finished state. The next sample stops at
    // four.
    auto* full = new OtpCodeField({.hint = hint});
    full->setText(QStringLiteral("123456"));
    canvas->add(QStringLiteral("complete"), full);
    // The error is set from outside and not found by the field itself, as when a service rejects
    // the code.
    auto* error = new OtpCodeField({.hint = hint});
    error->setText(QStringLiteral("1234"));
    error->setErrorText(tr2(QStringLiteral("The code is not valid."), QStringLiteral("کوڈ درست نہیں ہے۔")));
    canvas->add(QStringLiteral("error"), error);

    canvas->section(QStringLiteral("AppSearchField"));
    const QString searchHint = tr2(QStringLiteral("Search books"), QStringLiteral("کتابیں تلاش کریں"));
    canvas->add(QStringLiteral("empty"), new AppSearchField({.hint = searchHint}));
    // The same field as the one above but with text in it, so the clear button is the difference
    // to look for.
    auto* typed = new AppSearchField({.hint = searchHint});
    typed->setText(QStringLiteral("Iqbal"));
    canvas->add(QStringLiteral("with text: clear button"), typed);
    canvas->add(
        QStringLiteral("read-only with trailing icon and shadow"),
        new AppSearchField({.hint = searchHint, .readOnly = true, .trailingIcon = AppIcon::Tune, .shadow = true}));
    return canvas;
}

// The page functions are passed without being called, since widgets can't be created during static
// initialization.
const GalleryRegistration fields{QStringLiteral("text-fields"), textFieldsPage};
const GalleryRegistration codeAndSearch{QStringLiteral("code-and-search"), codeAndSearchPage};

}  // namespace
