/*
 * Types, pastes and clicks into a one-time code field and checks its text, its signals, and how
 * its boxes look and are laid out. Before each test init() builds a new focused field with one spy
 * on changed and one on completed, so signal counts start at zero. Keys go to the line edit behind
 * the boxes, while the boxes are read through activeBox(), boxRect() and boxLook(). The autofocus
 * and Urdu page tests put a second field in a window of their own.
 */
#include "support/widget_test_helpers.h"
#include "theme/app_colors.h"
#include "widgets/otp_code_field.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

class TestOtpCodeField : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { useKitTheme(); }

    // Qt Test calls this before every test function and again for every data row. The spies are
    // attached before any input, so they see each signal from the first key on.
    void init()
    {
        m_field = std::make_unique<OtpCodeField>(OtpCodeFieldOptions{.hint = QStringLiteral("Verification code")});
        m_changed = std::make_unique<QSignalSpy>(m_field.get(), &OtpCodeField::changed);
        m_completed = std::make_unique<QSignalSpy>(m_field.get(), &OtpCodeField::completed);
        QVERIFY(showActive(*m_field));
        // The field passes the focus to its line edit; without focus activeBox() would be -1.
        m_field->setFocus();
    }

    // The spies go first, while the field they watch still exists.
    void cleanup()
    {
        m_changed.reset();
        m_completed.reset();
        m_field.reset();
    }

    // Each accepted digit emits changed once. completed comes only with the sixth and carries the
    // whole code.
    void completesOnlyWithTheSixthDigit()
    {
        QTest::keyClicks(m_field->input(), QStringLiteral("12345"));
        QCOMPARE(m_changed->size(), 5);
        QCOMPARE(m_completed->size(), 0);
        QTest::keyClick(m_field->input(), Qt::Key_6);
        QCOMPARE(m_changed->size(), 6);
        QCOMPARE(m_completed->size(), 1);
        QCOMPARE(m_completed->first().first().toString(), QStringLiteral("123456"));
        // A seventh digit does not get in and changes nothing.
        QTest::keyClick(m_field->input(), Qt::Key_7);
        QCOMPARE(m_field->text(), QStringLiteral("123456"));
        QCOMPARE(m_changed->size(), 6);
    }

    void typedNonDigitsAreDropped()
    {
        // Five keys but two digits: a dropped character must not emit changed either.
        QTest::keyClicks(m_field->input(), QStringLiteral("1a-2 "));
        QCOMPARE(m_field->text(), QStringLiteral("12"));
        QCOMPARE(m_changed->size(), 2);
    }

    void pastingFillsTheBoxesFromTheFirst_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("completions");
        // Eleven characters for six digits: the spaces have to go before the text is cut to six,
        // or only 123 would be left.
        QTest::newRow("spaced digits") << ""
                                       << "1 2 3 4 5 6"
                                       << "123456" << 1;
        QTest::newRow("seven digits keep six") << ""
                                               << "1234567"
                                               << "123456" << 1;
        QTest::newRow("letters dropped") << ""
                                         << "ab12cd"
                                         << "12" << 0;
        QTest::newRow("code from an e-mail line") << ""
                                                  << "Your code: 482-913."
                                                  << "482913" << 1;
        // The paste continues after the typed digits. Replacing them would give 3456 and no
        // completion.
        QTest::newRow("after typed digits") << "12"
                                            << "3456"
                                            << "123456" << 1;
    }
    // However many digits it brings, a paste emits changed once, with the final text.
    void pastingFillsTheBoxesFromTheFirst()
    {
        QFETCH(QString, before);
        QFETCH(QString, pasted);
        QFETCH(QString, expected);
        QFETCH(int, completions);
        QTest::keyClicks(m_field->input(), before);
        // Forgets the signals from typing the digits in before. m_completed needs no clearing,
        // since those are at most two digits and cannot complete a code.
        m_changed->clear();
        pasteWithKeyboard(m_field->input(), pasted);
        QCOMPARE(m_field->text(), expected);
        QCOMPARE(m_changed->size(), 1);
        QCOMPARE(m_changed->first().first().toString(), expected);
        QCOMPARE(m_completed->size(), completions);
    }

    // The click lands on the first box, but editing goes on at the end: 1234 becomes 123, then
    // 1239. A cursor that followed the click would put the 9 near the front.
    void backspaceDeletesTheLastDigitWhereverTheClickWent()
    {
        pasteWithKeyboard(m_field->input(), QStringLiteral("1234"));
        QTest::mouseClick(m_field->input(), Qt::LeftButton, {}, m_field->boxRect(0).center().toPoint());
        QTest::keyClick(m_field->input(), Qt::Key_Backspace);
        QCOMPARE(m_field->text(), QStringLiteral("123"));
        QTest::keyClick(m_field->input(), Qt::Key_9);
        QCOMPARE(m_field->text(), QStringLiteral("1239"));
    }

    // The index equals the number of digits: two digits make box 2 active. Six would give 6, so it
    // is held at the last box, 5. Without focus it is -1.
    void activeBoxIsTheNextToFill()
    {
        QCOMPARE(m_field->activeBox(), 0);
        QTest::keyClicks(m_field->input(), QStringLiteral("12"));
        QCOMPARE(m_field->activeBox(), 2);
        QTest::keyClicks(m_field->input(), QStringLiteral("3456"));
        QCOMPARE(m_field->activeBox(), 5);  // all filled: the last box
        m_field->input()->clearFocus();
        QCOMPARE(m_field->activeBox(), -1);
    }

    // With 12 typed, boxes 0 and 1 are filled, box 2 is active and the rest are empty. Filled and
    // active boxes share a colour, and the active one has the thicker border.
    void borders()
    {
        QTest::keyClicks(m_field->input(), QStringLiteral("12"));
        QCOMPARE(m_field->boxLook(0).border, AppColors::primary);  // filled
        QCOMPARE(m_field->boxLook(2).border, AppColors::primary);  // active
        QCOMPARE(m_field->boxLook(2).borderWidth, 1.8);
        QCOMPARE(m_field->boxLook(3).border, AppColors::outline);  // empty
        QCOMPARE(m_field->boxLook(3).borderWidth, 1.2);

        m_field->setErrorText(QStringLiteral("The code is not valid."));
        // An error recolours every box, filled or not, but the active one keeps its thicker
        // border.
        for (int i = 0; i < m_field->length(); ++i)
            QCOMPARE(m_field->boxLook(i).border, AppColors::error);
        QCOMPARE(m_field->boxLook(2).borderWidth, 1.8);
        QCOMPARE(m_field->input()->accessibleDescription(), QStringLiteral("The code is not valid."));

        // Clearing the error brings back the colours for the digits still there: box 1 is filled,
        // box 4 empty.
        m_field->setErrorText(std::nullopt);
        QCOMPARE(m_field->boxLook(1).border, AppColors::primary);
        QCOMPARE(m_field->boxLook(4).border, AppColors::outline);
    }

    void hintIsWhatAssistiveTechnologyReads()
    {
        QCOMPARE(m_field->input()->accessibleName(), QStringLiteral("Verification code"));
    }

    // Nothing here calls setFocus(), so the option alone has to bring the focus to the line edit
    // once the window is shown. The window owns the field and deletes it.
    void autofocusTakesFocusWhenShown()
    {
        QWidget window;
        auto* field = new OtpCodeField({.autofocus = true}, &window);
        QVERIFY(showActive(window));
        QVERIFY(field->input()->hasFocus());
        QTest::keyClicks(field->input(), QStringLiteral("42"));
        QCOMPARE(field->text(), QStringLiteral("42"));
    }

    // A code is not text: on an Urdu page too it fills from the left, so a typed code
    // reads as it was sent; only its message follows the page's script.
    void boxesRunLeftToRightOnAnUrduPage()
    {
        QWidget page;
        page.setLayoutDirection(Qt::RightToLeft);
        auto* field = new OtpCodeField({}, &page);
        page.resize(400, 120);
        QVERIFY(showActive(page));
        // Box 0 starts at the left edge of the line edit; a mirrored layout would put it at the
        // right.
        QCOMPARE(field->boxRect(0).left(), field->input()->geometry().left());
        QVERIFY(field->boxRect(0).left() < field->boxRect(5).left());

        field->setErrorText(QString::fromUtf8("کوڈ درست نہیں ہے۔"));
        QCOMPARE(field->findChild<QWidget*>(QStringLiteral("errorText"))->layoutDirection(), Qt::RightToLeft);
        // The page is still right to left, so the message's direction has to come from its own
        // text.
        field->setErrorText(QStringLiteral("The code is invalid."));
        QCOMPARE(field->findChild<QWidget*>(QStringLiteral("errorText"))->layoutDirection(), Qt::LeftToRight);
    }

private:
    // Declared before the spies, so it is also destroyed after them if cleanup() has not run.
    std::unique_ptr<OtpCodeField> m_field;
    std::unique_ptr<QSignalSpy> m_changed;
    std::unique_ptr<QSignalSpy> m_completed;
};

QTEST_MAIN(TestOtpCodeField)
#include "tst_otp_code_field.moc"
