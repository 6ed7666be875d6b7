/*
 * Shows the option picker open over a form, in four cases: a long list with a choice made before,
 * a short list, a search that narrows the list and one that finds nothing. Each page is a stage
 * that waits until it has been shown and then calls openPicker, which starts the picker and, if
 * there is a query, types it into the search field. Nothing is chosen, so the sheet stays open.
 * The cities follow the language of the app.
 */
#include "gallery.h"

#include "l10n/app_localizations.h"
#include "widgets/buttons.h"
#include "widgets/notes.h"
#include "widgets/option_picker.h"
#include "widgets/text_fields.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

// Both lists hold the same twelve cities in the same order, so an index means the same city in
// either language: at(5) is Multan in both. Keep them in step.
QStringList cities()
{
    if (loc().isUrdu())
        return {QStringLiteral("لاہور"),      QStringLiteral("کراچی"),    QStringLiteral("اسلام آباد"),
                QStringLiteral("پشاور"),      QStringLiteral("کوئٹہ"),    QStringLiteral("ملتان"),
                QStringLiteral("فیصل آباد"),  QStringLiteral("سیالکوٹ"),  QStringLiteral("حیدرآباد"),
                QStringLiteral("گوجرانوالہ"), QStringLiteral("بہاولپور"), QStringLiteral("سکھر")};
    return {QStringLiteral("Lahore"),     QStringLiteral("Karachi"),    QStringLiteral("Islamabad"),
            QStringLiteral("Peshawar"),   QStringLiteral("Quetta"),     QStringLiteral("Multan"),
            QStringLiteral("Faisalabad"), QStringLiteral("Sialkot"),    QStringLiteral("Hyderabad"),
            QStringLiteral("Gujranwala"), QStringLiteral("Bahawalpur"), QStringLiteral("Sukkur")};
}

// A form under the sheet, as the registration screen has it.
QWidget* stage(const QString& title, const std::function<void(QWidget*)>& open)
{
    auto* canvas = new GalleryCanvas(880);
    canvas->section(title);
    canvas->add(QStringLiteral("the form beneath"),
                new AppTextField(
                    {.label = tr2(QStringLiteral("City"), QStringLiteral("شہر")), .readOnly = true, .picker = true}));
    canvas->add(QStringLiteral("a note of the form"),
                new InfoNote(tr2(QStringLiteral("Libraries can be registered in these cities only."),
                                 QStringLiteral("لائبریریاں صرف ان شہروں میں رجسٹر ہو سکتی ہیں۔"))));
    auto* room = new QWidget;
    room->setFixedSize(1, 560);
    canvas->add(QStringLiteral("room for the sheet"), room);
    // Captured by value, since open refers to a temporary that does not live until the page is
    // shown.
    canvas->afterShow([canvas, open] { open(canvas); });
    return canvas;
}

void openPicker(QWidget* page, const QStringList& options, std::optional<QString> selected, const QString& query = {})
{
    // The options are plain strings, so the function that gives an option its label returns it
    // unchanged. The task is not waited for: it would end only with a choice, and the typing below
    // needs the sheet open.
    spawn(showOptionPicker(
        page, [](const QString& city) { return city; }, options,
        tr2(QStringLiteral("Choose your city"), QStringLiteral("اپنا شہر منتخب کریں")), selected));
    if (query.isEmpty())
        return;
    // Typed, as the user would.
    if (auto* sheet = page->window()->findChild<OptionPickerSheet*>()) {
        // One key press for each character, with the letter as its text, so the field handles it
        // as input from a keyboard; setText would not count as an edit by the user. The events go
        // straight to the field, wherever the focus is.
        for (const QChar letter : query) {
            QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(letter));
            QApplication::sendEvent(sheet->searchField()->lineEdit(), &key);
        }
    }
}

QWidget* withSearchPage()
{
    return stage(QStringLiteral("showOptionPicker: 12 options, the search field, Multan chosen before"),
                 [](QWidget* page) { openPicker(page, cities(), cities().at(5)); });
}

// The first four cities, Lahore to Peshawar.
QWidget* shortPage()
{
    return stage(QStringLiteral("showOptionPicker: 4 options, no search field"),
                 [](QWidget* page) { openPicker(page, cities().mid(0, 4), std::nullopt); });
}

QWidget* noMatchesPage()
{
    return stage(QStringLiteral("showOptionPicker: a search that matches nothing"),
                 [](QWidget* page) { openPicker(page, cities(), std::nullopt, QStringLiteral("zz")); });
}

QWidget* narrowedPage()
{
    // Either query fits three cities: Islamabad, Faisalabad and Hyderabad. The capitals and the
    // outer spaces of the English one are there to show that the search disregards them.
    return stage(QStringLiteral("showOptionPicker: the search narrows the list"), [](QWidget* page) {
        openPicker(page, cities(), std::nullopt, loc().isUrdu() ? QStringLiteral("آباد") : QStringLiteral("  ABAD "));
    });
}

const GalleryRegistration withSearch{QStringLiteral("option-picker"), withSearchPage};
const GalleryRegistration shortList{QStringLiteral("option-picker-short"), shortPage};
const GalleryRegistration narrowed{QStringLiteral("option-picker-search"), narrowedPage};
const GalleryRegistration noMatches{QStringLiteral("option-picker-no-matches"), noMatchesPage};

}  // namespace
