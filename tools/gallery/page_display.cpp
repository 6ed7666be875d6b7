/*
 * Builds three sample pages of display widgets: badges with notes and form pieces, headers with
 * checkboxes and chips, and message views. Each page function makes a GalleryCanvas, opens named
 * sections on it, hands it captioned widgets through add or, side by side, through addRow, and
 * returns it. The texts are fixed, and most go through tr2 as an English and Urdu pair. The
 * registration objects at the end tie a page name to its function. The pages share no state, so
 * one can change without touching the others.
 */
#include "gallery.h"

#include "l10n/app_localizations.h"
#include "widgets/badges.h"
#include "widgets/choice_controls.h"
#include "widgets/headers.h"
#include "widgets/message_state_view.h"
#include "widgets/notes.h"
#include "widgets/text_fields.h"

#include <QBoxLayout>

namespace {

QWidget* badgesAndNotesPage()
{
    auto* canvas = new GalleryCanvas;
    canvas->section(QStringLiteral("PillBadge"));
    QList<QWidget*> badges;
    QList<QWidget*> small;
    // One pass adds a badge to both lists, so the two rows line up tone by tone. The order here
    // has to match the first row's caption, because the badges all read the same and nothing else
    // says which tone is which.
    for (PillTone tone : {PillTone::Sage, PillTone::Dark, PillTone::Amber, PillTone::Outline}) {
        badges << new PillBadge(tr2(QStringLiteral("Active"), QStringLiteral("فعال")), tone);
        // Options left out of the braces keep their defaults. Those named must follow the order in
        // which the options type declares them, or C++ rejects the initializer.
        small << new PillBadge(tr2(QStringLiteral("Overdue"), QStringLiteral("تاخیر")), tone,
                               {.icon = AppIcon::CalendarToday, .compact = true});
    }
    canvas->addRow(QStringLiteral("sage, dark, amber, outline"), badges);
    canvas->addRow(QStringLiteral("small with icon"), small);

    canvas->section(QStringLiteral("InfoNote"));
    // One text serves the three notes, so any difference between them comes from the options and
    // not from the wording.
    const QString note
        = tr2(QStringLiteral("Members can borrow up to three books at a time. Due dates are shown on each loan."),
              QStringLiteral("اراکین ایک وقت میں تین کتابیں لے سکتے ہیں۔ ہر قرض پر واپسی کی تاریخ درج ہوتی ہے۔"));
    canvas->add(QStringLiteral("plain"), new InfoNote(note));
    canvas->add(QStringLiteral("icon"), new InfoNote(note, {.icon = AppIcon::InfoOutline}));
    canvas->add(QStringLiteral("centred, outlined"),
                new InfoNote(note, {.icon = AppIcon::InfoOutline, .centered = true, .outlined = true}));

    canvas->section(QStringLiteral("FormErrorBanner and FormCard"));
    canvas->add(QStringLiteral("banner"),
                new FormErrorBanner(tr2(QStringLiteral("Sign in failed"), QStringLiteral("سائن ان ناکام رہا")),
                                    tr2(QStringLiteral("The email or password is not correct."),
                                        QStringLiteral("ای میل یا پاس ورڈ درست نہیں ہے۔"))));
    // The layout installs itself on form, and addWidget makes both fields children of form.
    // FormCard therefore takes a single widget and needs to know nothing about the fields inside
    // it.
    auto* form = new QWidget;
    auto* column = new QVBoxLayout(form);
    // Without this the layout would add the style's default margins around the fields, inside
    // whatever space the card leaves.
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(
        new AppTextField({.label = tr2(QStringLiteral("Email"), QStringLiteral("ای میل")), .required = true}));
    column->addWidget(
        new PasswordField({.label = tr2(QStringLiteral("Password"), QStringLiteral("پاس ورڈ")), .required = true}));
    canvas->add(QStringLiteral("card"), new FormCard(form));
    return canvas;
}

QWidget* headersAndChoicesPage()
{
    auto* canvas = new GalleryCanvas;
    canvas->section(QStringLiteral("SubPageHeader"));
    canvas->add(QStringLiteral("default with trailing filter button"),
                new SubPageHeader(tr2(QStringLiteral("Library directory"), QStringLiteral("لائبریری ڈائریکٹری")),
                                  {.trailing = new FilterIconButton}));
    canvas->add(
        QStringLiteral("centred"),
        new SubPageHeader(tr2(QStringLiteral("Book details"), QStringLiteral("کتاب کی تفصیل")), {.centered = true}));
    auto* longTitle
        = new SubPageHeader(tr2(QStringLiteral("A very long page title that cannot fit on one line of this header"),
                                QStringLiteral("ایک بہت لمبا صفحے کا عنوان جو اس ہیڈر کی ایک سطر میں نہیں سما سکتا")));
    // The fixed 360 pixels make the title overflow one line however wide the canvas is; at the
    // canvas's own width the sample might not show that case.
    longTitle->setFixedWidth(360);
    canvas->add(QStringLiteral("long title"), longTitle);

    canvas->section(QStringLiteral("AuthHeader"));
    canvas->add(QStringLiteral("with back"),
                new AuthHeader({.title = tr2(QStringLiteral("Verify email"), QStringLiteral("ای میل کی تصدیق")),
                                .canGoBack = true}));
    canvas->add(QStringLiteral("centred, no page to go back to"),
                new AuthHeader({.title = tr2(QStringLiteral("Reset Password"), QStringLiteral("پاس ورڈ ری سیٹ کریں")),
                                .centered = true,
                                .canGoBack = false}));

    canvas->section(QStringLiteral("AppCheckbox and AppChoiceChip"));
    // The error mark is set apart from the checked value, so the row needs both combinations: an
    // error on an empty box and one on a ticked box.
    auto* errorUnchecked = new AppCheckbox(false);
    errorUnchecked->setHasError(true);
    auto* errorChecked = new AppCheckbox(true);
    errorChecked->setHasError(true);
    canvas->addRow(QStringLiteral("unchecked, checked, error unchecked, error checked"),
                   {new AppCheckbox(false), new AppCheckbox(true), errorUnchecked, errorChecked});
    canvas->addRow(QStringLiteral("not selected, selected, with trailing icon"),
                   {new AppChoiceChip(tr2(QStringLiteral("All"), QStringLiteral("تمام")), false),
                    new AppChoiceChip(tr2(QStringLiteral("Available"), QStringLiteral("دستیاب")), true),
                    new AppChoiceChip(tr2(QStringLiteral("Category"), QStringLiteral("زمرہ")), false,
                                      {.trailingIcon = AppIcon::ExpandMore})});
    return canvas;
}

QWidget* statesPage()
{
    auto* canvas = new GalleryCanvas(720);
    canvas->section(QStringLiteral("MessageStateView"));
    // The empty lambda does nothing when run, but it gives the view an action to go with its
    // label. The last view in the next row has a label and no action, and its caption says that no
    // button appears then.
    canvas->add(
        QStringLiteral("title, message, action"),
        new MessageStateView(AppIcon::WifiOff, tr2(QStringLiteral("No connection"), QStringLiteral("کنکشن نہیں ہے")),
                             {.message = tr2(QStringLiteral("Check your internet connection and try again."),
                                             QStringLiteral("اپنا انٹرنیٹ کنکشن چیک کریں اور دوبارہ کوشش کریں۔")),
                              .actionLabel = tr2(QStringLiteral("Try again"), QStringLiteral("دوبارہ کوشش کریں")),
                              .onAction = [] {}}));
    // The three views follow the caption's order. The middle one passes no options at all, which
    // shows that a title and an icon are enough.
    canvas->addRow(
        QStringLiteral("compact; title only; label without action (no button)"),
        {new MessageStateView(AppIcon::Inbox, tr2(QStringLiteral("No loans yet"), QStringLiteral("ابھی کوئی قرض نہیں")),
                              {.message = tr2(QStringLiteral("Issued books appear here."),
                                              QStringLiteral("جاری کی گئی کتابیں یہاں نظر آئیں گی۔")),
                               .compact = true}),
         new MessageStateView(AppIcon::Search, tr2(QStringLiteral("Nothing found"), QStringLiteral("کچھ نہیں ملا"))),
         new MessageStateView(AppIcon::MenuBook, tr2(QStringLiteral("No books"), QStringLiteral("کوئی کتاب نہیں")),
                              {.actionLabel = QStringLiteral("Add"), .compact = true})});
    return canvas;
}

// These objects are constructed during static initialization, before a QApplication exists, so
// they take the page function itself. Calling it here would create widgets too early.
const GalleryRegistration badgesAndNotes{QStringLiteral("badges-and-notes"), badgesAndNotesPage};
const GalleryRegistration headersAndChoices{QStringLiteral("headers-and-choices"), headersAndChoicesPage};
const GalleryRegistration states{QStringLiteral("states"), statesPage};

}  // namespace
