/*
 * Runs the kit's focusable widgets in shown windows to test what keyboard users depend on: a
 * visible focus ring, and a Tab key that skips scroll areas. Each data row of the ring test pairs
 * a backdrop colour with a factory that builds one control and tells where its edge lies. The test
 * grabs the window without and with focus, and ringFault compares the two pictures along four
 * short lines, one across the middle of each side. An empty text means the side passes; other text
 * becomes the failure message. The scroll test builds its own window and follows the focus with
 * simulated key presses.
 */
#include "support/widget_test_helpers.h"
#include "theme/app_colors.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/detail_parts.h"
#include "widgets/menu_tile.h"
#include "widgets/otp_code_field.h"
#include "widgets/page_scaffolds.h"
#include "widgets/search_field.h"
#include "widgets/tap_card.h"
#include "widgets/text_fields.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

#include <cmath>
#include <functional>

namespace {

// A control under test: what takes the focus, and the box (in the window) whose edge
// the focus ring must run along.
struct Focusable
{
    // Must be a descendant of the host given to the factory, because the test climbs its parents
    // until it meets the window.
    QWidget* target = nullptr;
    // A function rather than a stored rectangle, because the control has no final geometry until
    // the layout has run and the window is shown.
    std::function<QRect()> outline;
};

using MakeFocusable = std::function<Focusable(QWidget* host)>;

// WCAG's relative luminance and contrast ratio.
double luminance(const QColor& colour)
{
    // Turns one gamma-encoded channel in the range 0 to 1 into linear light, so that the weights
    // below can be summed. Half intensity, 0.5, gives about 0.214.
    const auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

// The order of the arguments doesn't matter, since the lighter colour always goes on top. Equal
// colours give 1 and black against white gives 1.05 / 0.05 = 21. Alpha plays no part, so both
// colours should be opaque, as pixels of a filled window are.
double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

// Tolerates small rendering differences by summing the three channel distances. A grey of 250
// against one of 246 adds up to 12 and still counts as the same; one step more in a single channel
// counts as different.
bool differs(const QColor& a, const QColor& b)
{
    return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue()) > 12;
}

// Only the top left corner is mapped, and the size is kept, which is enough as long as nothing
// between the widget and its window scales it. Fractional rectangles are rounded to whole pixels
// first.
QRect inWindow(const QWidget* widget, const QRectF& local)
{
    return QRect(widget->mapTo(widget->window(), local.toRect().topLeft()), local.toRect().size());
}

// For controls that take the focus themselves and whose full rectangle is the edge to check. The
// closure keeps a bare pointer, so the control must outlive it; here the host window owns the
// control.
Focusable whole(QWidget* control)
{
    return {control, [control] { return inWindow(control, control->rect()); }};
}

// One line across an edge of the outline, from just outside it inwards.
struct Crossing
{
    QString side;
    QPoint edge;  // the outline's first pixel on this side
    QPoint inward;  // one pixel towards the inside
};

// QRect's bottom() and right() name the last pixel inside the box, so each edge pixel belongs to
// the box. For a box 40 pixels high starting at 0, the top crossing starts at 0 and goes down, the
// bottom one starts at 39 and goes up.
QList<Crossing> crossingsOf(const QRect& box)
{
    const QPoint middle = box.center();
    return {{QStringLiteral("top"), QPoint(middle.x(), box.top()), QPoint(0, 1)},
            {QStringLiteral("bottom"), QPoint(middle.x(), box.bottom()), QPoint(0, -1)},
            {QStringLiteral("left"), QPoint(box.left(), middle.y()), QPoint(1, 0)},
            {QStringLiteral("right"), QPoint(box.right(), middle.y()), QPoint(-1, 0)}};
}

// Where a crossing fails the ring, or an empty text: the focused picture differs from
// the unfocused one in a band at the edge, and that band holds a colour of at least 3:1
// against what lies just outside it and one against what lies just inside it.
QString ringFault(const QImage& unfocused, const QImage& focused, const Crossing& crossing)
{
    // Samples run from two pixels outside the edge to seven inside it. With the neighbours read
    // below, a crossing touches offsets -3 to 8, so the box needs at least three pixels of window
    // around it; the layout margins of 16 provide them.
    constexpr int depth = 8;
    int first = -1;
    int last = -1;
    for (int d = -2; d < depth; ++d) {
        const QPoint at = crossing.edge + crossing.inward * d;
        if (differs(unfocused.pixelColor(at), focused.pixelColor(at))) {
            // The band reaches from the first changed pixel to the last one, including unchanged
            // pixels in between, so a ring with a gap is judged as one.
            if (first < 0)
                first = d;
            last = d;
        }
    }
    if (first < 0)
        return crossing.side + QStringLiteral(": nothing drawn at the edge");
    // The neighbours come from the unfocused picture, one step beyond each end of the band. If
    // offsets -1 to 1 changed, outside is read at -2 and inside at 2.
    const QColor outside = unfocused.pixelColor(crossing.edge + crossing.inward * (first - 1));
    const QColor inside = unfocused.pixelColor(crossing.edge + crossing.inward * (last + 1));
    double againstOutside = 0;
    double againstInside = 0;
    // The best contrast is kept separately for each side, so a two-tone ring passes when one tone
    // stands out against the outside and another against the inside.
    for (int d = first; d <= last; ++d) {
        const QColor ring = focused.pixelColor(crossing.edge + crossing.inward * d);
        againstOutside = qMax(againstOutside, contrast(ring, outside));
        againstInside = qMax(againstInside, contrast(ring, inside));
    }
    if (againstOutside < 3 || againstInside < 3)
        return QStringLiteral("%1: %2:1 against %3 outside, %4:1 against %5 inside")
            .arg(crossing.side)
            .arg(againstOutside, 0, 'f', 2)
            .arg(outside.name())
            .arg(againstInside, 0, 'f', 2)
            .arg(inside.name());
    return {};
}

}  // namespace

// Lets QTest carry a factory as a column value and QFETCH read it back. It specialises a global
// template, so it has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(MakeFocusable)

class TestFocusRing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { useKitTheme(); }

    // Every kind of control that takes the focus shows it by a ring along its edge that
    // stands out against both sides of it, on the pale pages and on the teal bands, and
    // whether the keyboard or the program gave the focus.
    void focusShowsARingThatStandsOut_data()
    {
        QTest::addColumn<QColor>("backdrop");
        QTest::addColumn<MakeFocusable>("make");
        const QColor page = AppColors::sand;
        const QColor band = AppColors::primary;
        // Returns a factory instead of a button, because the data rows are built before the window
        // that will own the control exists. The style is captured by value, as the parameter is
        // gone by the time the factory runs.
        const auto button = [](AppButtonStyle style) {
            return MakeFocusable(
                [style](QWidget* host) { return whole(new AppButton(QStringLiteral("Sign In"), style, host)); });
        };
        QTest::newRow("primary button") << page << button(AppButtonStyle::Primary);
        QTest::newRow("outline button") << page << button(AppButtonStyle::Outline);
        QTest::newRow("sage button") << page << button(AppButtonStyle::Sage);
        QTest::newRow("sage button on teal") << band << button(AppButtonStyle::Sage);
        QTest::newRow("amber button") << page << button(AppButtonStyle::Amber);
        QTest::newRow("text button on teal") << band << MakeFocusable([](QWidget* host) {
            return whole(new AppButton(QStringLiteral("Switch library"), AppButtonStyle::Plain,
                                       {.look = AppButtonLook{Qt::transparent, AppColors::onPrimary, {}, 0}}, host));
        });
        QTest::newRow("icon button") << page << MakeFocusable([](QWidget* host) {
            return whole(new PlainIconButton(AppIcon::ArrowBack, QStringLiteral("Back"), host));
        });
        QTest::newRow("icon button on teal") << band << MakeFocusable([](QWidget* host) {
            return whole(
                new PlainIconButton(AppIcon::ArrowBack, QStringLiteral("Back"), {.color = AppColors::onPrimary}, host));
        });
        QTest::newRow("boxed icon button") << page << MakeFocusable([](QWidget* host) {
            return whole(new BoxIconButton(AppIcon::Tune, QStringLiteral("Filters"), host));
        });
        QTest::newRow("checkbox") << page
                                  << MakeFocusable([](QWidget* host) { return whole(new AppCheckbox(false, host)); });
        QTest::newRow("chip") << page << MakeFocusable([](QWidget* host) {
            return whole(new AppChoiceChip(QStringLiteral("Overdue"), false, host));
        });
        QTest::newRow("selected chip") << page << MakeFocusable([](QWidget* host) {
            return whole(new AppChoiceChip(QStringLiteral("Overdue"), true, host));
        });
        QTest::newRow("card") << page << MakeFocusable([](QWidget* host) {
            auto* card = new TapCard({AppColors::surface, AppColors::outline, 1, 14}, QMarginsF(16, 16, 16, 16), host);
            // The card gets no content here, so the minimum size guarantees that the crossings
            // from opposite sides, each up to eight pixels deep, stay well apart.
            card->setMinimumSize(160, 72);
            return whole(card);
        });
        QTest::newRow("card on teal") << band << MakeFocusable([](QWidget* host) {
            auto* card
                = new TapCard({withOpacity(AppColors::onPrimary, 0.11), {}, 1, 14}, QMarginsF(16, 16, 16, 16), host);
            card->setMinimumSize(160, 72);
            return whole(card);
        });
        QTest::newRow("menu tile") << page << MakeFocusable([](QWidget* host) {
            return whole(new MenuTile(AppIcon::Person, QStringLiteral("Edit profile"), {}, host));
        });
        QTest::newRow("detail row") << page << MakeFocusable([](QWidget* host) {
            return whole(new DetailRow(
                QStringLiteral("Phone"), QStringLiteral("+92 300 1234567"), [] {}, host));
        });
        QTest::newRow("text field") << page << MakeFocusable([](QWidget* host) {
            auto* field = new AppTextField({.hint = QStringLiteral("Email")}, host);
            // The editor inside takes the focus, while the edge to check is that of the
            // surrounding box, which is looked up by its object name; the outline depends on that
            // name staying "box".
            auto* box = field->findChild<InputBox*>(QStringLiteral("box"));
            return Focusable{field->editor(), [box] { return inWindow(box, box->boxRect()); }};
        });
        QTest::newRow("search field") << page << MakeFocusable([](QWidget* host) {
            auto* field = new AppSearchField({.hint = QStringLiteral("Search")}, host);
            return Focusable{field->lineEdit(), [field] { return inWindow(field, field->boxRect()); }};
        });
        QTest::newRow("code field") << page << MakeFocusable([](QWidget* host) {
            auto* field = new OtpCodeField({}, host);
            // Nothing has been typed, so the ring is looked for around the first box, not around
            // the whole field.
            return Focusable{field->input(), [field] { return inWindow(field, field->boxRect(0)); }};
        });
    }
    void focusShowsARingThatStandsOut()
    {
        QFETCH(QColor, backdrop);
        QFETCH(MakeFocusable, make);
        QWidget window;
        window.setAutoFillBackground(true);
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, backdrop);
        window.setPalette(palette);
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(16, 16, 16, 16);
        const Focusable control = make(&window);
        // The focus target may sit deep inside a composite control such as a text field. The
        // layout must receive the outermost widget, the window's direct child, or the composite
        // would be torn apart. For a plain button the loop does nothing.
        QWidget* placed = control.target;
        while (placed->parentWidget() != &window)
            placed = placed->parentWidget();
        column->addWidget(placed);
        column->addStretch();
        window.resize(360, 200);
        QVERIFY(showActive(window));

        for (const Qt::FocusReason reason : {Qt::TabFocusReason, Qt::OtherFocusReason}) {
            // Needed on each pass: after the first one the control still has the focus, so the
            // "unfocused" picture would already show the ring and the comparison would find no
            // change.
            control.target->clearFocus();
            const QImage unfocused = window.grab().toImage();
            control.target->setFocus(reason);
            QVERIFY(control.target->hasFocus());
            const QImage focused = window.grab().toImage();
            for (const Crossing& crossing : crossingsOf(control.outline())) {
                const QString fault = ringFault(unfocused, focused, crossing);
                // The reason is printed as its enum number, 1 for Tab and 7 for Other. The first
                // faulty side ends the row.
                QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("focus reason %1, %2").arg(reason).arg(fault)));
            }
        }
    }

    // A scroll area only holds what scrolls: Tab passes it by, from the control before
    // it to the first control inside it and on out of it, and the keys the focused
    // control leaves still scroll it.
    void tabPassesScrollAreasBy()
    {
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* before = new AppButton(QStringLiteral("Before"), AppButtonStyle::Primary, &window);
        auto* page = new ScrollingPage(&window);
        auto* content = new QWidget;
        auto* inside = new QVBoxLayout(content);
        auto* first = new AppButton(QStringLiteral("First"), AppButtonStyle::Outline, content);
        auto* second = new AppButton(QStringLiteral("Second"), AppButtonStyle::Outline, content);
        inside->addWidget(first);
        // Makes the content far taller than the 400 pixel window, so the scroll bar has a range to
        // move in and the second button starts out of view.
        inside->addSpacing(1500);
        inside->addWidget(second);
        page->setContent(content);
        // Created only once the content is in place, because widgets join the end of the window's
        // tab chain and this button has to come after the two inside the page.
        auto* after = new AppButton(QStringLiteral("After"), AppButtonStyle::Primary, &window);
        column->addWidget(before);
        column->addWidget(page);
        column->addWidget(after);
        window.resize(360, 400);
        QVERIFY(showActive(window));

        before->setFocus(Qt::TabFocusReason);
        // The expected stops in order. The last one is the starting button again, which shows that
        // Tab leaves the page and wraps round the window.
        for (QWidget* next : {static_cast<QWidget*>(first), static_cast<QWidget*>(second), static_cast<QWidget*>(after),
                              static_cast<QWidget*>(before)}) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY2(!qobject_cast<QScrollArea*>(QApplication::focusWidget()),
                     qPrintable(QApplication::focusWidget()->objectName()));
            QCOMPARE(QApplication::focusWidget(), next);
        }

        QScrollBar* bar = page->scrollArea()->verticalScrollBar();
        first->setFocus(Qt::TabFocusReason);
        // Tabbing to the second button may have scrolled the page, so the bar is put back to 0 to
        // make the check below prove that the key itself moved it.
        bar->setValue(0);
        // The key goes to the button, not to the scroll area. Qt passes a key event that a widget
        // ignores on to its parent, and that is how it reaches the area.
        QTest::keyClick(first, Qt::Key_PageDown);
        QVERIFY(bar->value() > 0);
    }
};

QTEST_MAIN(TestFocusRing)
#include "tst_focus_ring.moc"
