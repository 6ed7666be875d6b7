/*
 * Builds a single page of button samples: every listed style enabled and disabled, then the
 * special cases of labels, icons and width, then the icon-only buttons. The registration at the
 * end hands the builder to the gallery's main, which calls it once for each language, so labels
 * passed through tr2 are chosen afresh on each call. The canvas returned belongs to the caller,
 * which deletes it after taking the picture. No sample has a click handler, and the one step left
 * until the page is on screen is giving a button the keyboard focus.
 */
#include "gallery.h"

#include "l10n/app_localizations.h"
#include "widgets/buttons.h"

namespace {

QWidget* buttonsPage()
{
    auto* canvas = new GalleryCanvas;
    canvas->section(QStringLiteral("AppButton"));
    // The styles are listed by hand, so a new AppButtonStyle appears on the page only once it is
    // added here.
    const QList<AppButtonStyle> styles{AppButtonStyle::Primary, AppButtonStyle::Sage, AppButtonStyle::Outline,
                                       AppButtonStyle::Amber,   AppButtonStyle::Auth, AppButtonStyle::AuthSage,
                                       AppButtonStyle::Plain};
    for (AppButtonStyle style : styles) {
        auto* enabled = new AppButton(tr2(QStringLiteral("Save Changes"), QStringLiteral("تبدیلیاں محفوظ کریں")), style,
                                      {.icon = AppIcon::Check});
        auto* disabled
            = new AppButton(tr2(QStringLiteral("Save Changes"), QStringLiteral("تبدیلیاں محفوظ کریں")), style);
        disabled->setEnabled(false);
        canvas->addRow(toString(style) + QStringLiteral(": enabled with icon, disabled"), {enabled, disabled});
    }
    auto* busy
        = new AppButton(tr2(QStringLiteral("Saving…"), QStringLiteral("محفوظ ہو رہا ہے…")), AppButtonStyle::Primary);
    busy->setEnabled(false);
    canvas->add(QStringLiteral("busy: the caller disables it and changes the label"), busy);
    canvas->add(QStringLiteral("icon and trailing icon"),
                new AppButton(tr2(QStringLiteral("Scan next book"), QStringLiteral("اگلی کتاب اسکین کریں")),
                              AppButtonStyle::Sage,
                              {.icon = AppIcon::QrCodeScanner, .trailingIcon = AppIcon::ChevronRight}));
    auto* longLabel = new AppButton(
        tr2(QStringLiteral("A label far too long for the width that the button is given here"),
            QStringLiteral("ایک بہت لمبا عنوان جو اس بٹن کی دی گئی چوڑائی میں نہیں سماتا اور کٹ جاتا ہے")),
        AppButtonStyle::Outline, {.icon = AppIcon::Info});
    // The fixed width forces the cut: without it the button could grow to fit its label and the
    // ellipsis would not be seen.
    longLabel->setFixedWidth(260);
    canvas->add(QStringLiteral("long label, cut with an ellipsis"), longLabel);
    canvas->add(QStringLiteral("expand: false"),
                new AppButton(tr2(QStringLiteral("My registrations"), QStringLiteral("میری رجسٹریشنز")),
                              AppButtonStyle::Outline, {.height = 40, .fontSize = 13, .expand = false}));
    // Qt buttons normally take an ampersand in the text as the mark of a shortcut key and do not
    // draw it, so this label shows that AppButton keeps it.
    canvas->add(QStringLiteral("an ampersand in the label: shown as written"),
                new AppButton(QStringLiteral("Terms & Privacy"), AppButtonStyle::Outline, {.expand = false}));
    auto* focused = new AppButton(tr2(QStringLiteral("Keyboard focus"), QStringLiteral("کی بورڈ فوکس")),
                                  AppButtonStyle::Primary, {.expand = false});
    canvas->add(QStringLiteral("keyboard focus"), focused);
    // Qt gives a widget the focus only in an active window, and main activates the window before
    // it runs this step. The Tab reason makes it count as focus from the keyboard and not from a
    // click.
    canvas->afterShow([focused] { focused->setFocus(Qt::TabFocusReason); });

    canvas->section(QStringLiteral("BoxIconButton and PlainIconButton"));
    canvas->addRow(
        QStringLiteral("flat 40, flat 44, raised 40, plain icon button"),
        {new BoxIconButton(AppIcon::ArrowBack, tr2(QStringLiteral("Back"), QStringLiteral("واپس"))),
         new BoxIconButton(AppIcon::ArrowBack, tr2(QStringLiteral("Back"), QStringLiteral("واپس")), {.size = 44}),
         new BoxIconButton(AppIcon::MyLocation,
                           tr2(QStringLiteral("Use my location"), QStringLiteral("میرا مقام استعمال کریں")),
                           {.raised = true}),
         new PlainIconButton(AppIcon::Refresh, QStringLiteral("Refresh"))});
    return canvas;
}

const GalleryRegistration registration{QStringLiteral("buttons"), buttonsPage};

}  // namespace
