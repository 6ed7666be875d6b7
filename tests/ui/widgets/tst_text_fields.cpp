/*
 * Exercises the kit's text, password, search and code fields as a user meets them: typing,
 * pasting, clicking, Tab and Enter, in English and in Urdu. Most tests build fields in a window,
 * show it with showActive where focus or geometry matters, act on the inner editor, and read back
 * text, signals, errors or focus. The drawing tests compare pictures of the focused and unfocused
 * window to find the text cursor and the text's ink. The kit's theme and language are shared by
 * the whole run, so a test that switches to Urdu switches back before the next one.
 */
#include "support/widget_test_helpers.h"
#include "theme/app_theme.h"
#include "widgets/app_label.h"
#include "widgets/buttons.h"
#include "widgets/field_editors.h"
#include "widgets/focus_ring.h"
#include "widgets/icon_view.h"
#include "widgets/otp_code_field.h"
#include "widgets/search_field.h"
#include "widgets/text_fields.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QtTest>

using OptionalText = std::optional<QString>;
// Lets an optional text be a column of a data table, so a row can tell "no error" from an error
// with empty text.
Q_DECLARE_METATYPE(OptionalText)

namespace {

OptionalText requiredEmail(const QString& text)
{
    if (text.isEmpty())
        return QStringLiteral("Please enter your email");
    if (!text.contains(QLatin1Char('@')))
        return QStringLiteral("Please enter a valid email");
    return std::nullopt;
}

// One press of Enter on target, then the keyboard repeating it while the key is held.
void holdEnter(QWidget* target, int repeats)
{
    // The loop runs repeats + 1 times. Only the first press is a real one, and the later ones
    // carry the auto-repeat flag: 20 gives 21 presses of which 20 are repeats, and 0 gives a
    // single plain press.
    for (int i = 0; i <= repeats; ++i) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), i > 0);
        QApplication::sendEvent(target, &press);
    }
    // A single release ends the whole hold, so the target sees one long press and not a row of
    // short ones.
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(target, &release);
}

}  // namespace

class TestTextFields : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once, before the first test. Tests without a language of their own count on finding
    // this default theme in place.
    void initTestCase() { useKitTheme(); }

    // The service's error for a field, when the last submission brought one, comes
    // before the local check.
    void serverErrorComesBeforeLocalCheck_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<OptionalText>("serverError");
        QTest::addColumn<OptionalText>("shown");
        const OptionalText none;
        const OptionalText taken = QStringLiteral("The email has already been taken.");
        QTest::newRow("valid, no server error") << "a@b.c" << none << none;
        QTest::newRow("empty, no server error")
            << "" << none << OptionalText(QStringLiteral("Please enter your email"));
        QTest::newRow("invalid, no server error")
            << "ab" << none << OptionalText(QStringLiteral("Please enter a valid email"));
        QTest::newRow("valid, server error") << "a@b.c" << taken << taken;
        QTest::newRow("invalid, server error") << "ab" << taken << taken;
        // The optional holds a value here, but the value is an empty text. The field must look at
        // the text and not only at whether the optional is set, so the local check's message
        // shows.
        QTest::newRow("empty server error counts as none")
            << "ab" << OptionalText(QString()) << OptionalText(QStringLiteral("Please enter a valid email"));
    }
    void serverErrorComesBeforeLocalCheck()
    {
        QFETCH(QString, text);
        QFETCH(OptionalText, serverError);
        QFETCH(OptionalText, shown);
        AppTextField field({.label = QStringLiteral("Email"), .validator = requiredEmail});
        field.setText(text);
        // Setting the server's error comes before validate, which picks between that error and the
        // validator's. The return value, errorText and the label are then held against the same
        // expected optional.
        field.setServerError(serverError);
        QCOMPARE(field.validate(), !shown.has_value());
        QCOMPARE(field.errorText(), shown);
        auto* errorLabel = field.findChild<AppLabel*>(QStringLiteral("errorText"));
        QVERIFY(errorLabel);
        // The field is never shown here, so isVisible would be false in each row. isVisibleTo asks
        // whether the label would show if its field did.
        QCOMPARE(errorLabel->isVisibleTo(&field), shown.has_value());
        if (shown)
            QCOMPARE(errorLabel->text(), *shown);
    }

    // Walks through a resubmission: a refused address, a corrected one, then the old answer
    // withdrawn. Editing the text alone does not lift a server error. It stands until
    // setServerError gets nullopt, and only then does the local check decide.
    void errorGoesWhenFixedAndServerErrorCleared()
    {
        AppTextField field({.validator = requiredEmail});
        field.setServerError(QStringLiteral("The email has already been taken."));
        QVERIFY(!field.validate());
        field.setText(QStringLiteral("new@example.com"));
        QVERIFY(!field.validate());  // still the last submission's answer
        field.setServerError(std::nullopt);
        QVERIFY(field.validate());
        QVERIFY(!field.errorText());
    }

    void formValidatesEveryFieldAndFocusesTheFirstInError()
    {
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        // Without a validator this field passes even when empty. The focus therefore has to skip
        // it and land on the email, the first field that fails.
        auto* name = new AppTextField({.label = QStringLiteral("Name")});
        auto* email = new AppTextField({.label = QStringLiteral("Email"), .validator = requiredEmail});
        auto* password = new PasswordField({.label = QStringLiteral("Password"), .validator = [](const QString& text) {
                                                return text.size() < 8 ? OptionalText(QStringLiteral("Too short"))
                                                                       : OptionalText();
                                            }});
        // The casts give the list one element type, as the range-for cannot deduce one from
        // pointers to different classes.
        for (QWidget* field :
             {static_cast<QWidget*>(name), static_cast<QWidget*>(email), static_cast<QWidget*>(password)})
            column->addWidget(field);
        // Keyboard focus is given only in an active window, so the hasFocus check below depends on
        // this.
        QVERIFY(showActive(window));
        AppForm form;
        // The order of adding is the order in which the form looks for the first field in error.
        form.add(name);
        form.add(email);
        form.add(password);
        QVERIFY(!form.validate());
        QVERIFY(email->errorText());
        QVERIFY(password->errorText());  // every field shows its error, not only the first
        QVERIFY(email->editor()->hasFocus());

        email->setText(QStringLiteral("a@b.c"));
        password->setText(QStringLiteral("long enough"));
        // Both texts now pass their local checks, "long enough" having 11 characters against the 8
        // required. Only the server's answer is left to fail the form, and clearing it through the
        // form is enough to pass.
        email->setServerError(QStringLiteral("Taken"));
        QVERIFY(!form.validate());
        form.clearServerErrors();
        QVERIFY(form.validate());
    }

    void longErrorStopsAfterThreeLines()
    {
        AppTextField field({});
        // A narrow fixed width makes the long message wrap to more than three lines, so the limit
        // has something to cut.
        field.setFixedWidth(220);
        field.setServerError(QStringLiteral("one two three four five six seven eight nine ten eleven twelve thirteen "
                                            "fourteen fifteen sixteen seventeen eighteen nineteen twenty twenty-one "
                                            "twenty-two twenty-three twenty-four twenty-five twenty-six"));
        // Called for its effect, not its answer: validating is what puts the server's message into
        // the label.
        field.validate();
        field.show();
        const QStringList lines = field.findChild<AppLabel*>(QStringLiteral("errorText"))->visibleLines();
        QCOMPARE(lines.size(), 3);
        // U+2026 is the ellipsis. The last kept line has to end with it, so the reader can tell
        // that the message goes on.
        QVERIFY2(lines.last().endsWith(QChar(0x2026)), qPrintable(lines.last()));
    }

    // The service writes its messages in English: under an Urdu field such a message
    // still reads left to right, its full stop at its end.
    void errorIsLaidOutInItsOwnDirection_data()
    {
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("direction");
        QTest::newRow("English message") << "The email has already been taken." << int(Qt::LeftToRight);
        QTest::newRow("Urdu message") << QString::fromUtf8("براہ کرم اپنا ای میل درج کریں۔") << int(Qt::RightToLeft);
    }
    void errorIsLaidOutInItsOwnDirection()
    {
        QFETCH(QString, error);
        QFETCH(int, direction);
        QWidget page;
        // The field takes its direction from this page. The label must follow its own text
        // instead, while the field around it stays right to left.
        page.setLayoutDirection(Qt::RightToLeft);
        auto* field = new AppTextField({.label = QString::fromUtf8("ای میل")}, &page);
        field->setServerError(error);
        QVERIFY(!field->validate());
        auto* shown = field->findChild<AppLabel*>(QStringLiteral("errorText"));
        QCOMPARE(shown->text(), error);
        QCOMPARE(int(shown->layoutDirection()), direction);
        QCOMPARE(field->layoutDirection(), Qt::RightToLeft);
    }

    // English typed into a multi-line field of an Urdu page reads left to right, its
    // question mark at its end; Urdu in the same field reads right to left.
    void multiLineParagraphsReadInTheirOwnDirection_data()
    {
        QTest::addColumn<QString>("text");
        // Tells on which side the end of the text should lie as seen from its start: true for
        // English, false for Urdu, although the page runs right to left in each row.
        QTest::addColumn<bool>("endsOnTheRight");
        QTest::addColumn<bool>("builtOnThePage");
        QTest::newRow("English") << "Is the dust jacket included?" << true << false;
        QTest::newRow("Urdu") << QString::fromUtf8("کیا جلد شامل ہے؟") << false << false;
        // A form builds its fields on a page that is already Urdu.
        QTest::newRow("English, built on the page") << "Is the dust jacket included?" << true << true;
        QTest::newRow("Urdu, built on the page") << QString::fromUtf8("کیا جلد شامل ہے؟") << false << true;
    }
    void multiLineParagraphsReadInTheirOwnDirection()
    {
        QFETCH(QString, text);
        QFETCH(bool, endsOnTheRight);
        QFETCH(bool, builtOnThePage);
        QWidget page;
        page.setLayoutDirection(Qt::RightToLeft);
        auto* column = new QVBoxLayout(&page);
        // With the page as parent, the field is built when the direction is already right to left.
        // Without a parent it is built left to right and meets the page's direction only on
        // joining the layout. Both orders must give the same reading.
        auto* field
            = new AppTextField({.label = QString::fromUtf8("پیغام"), .maxLines = 3}, builtOnThePage ? &page : nullptr);
        column->addWidget(field);
        page.resize(400, 200);
        QVERIFY(showActive(page));
        auto* editor = qobject_cast<QPlainTextEdit*>(field->editor());
        QVERIFY(editor);
        field->setText(text);
        // A new cursor on the document stands at position 0. Its place is compared with that after
        // the last character, so an end further right than the start means the line reads left to
        // right.
        QTextCursor cursor(editor->document());
        const int start = editor->cursorRect(cursor).center().x();
        cursor.movePosition(QTextCursor::End);
        const int end = editor->cursorRect(cursor).center().x();
        QCOMPARE(end > start, endsOnTheRight);
    }

    // The text cursor is drawn in the theme's colour, not in the text's.
    void textCursorHasTheThemeColour()
    {
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* field = new AppTextField({.label = QStringLiteral("Email")});
        auto* search = new AppSearchField({.hint = QStringLiteral("Search")});
        column->addWidget(field);
        column->addWidget(search);
        QVERIFY(showActive(window));
        // The search field's editor is looked up by its object name, so renaming "input" breaks
        // this test.
        for (QLineEdit* editor : {field->lineEdit(), search->findChild<QLineEdit*>(QStringLiteral("input"))}) {
            editor->setFocus();
            // Two letters are typed so that the cursor is checked beside real text, whose colour
            // it might wrongly take.
            QTest::keyClicks(editor, QStringLiteral("ab"));
            auto* kitEditor = dynamic_cast<FieldLineEdit*>(editor);
            QVERIFY(kitEditor);
            // The rectangle is in the editor's own coordinates, which are also those of the
            // picture grabbed from the editor below.
            const QRect cursor = kitEditor->textCursorRect();
            QVERIFY(!cursor.isEmpty());
            const QImage drawn = editor->grab().toImage();
            QCOMPARE(drawn.pixelColor(cursor.center()), lightThemeData().cursorColor);
            // Guards the check above it: if the theme's cursor and the text had one colour,
            // matching the pixel would prove nothing.
            QVERIFY(lightThemeData().cursorColor != editor->palette().color(QPalette::Text));
        }
    }

    // The field shows one text cursor, the theme's: it alone changes when the field takes
    // the focus, and it stands on the line of the text, at the text's end, in both
    // languages and in every kind of field.
    void oneTextCursorOnTheTextsLine_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("kind");
        // Two languages by four kinds, less the one skipped pair, make seven rows.
        for (const char* language : {"en", "ur"})
            for (const char* kind : {"line", "password", "search", "multi-line"}) {
                // A focused Urdu text edit draws its text's edges a little otherwise, so its
                // two pictures differ beyond the cursor; its lines are checked in English.
                if (QByteArray(language) == "ur" && QByteArray(kind) == "multi-line")
                    continue;
                QTest::addRow("%s, %s", language, kind) << QString::fromLatin1(language) << QString::fromLatin1(kind);
            }
    }
    void oneTextCursorOnTheTextsLine()
    {
        QFETCH(QString, language);
        QFETCH(QString, kind);
        useKitTheme(language);
        // A failed check returns from the function at once. The guard puts the default theme back
        // on that way out too, so later tests do not run in Urdu.
        const auto restore = qScopeGuard([] { useKitTheme(); });
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        QWidget* editor = nullptr;
        // Both branches end with the inner editor, since that widget takes the focus and the typed
        // text. A password field counts as a text field here and is reached through its base
        // class.
        if (kind == QLatin1String("search")) {
            auto* search = new AppSearchField({.hint = QStringLiteral("Search")});
            column->addWidget(search);
            editor = search->lineEdit();
        } else {
            AppTextField* field = kind == QLatin1String("password")
                ? new PasswordField({.label = QStringLiteral("Password")})
                : new AppTextField(
                    {.label = QStringLiteral("Name"), .maxLines = kind == QLatin1String("multi-line") ? 3 : 1});
            column->addWidget(field);
            editor = field->editor();
        }
        // Takes up the spare height, so the field keeps its natural size at the top of the window.
        column->addStretch();
        window.resize(360, 260);
        QVERIFY(showActive(window));

        const QString text = language == QLatin1String("ur") ? QString::fromUtf8("کتاب") : QStringLiteral("Kitab");
        editor->setFocus(Qt::TabFocusReason);
        // Commits the text as an input method would, in one event. Urdu goes in the same way as
        // English, with no key for each letter.
        QInputMethodEvent typed;
        typed.setCommitString(text);
        QApplication::sendEvent(editor, &typed);
        // The editor places its text as it paints: the cursor is read after a paint.
        const QImage focused = window.grab().toImage();
        QRect cursor;
        // The widget in whose coordinates the cursor is given: the editor itself for one line, the
        // viewport for several, because a text edit scrolls its content inside that.
        QWidget* surface = editor;
        if (auto* line = dynamic_cast<FieldLineEdit*>(editor)) {
            cursor = line->textCursorRect();
        } else {
            auto* multi = dynamic_cast<FieldTextEdit*>(editor);
            QVERIFY(multi);
            cursor = multi->textCursorRect();
            surface = multi->viewport();
        }
        QVERIFY(!cursor.isEmpty());
        // Within the box's focus ring, which a one-line editor reaches into above and below.
        const int ring = 2 * int(FocusRing::lineWidth) + 1;
        // Trimmed at top and bottom only, so the ring, which goes with the focus, is not mistaken
        // for the cursor. A line width of 2, for example, would cut 5 pixels from each.
        const QRect area = QRect(surface->mapTo(&window, QPoint(0, 0)), surface->size()).adjusted(0, ring, 0, -ring);
        cursor.translate(surface->mapTo(&window, QPoint(0, 0)));
        // Taking the focus away removes the cursor while text and layout stay, so the second
        // picture is the first without it.
        editor->clearFocus();
        const QImage unfocused = window.grab().toImage();

        // Only the theme's cursor differs between the two pictures of the editor.
        QRect changed;
        // Gathers each differing pixel into one bounding rectangle, within the trimmed area only.
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (focused.pixelColor(x, y) != unfocused.pixelColor(x, y))
                    changed |= QRect(x, y, 1, 1);
        // A second cursor drawn elsewhere would widen the changed rectangle past the expected one.
        // If nothing changed, the rectangle is null, and QRect::contains is false for a null
        // rectangle, so a cursor that was never drawn fails as well.
        QVERIFY2(cursor.contains(changed),
                 qPrintable(QStringLiteral("cursor (%1, %2) %3x%4, changed (%5, %6) %7x%8")
                                .arg(cursor.x())
                                .arg(cursor.y())
                                .arg(cursor.width())
                                .arg(cursor.height())
                                .arg(changed.x())
                                .arg(changed.y())
                                .arg(changed.width())
                                .arg(changed.height())));
        QCOMPARE(focused.pixelColor(cursor.center()), lightThemeData().cursorColor);

        // It stands across the middle of the text's ink, just past its end.
        const QColor background = unfocused.pixelColor(area.topLeft());
        // Measured on the unfocused picture, where the cursor is missing and cannot count as ink.
        // The area's top left pixel serves as the background colour, so that corner has to be free
        // of text.
        const QRect ink = inkBounds(unfocused, area, background);
        QVERIFY(!ink.isEmpty());
        // The height of the ink's centre, not the editor's middle line, so the check follows the
        // glyphs as drawn in either script.
        const qreal middle = inkCentre(unfocused, ink, background).y();
        QVERIFY2(
            cursor.top() <= middle && middle <= cursor.bottom(),
            qPrintable(
                QStringLiteral("ink's middle %1, cursor %2 to %3").arg(middle).arg(cursor.top()).arg(cursor.bottom())));
        // A password is measured from left to right in Urdu too, so its cursor is expected to the
        // right of the ink.
        const bool rightToLeft = language == QLatin1String("ur") && kind != QLatin1String("password");
        // The gap between the ink's end and the cursor's near side. With ink ending at column 100
        // and the cursor starting at 101, past is 1. From -1, a slight overlap, up to 3 is
        // accepted, as the last glyph's ink need not fill its advance.
        const int past = rightToLeft ? ink.left() - cursor.right() : cursor.left() - ink.right();
        QVERIFY2(past >= -1 && past <= 3, qPrintable(QString::number(past)));
    }

    // An empty field shows its hint, and the cursor stands across the hint's line: in
    // Urdu the Nastaliq hint stands lower and taller than the editor's own font.
    void anEmptyFieldsCursorStandsAcrossItsHint_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << "en";
        QTest::newRow("Urdu") << "ur";
    }
    void anEmptyFieldsCursorStandsAcrossItsHint()
    {
        QFETCH(QString, language);
        useKitTheme(language);
        // Brings the default language back on each way out, including the early return of a failed
        // check.
        const auto restore = qScopeGuard([] { useKitTheme(); });
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        const QString hint = language == QLatin1String("ur") ? QString::fromUtf8("اپنا پاس ورڈ درج کریں")
                                                             : QStringLiteral("Enter your password");
        auto* field = new AppTextField({.label = QStringLiteral("Name"), .hint = hint});
        column->addWidget(field);
        column->addStretch();
        window.resize(360, 200);
        QVERIFY(showActive(window));
        auto* editor = dynamic_cast<FieldLineEdit*>(field->editor());
        QVERIFY(editor);
        // The same margin as for the typed text: twice the ring's line width and one pixel more,
        // cut from the top and bottom of the editor.
        const int ring = 2 * int(FocusRing::lineWidth) + 1;
        const QRect area = QRect(editor->mapTo(&window, QPoint(0, 0)), editor->size()).adjusted(0, ring, 0, -ring);
        // Taken before the field gets the focus, so the only ink in the area is the hint.
        const QImage unfocused = window.grab().toImage();
        const QColor background = unfocused.pixelColor(area.topLeft());
        const QRect ink = inkBounds(unfocused, area, background);
        QVERIFY(!ink.isEmpty());
        const qreal middle = inkCentre(unfocused, ink, background).y();
        editor->setFocus(Qt::TabFocusReason);
        // The picture is thrown away. Grabbing makes the editor paint, and its cursor rectangle is
        // read only after a paint with the focus in place.
        window.grab();
        QRect cursor = editor->textCursorRect();
        QVERIFY(!cursor.isEmpty());
        // Moves the cursor into window coordinates, the ones in which the hint's middle was
        // measured.
        cursor.translate(editor->mapTo(&window, QPoint(0, 0)));
        QVERIFY2(cursor.top() <= middle && middle <= cursor.bottom(),
                 qPrintable(QStringLiteral("hint's middle %1, cursor %2 to %3")
                                .arg(middle)
                                .arg(cursor.top())
                                .arg(cursor.bottom())));
    }

    void labelLine()
    {
        AppTextField required({.label = QStringLiteral("Email"), .required = true});
        auto* label = required.findChild<AppLabel*>(QStringLiteral("label"));
        QVERIFY(label);
        QCOMPARE(label->text(), QStringLiteral("Email"));
        // The star is kept apart from the label's text, so the accessible name below stays plain
        // "Email" without it.
        QCOMPARE(label->trailingText(), QStringLiteral(" *"));
        QCOMPARE(required.editor()->accessibleName(), QStringLiteral("Email"));

        AppTextField unlabelled({.hint = QStringLiteral("Search")});
        // No label given means no label widget at all, not an empty one that would still take up
        // room. The accessible name then falls back on the hint.
        QVERIFY(!unlabelled.findChild<AppLabel*>(QStringLiteral("label")));
        QCOMPARE(unlabelled.editor()->accessibleName(), QStringLiteral("Search"));
    }

    // A button or an icon at either end of the box takes from its padding: fields with
    // and without them stand in a form at one height, in both languages.
    void theBoxKeepsItsHeightWithWidgetsAtItsEnds_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << "en";
        QTest::newRow("Urdu") << "ur";
    }
    void theBoxKeepsItsHeightWithWidgetsAtItsEnds()
    {
        QFETCH(QString, language);
        useKitTheme(language);
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        // The measure for the others. None of these fields has a label or an error, so their
        // heights are those of their boxes.
        auto* plain = new AppTextField({.hint = QStringLiteral("Title")});
        // The button is 36 pixels square around a 22 pixel icon, large enough to push the row
        // taller if the box did not give up padding for it.
        auto* withButton
            = new AppTextField({.hint = QStringLiteral("ISBN"),
                                .suffix = new PlainIconButton(AppIcon::QrCodeScanner, QStringLiteral("Scan"),
                                                              {.iconSize = 22, .boxSize = 36})});
        auto* withIcon = new AppTextField({.hint = QStringLiteral("Search"), .prefixIcon = AppIcon::Search});
        auto* password = new PasswordField({.hint = QStringLiteral("Password")});
        for (QWidget* field : {static_cast<QWidget*>(plain), static_cast<QWidget*>(withButton),
                               static_cast<QWidget*>(withIcon), static_cast<QWidget*>(password)})
            column->addWidget(field);
        QVERIFY(showActive(window));
        for (QWidget* field :
             {static_cast<QWidget*>(withButton), static_cast<QWidget*>(withIcon), static_cast<QWidget*>(password)})
            QCOMPARE(field->height(), plain->height());
        // With neither label nor error line the box is the whole field, so both heights agree.
        // This is what makes comparing field heights above a comparison of boxes.
        QCOMPARE(plain->boxHeight(), plain->height());
        useKitTheme();
    }

    // A click anywhere on the drawn box focuses its field: in the padding along each of
    // its edges and on the widgets at its ends, not only on the line of text.
    void aClickAnywhereOnTheBoxFocusesTheField_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("edge");
        QTest::addColumn<int>("inset");
        for (const char* kind : {"plain", "with an icon", "password", "multi-line"}) {
            // Eight points for each of the four kinds, 32 rows in all. The small insets fall close
            // to the drawn edge, the larger ones further into the padding.
            const QList<QPair<const char*, int>> edges{{"top", 1},     {"top", 3},   {"top", 10},   {"bottom", 3},
                                                       {"bottom", 10}, {"start", 3}, {"start", 10}, {"end", 3}};
            for (const auto& [edge, inset] : edges)
                QTest::addRow("%s, %d px inside the %s", kind, inset, edge) << kind << edge << inset;
        }
    }
    void aClickAnywhereOnTheBoxFocusesTheField()
    {
        QFETCH(QString, kind);
        QFETCH(QString, edge);
        QFETCH(int, inset);
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        // A second field to hold the focus first. Without it the tested field might have the focus
        // from the start, and the click would prove nothing.
        auto* other = new AppTextField({.hint = QStringLiteral("Name")});
        AppTextField* field = nullptr;
        if (kind == QLatin1String("password"))
            field = new PasswordField({.hint = QStringLiteral("Password")});
        else
            field = new AppTextField({.hint = QStringLiteral("Email"),
                                      .maxLines = kind == QLatin1String("multi-line") ? 3 : 1,
                                      .prefixIcon = kind == QLatin1String("with an icon")
                                          ? std::optional<AppIcon>(AppIcon::Search)
                                          : std::nullopt});
        column->addWidget(other);
        column->addWidget(field);
        window.resize(360, 300);
        QVERIFY(showActive(window));
        other->setFocus();

        auto* box = field->findChild<InputBox*>(QStringLiteral("box"));
        QVERIFY(box);
        // The drawn box, not the widget's rectangle, is what the user sees and aims at. It is
        // moved into window coordinates, where the click point is worked out.
        const QRect drawn = box->boxRect().toRect().translated(box->mapTo(&window, QPoint(0, 0)));
        const QPoint middle = drawn.center();
        QPoint at;
        // The insets count inwards from the edge: with the top at 40, an inset of 3 clicks at 43.
        // Start is the left side here because the test runs in the default left-to-right theme.
        if (edge == QLatin1String("top"))
            at = QPoint(middle.x(), drawn.top() + inset);
        else if (edge == QLatin1String("bottom"))
            at = QPoint(middle.x(), drawn.bottom() - inset);
        else if (edge == QLatin1String("start"))
            at = QPoint(drawn.left() + inset, middle.y());
        else
            at = QPoint(drawn.right() - inset, middle.y());
        // Finds the innermost widget under the point, as a real mouse would. The click goes there
        // in that widget's own coordinates, so padding, icon and button each have to pass the
        // focus on themselves.
        QWidget* hit = window.childAt(at);
        QVERIFY(hit);
        QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(&window, at));
        QVERIFY2(field->editor()->hasFocus(),
                 qPrintable(QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                        : QStringLiteral("nothing focused")));
    }

    // The widgets at the box's end keep its padding from the box's edge in either
    // direction: the password field's lock stands as far from the left edge in Urdu
    // as from the right edge in English.
    void endWidgetsKeepTheirPaddingInEitherDirection_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("left to right") << QStringLiteral("en");
        QTest::newRow("right to left") << QStringLiteral("ur");
    }
    void endWidgetsKeepTheirPaddingInEitherDirection()
    {
        QFETCH(QString, language);
        useKitTheme(language);
        const auto restore = qScopeGuard([] { useKitTheme(); });
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* password = new PasswordField({.label = QStringLiteral("Password")}, &window);
        column->addWidget(password);
        window.resize(360, 200);
        QVERIFY(showActive(window));

        auto* box = password->findChild<InputBox*>(QStringLiteral("box"));
        // Only the lock is found as an IconView, and the count below holds that down. Another icon
        // of this class in the field would make icons[0] ambiguous.
        const QList<IconView*> icons = password->findChildren<IconView*>();
        QCOMPARE(icons.size(), 1);  // the lock
        // Turns a rectangle in a widget's own coordinates into window coordinates, so rectangles
        // of different widgets can be compared.
        const auto inWindow = [&window](const QWidget* widget, const QRect& local) {
            return local.translated(widget->mapTo(&window, QPoint(0, 0)));
        };
        const QRect lock = inWindow(icons[0], icons[0]->rect());
        const QRect drawn = inWindow(box, box->boxRect().toRect());
        // Measured on the side where the lock stands, which is the end of the line: right in
        // English, left in Urdu. With the box ending at column 340 and the lock at 326, the gap is
        // 14.
        const int gap = language == QLatin1String("ur") ? lock.left() - drawn.left() : drawn.right() - lock.right();
        QVERIFY2(gap >= 12, qPrintable(QString::number(gap)));
        // The toggle stands beside the lock. They must not overlap, or a press meant for one would
        // land on the other.
        const QRect toggle = inWindow(password->toggle(), password->toggle()->rect());
        QVERIFY(!toggle.intersects(lock));
    }

    // Two read-only fields that differ only in the picker flag. The display is greyed and ignores
    // clicks, while the picker keeps the normal text colour and reports a tap for a click, Space
    // or Enter.
    void readOnlyFieldIsADisplayUnlessItIsAPicker()
    {
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* display = new AppTextField({.readOnly = true});
        auto* picker = new AppTextField({.readOnly = true, .picker = true});
        column->addWidget(display);
        column->addWidget(picker);
        QVERIFY(showActive(window));
        QVERIFY(display->isDisplayOnly());
        QVERIFY(!picker->isDisplayOnly());
        QCOMPARE(display->editor()->palette().color(QPalette::Text), argb(0xFF5C6F73));
        QCOMPARE(picker->editor()->palette().color(QPalette::Text), argb(0xFF1E3B40));

        // The spies are attached before the clicks, one for each field, so a tap reported by the
        // wrong field would show.
        QSignalSpy displayTaps(display, &AppTextField::tapped);
        QSignalSpy pickerTaps(picker, &AppTextField::tapped);
        QTest::mouseClick(display->editor(), Qt::LeftButton);
        QTest::mouseClick(picker->editor(), Qt::LeftButton);
        QCOMPARE(displayTaps.size(), 0);
        QCOMPARE(pickerTaps.size(), 1);
        picker->setFocus();
        QTest::keyClick(picker->editor(), Qt::Key_Space);
        QTest::keyClick(picker->editor(), Qt::Key_Return);
        // One click, one Space and one Return make three taps in all.
        QCOMPARE(pickerTaps.size(), 3);
        QCOMPARE(picker->text(), QString());  // Space did not type into the picker
    }

    void formattersFilterTypingAndPasting_data()
    {
        // The pasted text and what must remain of it. "03-00 12a" loses its dash, space and letter
        // and becomes "030012", while thirteen digits are cut to the first ten.
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("expected");
        QTest::newRow("digits") << "0300"
                                << "0300";
        QTest::newRow("mixed") << "03-00 12a"
                               << "030012";
        QTest::newRow("too long") << "0123456789012"
                                  << "0123456789";
    }
    void formattersFilterTypingAndPasting()
    {
        QFETCH(QString, pasted);
        QFETCH(QString, expected);
        AppTextField field({.inputFormatters = {InputFormatters::digitsOnly(), InputFormatters::lengthLimit(10)}});
        QVERIFY(showActive(field));
        field.setFocus();
        // Pastes through the keyboard shortcut and not through setText, so the text takes the path
        // of a user's own input.
        pasteWithKeyboard(field.editor(), pasted);
        QCOMPARE(field.text(), expected);
        // The letter is dropped and the digit kept if there is room. "0300" becomes "03009", while
        // "0123456789" already has ten digits and stays as it is, which is why the expected text
        // is cut to 10.
        QTest::keyClicks(field.editor(), QStringLiteral("x9"));
        QCOMPARE(field.text(), (expected + QStringLiteral("9")).left(10));
    }

    void enterSubmitsAndNextMovesOn()
    {
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        // Next and Done both submit on Enter. They differ in what follows: Next hands the focus to
        // the field below, and Done keeps it where it is.
        auto* first = new AppTextField({.textInputAction = TextInputAction::Next});
        auto* second = new AppTextField({.textInputAction = TextInputAction::Done});
        column->addWidget(first);
        column->addWidget(second);
        QVERIFY(showActive(window));
        QSignalSpy firstSubmitted(first, &AppTextField::submitted);
        QSignalSpy secondSubmitted(second, &AppTextField::submitted);
        first->setFocus();
        QTest::keyClicks(first->editor(), QStringLiteral("abc"));
        QTest::keyClick(first->editor(), Qt::Key_Return);
        QCOMPARE(firstSubmitted.size(), 1);
        // The signal carries the field's text, so a listener need not read it back.
        QCOMPARE(firstSubmitted.first().first().toString(), QStringLiteral("abc"));
        QVERIFY(second->editor()->hasFocus());
        QTest::keyClick(second->editor(), Qt::Key_Return);
        QCOMPARE(secondSubmitted.size(), 1);
        QVERIFY(second->editor()->hasFocus());
    }

    // Holding Enter submits (or opens, or presses) once: the repeats never act.
    void heldEnterActsOnce_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("text field") << "text field";
        QTest::newRow("search field") << "search field";
        QTest::newRow("code field") << "code field";
        QTest::newRow("picker field") << "picker field";
        QTest::newRow("read-only search field") << "read-only search field";
        QTest::newRow("button") << "button";
    }

    void heldEnterActsOnce()
    {
        QFETCH(QString, kind);
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        QWidget* target = nullptr;
        // Each kind reports its action through a signal of its own, so the spy is made in the
        // branch that knows the sender. From there on the test only counts.
        std::unique_ptr<QSignalSpy> acted;
        if (kind == QLatin1String("text field") || kind == QLatin1String("picker field")) {
            const bool picker = kind == QLatin1String("picker field");
            auto* field = new AppTextField({.picker = picker});
            column->addWidget(field);
            // Key events go to the inner editor, the widget that has the focus when a user types,
            // and not to the field around it.
            target = field->editor();
            acted = picker ? std::make_unique<QSignalSpy>(field, &AppTextField::tapped)
                           : std::make_unique<QSignalSpy>(field, &AppTextField::submitted);
        } else if (kind.endsWith(QLatin1String("search field"))) {
            // Both search kinds end in "search field", so the prefix tells them apart. The
            // read-only one opens on Enter with tapped, the other one submits.
            const bool readOnly = kind.startsWith(QLatin1String("read-only"));
            auto* field = new AppSearchField({.hint = QStringLiteral("Search"), .readOnly = readOnly});
            column->addWidget(field);
            target = field->lineEdit();
            acted = readOnly ? std::make_unique<QSignalSpy>(field, &AppSearchField::tapped)
                             : std::make_unique<QSignalSpy>(field, &AppSearchField::submitted);
        } else if (kind == QLatin1String("code field")) {
            auto* field = new OtpCodeField({});
            column->addWidget(field);
            target = field->input();
            // Listens to the input's own returnPressed, so the repeats have to be stopped before
            // the line edit turns them into this signal.
            acted = std::make_unique<QSignalSpy>(field->input(), &QLineEdit::returnPressed);
        } else {
            auto* button = new AppButton(QStringLiteral("Search"), AppButtonStyle::Primary);
            column->addWidget(button);
            target = button;
            acted = std::make_unique<QSignalSpy>(button, &QAbstractButton::clicked);
        }
        QVERIFY(showActive(window));
        target->setFocus();
        // Twenty-one presses and one release. Just the first press may act, so the count is 1.
        // Without the repeat check a held key could send a form many times.
        holdEnter(target, 20);
        QCOMPARE(acted->size(), 1);
        holdEnter(target, 0);  // pressed again after letting go: acts again
        QCOMPARE(acted->size(), 2);
    }

    // Follows the toggle through both states and back: hidden, shown by a click, hidden again by
    // the keyboard. The tool tip names what the next press will do, not the present state.
    void passwordStartsHiddenAndToggles()
    {
        PasswordField field({.label = QStringLiteral("Password")});
        QVERIFY(showActive(field));
        QVERIFY(field.isObscured());
        QCOMPARE(field.toggle()->toolTip(), QStringLiteral("Show password"));
        QCOMPARE(field.toggle()->accessibleName(), QStringLiteral("Show password"));

        QTest::mouseClick(field.toggle(), Qt::LeftButton);
        QVERIFY(!field.isObscured());
        QCOMPARE(field.toggle()->toolTip(), QStringLiteral("Hide password"));

        // The toggle is reachable from the input with Tab and works with Space.
        field.setFocus();
        // Tab is sent to the editor, which must pass it on as a move of the focus and not keep it
        // as input.
        QTest::keyClick(field.editor(), Qt::Key_Tab);
        QVERIFY(field.toggle()->hasFocus());
        QTest::keyClick(field.toggle(), Qt::Key_Space);
        QVERIFY(field.isObscured());
    }

    // The toggle is a round target of radius 20 around the eye, reached anywhere inside
    // it, though the eye's place in the row is smaller and the box no taller for it.
    void passwordToggleIsARoundTargetAroundTheEye_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("left to right") << QStringLiteral("en");
        QTest::newRow("right to left") << QStringLiteral("ur");
    }
    void passwordToggleIsARoundTargetAroundTheEye()
    {
        QFETCH(QString, language);
        useKitTheme(language);
        const auto restore = qScopeGuard([] { useKitTheme(); });
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* password = new PasswordField({.label = QStringLiteral("Password")}, &window);
        column->addWidget(password);
        window.resize(360, 240);
        QVERIFY(showActive(window));

        PlainIconButton* toggle = password->toggle();
        // 40 by 40 is the square around a circle of radius 20.
        QCOMPARE(toggle->size(), QSize(40, 40));
        // The larger target must still lie inside the field, since a parent clips its children and
        // the part outside could not be pressed.
        QVERIFY(password->rect().contains(toggle->geometry()));
        // The slot is the place that the row's layout keeps for the eye. The toggle is bigger than
        // this and is laid over it around the same centre, so the box need not grow.
        const auto* slot = password->findChild<QWidget*>(QStringLiteral("passwordToggleSlot"));
        QVERIFY(slot);
        const QPoint eye = slot->mapTo(&window, slot->rect().center());
        // One pixel in total is allowed, because the centre of a rectangle with an even side falls
        // between two pixels and is rounded.
        QVERIFY((toggle->mapTo(&window, toggle->rect().center()) - eye).manhattanLength() <= 1);

        // 17 pixels from the eye: past its padded place, inside the round target.
        for (const QPoint offset : {QPoint(0, 17), QPoint(0, -17), QPoint(17, 0), QPoint(-17, 0)}) {
            // Each click that hits flips the state, so the value is read anew for each point and
            // compared with the one just before the click.
            const bool obscured = password->isObscured();
            QWidget* hit = window.childAt(eye + offset);
            QVERIFY(hit);
            QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(&window, eye + offset));
            QVERIFY2(password->isObscured() != obscured,
                     qPrintable(QStringLiteral("%1, %2").arg(offset.x()).arg(offset.y())));
        }
        // In the corners of its square, past the circle, a press does nothing.
        for (const QPoint offset : {QPoint(18, 18), QPoint(-18, 18), QPoint(18, -18), QPoint(-18, -18)}) {
            const bool obscured = password->isObscured();
            // At (18, 18) the point is about 25.5 pixels from the centre, outside the radius of 20
            // but inside the square, whose half side is 20. The window still finds the toggle
            // there, so it is the toggle itself that has to refuse the press.
            QCOMPARE(window.childAt(eye + offset), toggle);
            QTest::mouseClick(toggle, Qt::LeftButton, {}, toggle->mapFrom(&window, eye + offset));
            QVERIFY2(password->isObscured() == obscured,
                     qPrintable(QStringLiteral("%1, %2").arg(offset.x()).arg(offset.y())));
        }
    }

    void passwordToggleSpeaksUrdu()
    {
        // The language is switched before the field is built, so the first tool tip is made in
        // Urdu. The second check shows that changing the state in code renews the text in the same
        // language.
        useKitTheme(QStringLiteral("ur"));
        PasswordField field({});
        QCOMPARE(field.toggle()->toolTip(), QStringLiteral("پاس ورڈ دکھائیں"));
        field.setObscured(false);
        QCOMPARE(field.toggle()->toolTip(), QStringLiteral("پاس ورڈ چھپائیں"));
        useKitTheme();
    }

    void searchFieldOffersClearWhileItHoldsText()
    {
        // The trailing icon is given so that the clear button is checked in a field that has
        // something else at its end as well.
        AppSearchField field({.hint = QStringLiteral("Search"), .trailingIcon = AppIcon::Tune});
        QVERIFY(showActive(field));
        QSignalSpy cleared(&field, &AppSearchField::cleared);
        QVERIFY(!field.clearButton()->isVisible());
        field.setFocus();
        // One typed letter is enough to bring the clear button out. Before it the field is empty
        // and the button hidden.
        QTest::keyClick(field.lineEdit(), Qt::Key_A);
        QVERIFY(field.clearButton()->isVisible());
        QTest::mouseClick(field.clearButton(), Qt::LeftButton);
        QCOMPARE(field.text(), QString());
        QCOMPARE(cleared.size(), 1);
        QVERIFY(!field.clearButton()->isVisible());
        // The press on the button must leave the focus in the input, so the user can go on typing
        // a new search at once.
        QVERIFY(field.lineEdit()->hasFocus());
    }

    // A read-only search field acts as a door to another page: it offers no clear button even when
    // it holds text, and a click or Enter reports a tap.
    void readOnlySearchFieldNeverClearsAndOpensOnActivation()
    {
        AppSearchField field({.hint = QStringLiteral("Search"), .readOnly = true});
        QVERIFY(showActive(field));
        QSignalSpy tapped(&field, &AppSearchField::tapped);
        field.setText(QStringLiteral("kept"));
        QVERIFY(!field.clearButton()->isVisible());
        QTest::mouseClick(field.lineEdit(), Qt::LeftButton);
        field.setFocus();
        QTest::keyClick(field.lineEdit(), Qt::Key_Return);
        // One tap from the click and one from Return. A second signal for either of them would
        // open the target twice.
        QCOMPARE(tapped.size(), 2);
    }
};

// Supplies main with a QApplication, which the widgets need. The moc output is included after it
// because the test class is declared with Q_OBJECT in this source file and not in a header.
QTEST_MAIN(TestTextFields)
#include "tst_text_fields.moc"
