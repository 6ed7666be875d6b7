/*
 * Exercises the application's buttons with simulated mouse and key events, through their
 * accessible names, and by measuring the pixels they draw. Widgets that take input are shown in an
 * active window first, because focus and keys depend on it; the drawing, look and size checks
 * mostly work on widgets never shown. Clicks are counted with a QSignalSpy created before the
 * first event, so its count adds up over a test.
 */
#include "support/widget_test_helpers.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/text_fields.h"

#include <QAccessible>
#include <QBoxLayout>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

class TestButtons : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { useKitTheme(); }

    // The disabled-button test reuses these rows, so a key added here is checked both ways. Return
    // and Enter are separate codes in Qt: the main key and the one on the keypad.
    void activatesWithMouseAndKeyboard_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Space") << int(Qt::Key_Space);
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Enter") << int(Qt::Key_Enter);
    }
    void activatesWithMouseAndKeyboard()
    {
        QFETCH(int, key);
        AppButton button(QStringLiteral("Save Changes"), AppButtonStyle::Primary);
        QVERIFY(showActive(button));
        QSignalSpy clicked(&button, &QAbstractButton::clicked);
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(clicked.size(), 1);
        button.setFocus(Qt::TabFocusReason);
        QTest::keyClick(&button, Qt::Key(key));
        // The spy keeps its earlier entry, so 2 means one click by mouse and one by key.
        QCOMPARE(clicked.size(), 2);
    }

    // A button without an action (disabled) does nothing, whatever reaches it.
    void disabledButtonDoesNothing_data() { activatesWithMouseAndKeyboard_data(); }
    void disabledButtonDoesNothing()
    {
        QFETCH(int, key);
        AppButton button(QStringLiteral("Saving…"), AppButtonStyle::Primary);
        button.setEnabled(false);
        QVERIFY(showActive(button));
        QSignalSpy clicked(&button, &QAbstractButton::clicked);
        // QTest sends the events straight to the widget, so they reach the disabled button without
        // help from focus.
        QTest::mouseClick(&button, Qt::LeftButton);
        QTest::keyClick(&button, Qt::Key(key));
        QCOMPARE(clicked.size(), 0);
        // Neither opening the window nor the mouse click may leave the focus on it.
        QVERIFY(!button.hasFocus());
    }

    void everyControlOfAFormIsReachedWithTab()
    {
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* email = new AppTextField({.label = QStringLiteral("Email")});
        auto* password = new PasswordField({.label = QStringLiteral("Password")});
        auto* save = new AppButton(QStringLiteral("Sign In"), AppButtonStyle::Auth);
        auto* back = new BoxIconButton(AppIcon::ArrowBack, QStringLiteral("Back"));
        for (QWidget* widget : {static_cast<QWidget*>(email), static_cast<QWidget*>(password),
                                static_cast<QWidget*>(save), static_cast<QWidget*>(back)})
            column->addWidget(widget);
        QVERIFY(showActive(window));
        email->setFocus();
        // The password field counts as two stops, its editor and its toggle. After the last button
        // Tab wraps round to the first field, whose inner editor takes the focus.
        const QList<QWidget*> expected{password->editor(), password->toggle(), save, back, email->editor()};
        for (QWidget* next : expected) {
            // The key goes to whichever widget has the focus now, so each step starts where the
            // one before ended.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
        // An icon button has no text, so it needs an accessible name; a button with text passes
        // without one. The cast below is unchecked: only QAbstractButton types may be added to
        // this list.
        for (QWidget* control :
             {static_cast<QWidget*>(save), static_cast<QWidget*>(back), static_cast<QWidget*>(password->toggle())})
            QVERIFY2(!control->accessibleName().isEmpty() || !static_cast<QAbstractButton*>(control)->text().isEmpty(),
                     qPrintable(control->metaObject()->className()));
    }

    void longLabelIsCutWithAnEllipsis()
    {
        const QString label = QStringLiteral("A label far too long for the width that the button is given here");
        AppButton button(label, AppButtonStyle::Outline, {.icon = AppIcon::Info});
        // The width is fixed before the label is read, because the cut depends on the room left
        // beside the icon.
        button.setFixedWidth(200);
        const QString shown = button.visibleLabel();
        QVERIFY2(shown.endsWith(QChar(0x2026)), qPrintable(shown));
        QVERIFY(shown.size() < label.size());
        QCOMPARE(button.text(), label);  // what assistive technology reads stays whole
    }

    // An "&" is part of the label: drawn and read as written, never a keyboard mnemonic.
    void labelIsShownAndReadAsWritten_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("mnemonicKey");
        // Each row names the key that Qt would take from the character after the ampersand: a
        // space, S and D. In the last row Qt would also fold the doubled sign into one, giving
        // R&D.
        QTest::newRow("ampersand between words") << "Terms & Privacy" << int(Qt::Key_Space);
        QTest::newRow("ampersand before a letter") << "&Save" << int(Qt::Key_S);
        QTest::newRow("doubled ampersand") << "R&&D" << int(Qt::Key_D);
    }
    void labelIsShownAndReadAsWritten()
    {
        QFETCH(QString, label);
        QFETCH(int, mnemonicKey);
        QWidget window;
        auto* button = new AppButton(QStringLiteral("Save"), AppButtonStyle::Primary, {.expand = false}, &window);
        // The label is set after construction, so the setter has to treat the ampersand correctly
        // too.
        button->setLabel(label);
        QVERIFY(showActive(window));
        QSignalSpy clicked(button, &QAbstractButton::clicked);

        // Sent to the window rather than the button, since a mnemonic works from anywhere in its
        // window.
        QTest::keyClick(&window, Qt::Key(mnemonicKey), Qt::AltModifier);
        QTest::qWait(250);  // a mnemonic clicks after a short press animation

        QCOMPARE(clicked.size(), 0);
        QCOMPARE(button->visibleLabel(), label);
        AppChoiceChip chip(label, false);
        for (QAbstractButton* control : {static_cast<QAbstractButton*>(button), static_cast<QAbstractButton*>(&chip)}) {
            // QAbstractButton makes a shortcut from an ampersand in its text by itself. An empty
            // one shows that both controls prevent this.
            QVERIFY(control->shortcut().isEmpty());
            QCOMPARE(QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name), label);
        }
    }

    // Assistive technology reads the visible label unless the screen gave a name.
    void accessibleNameFollowsTheLabelUnlessSet()
    {
        AppButton button(QStringLiteral("Update password"), AppButtonStyle::Primary);
        QCOMPARE(button.accessibleName(), QStringLiteral("Update password"));
        button.setLabel(QStringLiteral("Saving…"));
        QCOMPARE(button.accessibleName(), QStringLiteral("Saving…"));

        // From here on the name belongs to the screen: later label changes must leave it alone.
        button.setAccessibleName(QStringLiteral("Save the new password"));
        button.setLabel(QStringLiteral("Update password"));
        QCOMPARE(button.accessibleName(), QStringLiteral("Save the new password"));
    }

    // A label stands on the line of its icon (the button's middle) in both languages.
    // Nastaliq's tall strokes and low tails reach far from the body of its words: the
    // eye centres a word by its ink, not by the box around it.
    void labelInkIsCentredOnTheIconLine_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("withIcon");
        QTest::newRow("English") << QStringLiteral("Save Changes") << false;
        QTest::newRow("Urdu") << QStringLiteral("تبدیلیاں محفوظ کریں") << false;
        QTest::newRow("English with an icon") << QStringLiteral("Add books") << true;
        QTest::newRow("Urdu with an icon") << QStringLiteral("کتابیں شامل کریں") << true;
        QTest::newRow("Urdu, one short word") << QStringLiteral("تلاش") << true;
    }
    void labelInkIsCentredOnTheIconLine()
    {
        QFETCH(QString, label);
        QFETCH(bool, withIcon);
        // White paper and black ink without a border: whatever differs from the paper colour in
        // the picture counts as ink.
        const QColor paper = Qt::white;
        AppButton button(label, AppButtonStyle::Primary,
                         {.icon = withIcon ? std::optional(AppIcon::Add) : std::nullopt,
                          .height = 50,
                          .expand = false,
                          .look = AppButtonLook{paper, Qt::black, {}, 0}});
        // No layout sizes this button, so it takes its size hint itself. It is grabbed without
        // being shown.
        button.resize(button.sizeHint());
        const QImage picture = button.grab().toImage();
        // The row starts at the button's padding: the 18 px icon, then its gap.
        const int labelStart = withIcon ? 14 + 18 + 1 : 0;
        const QRect labelArea(labelStart, 0, picture.width() - labelStart, picture.height());
        // At a height of 50 the line lies at 25, and the label's ink may stray from it by no more
        // than the tolerance.
        const qreal iconLine = button.height() / 2.0;
        const qreal centre = inkCentre(picture, labelArea, paper).y();
        QVERIFY2(qAbs(centre - iconLine) <= inkCentreTolerance,
                 qPrintable(QStringLiteral("ink centre %1, icon line %2").arg(centre).arg(iconLine)));
        const QRect ink = inkBounds(picture, labelArea, paper);
        // QRect::bottom() is the last row inside the rectangle, so height - 1 is the picture's
        // last row. At least one blank row has to remain above and below, since ink that touches
        // an edge may go on beyond it.
        QVERIFY(ink.top() > 0 && ink.bottom() < picture.height() - 1);  // nothing cut
        if (withIcon)
            QVERIFY(qAbs(inkCentre(picture, QRect(14, 0, 18, picture.height()), paper).y() - iconLine) <= 1);
    }

    void expandFillsTheWidthUnlessTurnedOff()
    {
        QWidget window;
        window.setFixedWidth(400);
        auto* column = new QVBoxLayout(&window);
        auto* wide = new AppButton(QStringLiteral("Continue browsing"), AppButtonStyle::Outline);
        auto* narrow = new AppButton(QStringLiteral("My registrations"), AppButtonStyle::Outline, {.expand = false});
        column->addWidget(wide);
        column->addWidget(narrow, 0, Qt::AlignLeft);
        QVERIFY(showActive(window));
        // The margins come from the style, so the expected width is worked out from the layout
        // rather than written as a number.
        QCOMPARE(wide->width(),
                 window.contentsRect().width() - column->contentsMargins().left() - column->contentsMargins().right());
        QCOMPARE(narrow->width(), narrow->sizeHint().width());
        // The full label shows that the size hint leaves enough room for the text and nothing is
        // cut.
        QCOMPARE(narrow->visibleLabel(), QStringLiteral("My registrations"));
        QCOMPARE(narrow->height(), 48);
    }

    void authLooksLikePrimaryAndAuthSageLikeSage()
    {
        // Compares the colours and the border only; other parts of the look may differ without
        // failing the test.
        const auto same = [](const AppButtonLook& a, const AppButtonLook& b) {
            return a.background == b.background && a.foreground == b.foreground && a.border == b.border;
        };
        QVERIFY(same(appButtonLook(AppButtonStyle::Auth), appButtonLook(AppButtonStyle::Primary)));
        QVERIFY(same(appButtonLook(AppButtonStyle::AuthSage), appButtonLook(AppButtonStyle::Sage)));
        QCOMPARE(toString(AppButtonStyle::AuthSage), QStringLiteral("AppButtonStyle.authSage"));
        QCOMPARE(toString(AppButtonStyle::Plain), QStringLiteral("AppButtonStyle.plain"));
        QCOMPARE(appButtonLook(AppButtonStyle::Outline).border, argb(0x8C1A5A61));
    }

    void boxIconButtonRaisedOrFlat()
    {
        // Without raised the tile is marked off by a border and casts no shadow, so the widget
        // needs no space around it.
        BoxIconButton flat(AppIcon::ArrowBack, QStringLiteral("Back"), {.size = 38});
        QVERIFY(flat.hasBorder());
        QCOMPARE(flat.elevation(), 0.0);
        QCOMPARE(flat.size(), QSize(38, 38));  // a flat tile takes exactly its size in a header
        QCOMPARE(flat.toolTip(), QStringLiteral("Back"));
        QCOMPARE(flat.accessibleName(), QStringLiteral("Back"));

        BoxIconButton raised(AppIcon::MyLocation, QStringLiteral("Use my location"), {.raised = true});
        QVERIFY(!raised.hasBorder());
        QVERIFY(raised.elevation() > 0);
        // The tile keeps its 40 by 40 size and the widget grows around it, so the widget's size
        // and the tile's size are not the same thing here.
        QCOMPARE(raised.tileRect().size(), QSizeF(40, 40));
        QVERIFY(raised.width() > 40);  // room for the shadow
    }

    void boxIconButtonAnswersOnlyOnItsTile()
    {
        BoxIconButton raised(AppIcon::MyLocation, QStringLiteral("Use my location"), {.raised = true});
        QVERIFY(showActive(raised));
        QSignalSpy clicked(&raised, &QAbstractButton::clicked);
        // The point lies inside the widget but outside the tile, so the button has to test the
        // tile's rectangle and not its own bounds.
        QTest::mouseClick(&raised, Qt::LeftButton, {}, QPoint(1, 1));  // in the shadow
        QCOMPARE(clicked.size(), 0);
        // Mouse positions are relative to the widget, as tileRect() is, so the tile's centre can
        // be used directly.
        QTest::mouseClick(&raised, Qt::LeftButton, {}, raised.tileRect().center().toPoint());
        QCOMPARE(clicked.size(), 1);
    }
};

QTEST_MAIN(TestButtons)
#include "tst_buttons.moc"
