/*
 * Checks the staff circulation controls from three sides: the text, tone and icon chosen for a
 * record, the widgets built from it, and the pixels of copy tiles painted straight into an image.
 * Slots ending in _data feed rows to the slot of the same name, which fetches them by column name.
 * Tests share one image loader, and the keyboard tests also share a window and a simulated
 * keyboard, made on demand and dropped after each run. Expected dates depend on the time zone
 * fixed once at the start, and expected texts on the theme language, which is set again before
 * each run. The search tests run against real timers, so their waits have to stay on the right
 * side of the field's own pause.
 */
#include <QtTest>

#include "l10n/app_localizations.h"
#include "support/fixed_time_zone.h"
#include "support/hardware_keyboard.h"
#include "support/test_helpers.h"
#include "support/widget_test_helpers.h"
#include "theme/app_colors.h"
#include "toolkit/desktop_requests.h"
#include "toolkit/overlay_host.h"
#include "views/staff/common/staff_card.h"
#include "views/staff/common/staff_copy_badges.h"
#include "views/staff/common/staff_list_controls.h"
#include "views/staff/common/staff_list_tiles.h"
#include "views/staff/common/staff_pictures.h"
#include "views/staff/common/staff_record_tiles.h"
#include "views/staff/common/staff_search_field.h"
#include "views/staff/common/staff_texts.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/image_loader.h"
#include "widgets/search_field.h"
#include "widgets/tap_card.h"

#include "toolkit/async.h"

#include <QAccessible>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QLineEdit>
#include <QVBoxLayout>

// QTest keeps column values in QVariant, so these two enum types must be declared as metatypes
// before addColumn and QFETCH can carry them.
Q_DECLARE_METATYPE(PillTone)
Q_DECLARE_METATYPE(StaffLoadMoreFooter::Shows)

namespace {

// The trailing Z in the strings passed here makes the result UTC. Text that is not an ISO date
// gives an invalid QDateTime rather than an error.
QDateTime at(const char* iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

// A loan for the pill and detail line tests. The due time lies late in the UTC day on purpose:
// 20:00 on July 10 is 01:00 on July 11 at UTC+5, so a date printed without conversion to local
// time shows up as the wrong day.
StaffCopyLoan activeLoan(bool overdue = false, bool askedBack = false)
{
    return StaffCopyLoan{.borrower = StaffPerson{.id = 3, .name = QStringLiteral("Bilal Ahmed")},
                         .dueAt = at("2024-07-10T20:00:00Z"),
                         .isOverdue = overdue,
                         .returnRequestedAt
                         = askedBack ? std::optional<QDateTime>(at("2024-07-01T08:00:00Z")) : std::nullopt};
}

// The runs of columns of a painted card that hold anything but the card's own colour,
// each with the rows it reaches; a margin at the card's edge is left out.
struct InkRun
{
    int left = 0, right = 0, top = 0, bottom = 0;
    // Halves matter here: rows 10 to 13 have their middle at 11.5, which whole-number division
    // would cut to 11.
    qreal middle() const { return (top + bottom) / 2.0; }
};

// Walks the columns from left to right, notes the first and last inked row of each, and joins
// neighbouring inked columns into one run. One blank column is enough to split two runs. The image
// must be larger than twice the margin both ways.
QList<InkRun> inkRuns(const QImage& image, int margin)
{
    // The reference colour is a single pixel near the bottom left corner, just inside the margin.
    // It has to be bare card: if a layout drew something there, the card itself would count as
    // ink.
    const QRgb card = image.pixel(margin, image.height() - margin);
    const auto differs = [card](QRgb pixel) {
        // The three channel differences are added up, and alpha is ignored. A pixel 8 off in each
        // channel sums to 24 and still passes as card; 9, 8 and 8 make 25 and count as ink. This
        // keeps faint shading from joining separate runs.
        return qAbs(qRed(pixel) - qRed(card)) + qAbs(qGreen(pixel) - qGreen(card)) + qAbs(qBlue(pixel) - qBlue(card))
            > 24;
    };
    QList<InkRun> runs;
    bool open = false;
    for (int x = margin; x < image.width() - margin; ++x) {
        // Minus one marks a column in which no ink has been found yet; row 0 could not serve,
        // being a valid row when the margin is 0.
        int top = -1, bottom = -1;
        for (int y = margin; y < image.height() - margin; ++y) {
            if (differs(image.pixel(x, y))) {
                if (top < 0)
                    top = y;
                bottom = y;
            }
        }
        if (top < 0) {
            open = false;
            continue;
        }
        if (!open)
            runs.append(InkRun{.left = x, .right = x, .top = top, .bottom = bottom});
        // Taken only after the append, which may move the list's storage. For a run just opened
        // the updates below change nothing; for one already open they widen it to this column and
        // stretch its rows.
        InkRun& run = runs.last();
        run.right = x;
        run.top = qMin(run.top, top);
        run.bottom = qMax(run.bottom, bottom);
        open = true;
    }
    return runs;
}

}  // namespace

// The circulation controls: what they show for a record, and the search field's
// timing, bursts and Ctrl+F.
class TestStaffCirculationControls : public QObject
{
    Q_OBJECT

private:
    std::shared_ptr<ImageLoader> loader = std::make_shared<ImageLoader>();
    // Declared before the keyboard, which is built on this window's handle, so that members going
    // down in reverse order release the keyboard first.
    std::unique_ptr<QWidget> window;
    std::unique_ptr<HardwareKeyboard> keys;

    // A shown, active window holding a search field that records what it reports.
    StaffSearchField* openSearchField(QStringList& reports, const QString& initial = {})
    {
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        // The callback holds the caller's list by reference, so that list must last as long as the
        // field can still report. Adding the field to the layout makes the window its owner.
        auto* field = new StaffSearchField(QStringLiteral("Search books"), initial,
                                           [&reports](const QString& text) { reports << text; });
        layout->addWidget(field);
        window->resize(500, 200);
        // The order counts from here on: the native window handle exists only once the window has
        // been shown, and the line edit can take key presses only in an active window. If
        // activation fails the caller gets null and must check it before going on.
        if (!showActive(*window))
            return nullptr;
        field->lineEdit()->setFocus();
        keys = std::make_unique<HardwareKeyboard>(window->windowHandle());
        return field;
    }

private Q_SLOTS:
    // In POSIX notation the sign is reversed, so PKT-5 means five hours ahead of UTC. It is set
    // once, before the first test, because the expected dates are written in that local time.
    void initTestCase() { useFixedTimeZone("PKT-5"); }

    // Runs before every data row, so a row that switched to Urdu does not leave its language to
    // the next one.
    void init() { useKitTheme(); }

    // Runs after failed tests too, where QVERIFY or QCOMPARE has returned early. The keyboard goes
    // before the window whose handle it was given.
    void cleanup()
    {
        keys.reset();
        window.reset();
    }

    void datesInBothLanguages_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("expected");
        QTest::newRow("English") << "en"
                                 << "Jul 11, 2024";
        QTest::newRow("Urdu") << "ur" << QStringLiteral("11 جولائی، 2024");
    }

    void datesInBothLanguages()
    {
        QFETCH(QString, language);
        QFETCH(QString, expected);
        // staffDate takes no language argument; it follows the current theme, so the theme has to
        // be set before the call.
        useKitTheme(language);
        // Past 19:00 UTC it is the next day in Karachi.
        QCOMPARE(staffDate(at("2024-07-10T20:00:00Z")), expected);
        QCOMPARE(staffDate(std::nullopt), QString());
    }

    // Known conditions are matched whatever their case and translated. An unknown one comes back
    // unchanged in both languages, so free text from a record is still shown.
    void conditionLabels_data()
    {
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("urdu");
        QTest::newRow("capitals") << "GOOD"
                                  << "Good" << QStringLiteral("اچھی");
        QTest::newRow("lower case") << "damaged"
                                    << "Damaged" << QStringLiteral("خراب");
        QTest::newRow("lost") << "Lost"
                              << "Lost" << QStringLiteral("گم شدہ");
        QTest::newRow("other as it came") << "Water-stained"
                                          << "Water-stained"
                                          << "Water-stained";
    }

    void conditionLabels()
    {
        QFETCH(QString, condition);
        QFETCH(QString, english);
        QFETCH(QString, urdu);
        // The English label is checked first, while the language set by init() still holds; the
        // same condition is then read again after the switch.
        QCOMPARE(staffConditionLabel(condition), english);
        useKitTheme(QStringLiteral("ur"));
        QCOMPARE(staffConditionLabel(condition), urdu);
    }

    void statusPills_data()
    {
        QTest::addColumn<StaffCopy>("copy");
        QTest::addColumn<QString>("text");
        QTest::addColumn<PillTone>("tone");
        QTest::addColumn<bool>("clock");
        // Builds a copy with only the fields that decide the pill. Status and label are optional,
        // so a row can leave either out and show which one the pill falls back to.
        const auto copy = [](std::optional<QString> status, std::optional<QString> label,
                             std::optional<StaffCopyLoan> loan = std::nullopt) {
            return StaffCopy{.id = 1, .status = status, .statusLabel = label, .activeLoan = loan};
        };
        // The record's own label, Ready, must lose here: an available copy gets the app's wording.
        // The lost rows show the opposite, with the label used when present and the raw status
        // when not.
        QTest::newRow("available") << copy(QStringLiteral("available"), QStringLiteral("Ready")) << "Available"
                                   << PillTone::Sage << false;
        QTest::newRow("lost with label") << copy(QStringLiteral("lost"), QStringLiteral("Lost")) << "Lost"
                                         << PillTone::Outline << false;
        QTest::newRow("lost without label")
            << copy(QStringLiteral("lost"), std::nullopt) << "lost" << PillTone::Outline << false;
        QTest::newRow("neither") << copy(std::nullopt, std::nullopt) << "" << PillTone::Outline << false;
        // This row and the two after it fix the precedence. A return request outranks being
        // overdue, overdue outranks a plain loan, and any active loan outranks the status, even
        // one that says available.
        QTest::newRow("asked back beats overdue")
            << copy(QStringLiteral("on_loan"), std::nullopt, activeLoan(true, true)) << "Return requested"
            << PillTone::Amber << false;
        QTest::newRow("overdue") << copy(QStringLiteral("on_loan"), std::nullopt, activeLoan(true)) << "Overdue"
                                 << PillTone::Amber << true;
        QTest::newRow("on loan, even if available")
            << copy(QStringLiteral("available"), std::nullopt, activeLoan()) << "On loan" << PillTone::Dark << false;
    }

    void statusPills()
    {
        QFETCH(StaffCopy, copy);
        QFETCH(QString, text);
        QFETCH(PillTone, tone);
        QFETCH(bool, clock);
        const StaffCopyPillLook look = staffCopyPillLook(copy);
        QCOMPARE(look.text, text);
        QVERIFY(look.tone == tone);
        // The row says only whether the icon is the clock. When it is not, the test leaves open
        // which icon is used.
        QCOMPARE(look.icon == AppIcon::Schedule, clock);
        StaffCopyStatusPill pill(copy);
        QCOMPARE(pill.text(), text);
    }

    void copyDetailLines()
    {
        QVERIFY2(!staffCopyDetailLine(StaffCopy{.id = 1}), "no place and no loan: no line");
        const auto placed = staffCopyDetailLine(
            StaffCopy{.id = 1, .libraryName = QStringLiteral("Central"), .shelfName = QStringLiteral("A-3")});
        QCOMPARE(placed->text, QStringLiteral("Central · A-3"));
        QVERIFY(!placed->alarming);
        // Both the wording and the alarm flag come from the loan: the overdue flag turns the alarm
        // on, and the due time of 20:00 UTC prints as the next local day.
        const auto overdue = staffCopyDetailLine(StaffCopy{.id = 1, .activeLoan = activeLoan(true)});
        QCOMPARE(overdue->text, QStringLiteral("With Bilal Ahmed · due Jul 11, 2024"));
        QVERIFY(overdue->alarming);
        useKitTheme(QStringLiteral("ur"));
        QCOMPARE(staffCopyDetailLine(StaffCopy{.id = 1, .activeLoan = activeLoan()})->text,
                 QStringLiteral("Bilal Ahmed کے پاس · واپسی 11 جولائی، 2024"));
    }

    void copyTileWithoutBarcodeShowsThePillAlone()
    {
        StaffCopyTile tile(loader, StaffCopy{.id = 1, .barcode = QString(), .status = QStringLiteral("available")}, {});
        // findChild searches all descendants, so a null result shows that the tile never built the
        // tag or the detail line, not merely that it hid them.
        QVERIFY(tile.findChild<StaffCopyStatusPill*>());
        QVERIFY(!tile.findChild<StaffBarcodeTag*>());
        QVERIFY(!tile.findChild<QWidget*>(QStringLiteral("staffCopyDetailLine")));
        QVERIFY2(!tile.isTappable(), "without a tap action the card is not a button");
    }

    void aPaintedCopyTileCentresItsPillOnTheBarcodeLine_data()
    {
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::newRow("left to right") << Qt::LeftToRight;
        QTest::newRow("right to left") << Qt::RightToLeft;
    }

    void aPaintedCopyTileCentresItsPillOnTheBarcodeLine()
    {
        QFETCH(Qt::LayoutDirection, direction);
        // Nothing but the jacket, the pill, the barcode and the chevron.
        const StaffCopy copy{.id = 1, .barcode = QStringLiteral("ZRV-000100"), .status = QStringLiteral("available")};
        const int width = 480;
        // The height is asked for at the same width the tile is painted at, because the layout,
        // and with it the height, depends on the width.
        QImage image(width, StaffCopyTileLook::height(copy, width), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QWidget requester;
        {
            QPainter painter(&image);
            StaffCopyTileLook::paint(painter, image.rect(), copy, direction, *loader, &requester, false);
        }
        // The margin of 6 keeps the card's edge out of the scan. Exactly four runs are required,
        // because the indexes below pick the pieces by position alone.
        const QList<InkRun> runs = inkRuns(image, 6);
        QCOMPARE(runs.size(), 4);  // jacket, pill, barcode, chevron (or the other way round)
        // From left to right the runs are jacket 0, pill 1, barcode 2, chevron 3. Mirrored they
        // are chevron 0, barcode 1, pill 2, jacket 3, so pill and barcode swap indexes.
        const InkRun pill = runs[direction == Qt::LeftToRight ? 1 : 2];
        const InkRun barcode = runs[direction == Qt::LeftToRight ? 2 : 1];
        QVERIFY2(pill.bottom - pill.top < barcode.bottom - barcode.top, "the pill is the lower of the two");
        // Middles fall on half rows, so pieces of odd and even height cannot always line up
        // exactly; one pixel of difference is allowed.
        QVERIFY2(qAbs(pill.middle() - barcode.middle()) <= 1,
                 qPrintable(QStringLiteral("pill rows %1-%2, barcode rows %3-%4")
                                .arg(pill.top)
                                .arg(pill.bottom)
                                .arg(barcode.top)
                                .arg(barcode.bottom)));
    }

    // The barcode is what a librarian matches against the label: a tile too narrow for
    // it beside the pill gives it a line of its own, and it is drawn whole.
    void aPaintedCopyTileShowsItsBarcodeWhole_data()
    {
        QTest::addColumn<StaffCopy>("copy");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("language");
        const StaffCopy available{
            .id = 1, .barcode = QStringLiteral("ZRV-000100"), .status = QStringLiteral("available")};
        const StaffCopy askedBack{.id = 1,
                                  .barcode = QStringLiteral("ZRV-000100"),
                                  .status = QStringLiteral("on_loan"),
                                  .activeLoan = activeLoan(true, true)};
        // Two languages, four widths and two copies make 16 rows. The asked-back copy carries
        // different pill text from the available one, so the room left beside the barcode varies
        // with both pill and language.
        for (const char* language : {"en", "ur"}) {
            for (const int width : {480, 330, 290, 250}) {
                QTest::addRow("%s available, %d px", language, width) << available << width << language;
                QTest::addRow("%s asked back, %d px", language, width) << askedBack << width << language;
            }
        }
    }

    void aPaintedCopyTileShowsItsBarcodeWhole()
    {
        QFETCH(StaffCopy, copy);
        QFETCH(int, width);
        QFETCH(QString, language);
        useKitTheme(language);
        const Qt::LayoutDirection direction = language == QStringLiteral("ur") ? Qt::RightToLeft : Qt::LeftToRight;
        QImage image(width, StaffCopyTileLook::height(copy, width), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QWidget requester;
        {
            QPainter painter(&image);
            StaffCopyTileLook::paint(painter, image.rect(), copy, direction, *loader, &requester, false);
        }
        // Counts the columns that contain the tag's fill colour and compares them with the width
        // the tag asks for. Two pixels are allowed for blended edges: a tag 90 px wide must show
        // at least 88 columns, so a clipped one fails.
        const int columns = columnsOfColour(image, image.rect(), AppColors::tagFill);
        const qreal whole = StaffBarcodeTag::sizeFor(*copy.barcode).width();
        QVERIFY2(columns >= whole - 2, qPrintable(QStringLiteral("%1 of %2 px shown").arg(columns).arg(whole)));
    }

    void loanStateLines_data()
    {
        QTest::addColumn<StaffLoan>("loan");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("colour");
        // All three dates are filled in for every row, so the state alone decides which one the
        // line prints. A line that picked whichever date was present would fail.
        const auto loan = [](const char* state, qint64 days = 0) {
            return StaffLoan{.id = 1,
                             .state = QString::fromLatin1(state),
                             .dueAt = at("2024-07-10T20:00:00Z"),
                             .returnedAt = at("2024-07-12T06:00:00Z"),
                             .returnRequestedAt = at("2024-07-01T08:00:00Z"),
                             .daysOverdue = days};
        };
        QTest::newRow("returned") << loan("returned") << "Returned Jul 12, 2024" << QColor(0x5C, 0x6F, 0x73);
        QTest::newRow("asked back") << loan("return_requested") << "Asked to return Jul 1, 2024"
                                    << QColor(0xB4, 0x53, 0x09);
        QTest::newRow("1 day") << loan("overdue", 1) << "1 day overdue" << QColor(0xC0, 0x39, 0x2B);
        // Only exactly 1 takes the singular; zero goes with the plural form.
        QTest::newRow("0 days takes the other form")
            << loan("overdue", 0) << "0 days overdue" << QColor(0xC0, 0x39, 0x2B);
        QTest::newRow("12 days") << loan("overdue", 12) << "12 days overdue" << QColor(0xC0, 0x39, 0x2B);
        QTest::newRow("active") << loan("active") << "Due Jul 11, 2024" << QColor(0x5C, 0x6F, 0x73);
    }

    void loanStateLines()
    {
        QFETCH(StaffLoan, loan);
        QFETCH(QString, text);
        QFETCH(QColor, colour);
        const StaffLoanStateLine line = staffLoanStateLine(loan);
        QCOMPARE(line.text, text);
        QCOMPARE(line.color, colour);
        QCOMPARE(line.icon, loan.state == QStringLiteral("overdue") ? AppIcon::Schedule : AppIcon::CalendarToday);
    }

    void confirmReturnOnlyWhenOfferedAndNotBack()
    {
        int confirmed = 0;
        const StaffLoan open{.id = 1, .state = QStringLiteral("active")};
        // Differs from the open loan only in its return time, while the state still says active.
        // The missing button below therefore follows from the return time and not from the state.
        StaffLoan back = open;
        back.returnedAt = at("2024-07-12T06:00:00Z");
        StaffLoanTile offered(loader, open, {}, [&] { ++confirmed; });
        QVERIFY(offered.confirmReturnButton());
        offered.confirmReturnButton()->click();
        QCOMPARE(confirmed, 1);
        // The temporary tile lives until the end of the full expression, so its button pointer can
        // still be tested here. The last check passes no callback, which alone must be enough to
        // leave the button out.
        QVERIFY(!StaffLoanTile(loader, back, {}, [&] { ++confirmed; }).confirmReturnButton());
        QVERIFY(!StaffLoanTile(loader, open, {}).confirmReturnButton());
    }

    // A card is a button only while it does something: one that only shows reads as
    // the group of what it holds, with no press and no place in the Tab order.
    void aCardIsAButtonOnlyWithAnAction_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("acts");
        QTest::newRow("staff card with a tap") << "staff" << true;
        QTest::newRow("staff card without") << "staff" << false;
        QTest::newRow("tap card") << "tap" << true;
        QTest::newRow("tap card made untappable") << "tap" << false;
    }

    void aCardIsAButtonOnlyWithAnAction()
    {
        QFETCH(QString, kind);
        QFETCH(bool, acts);
        int taps = 0;
        // Made without a parent; whichever card is built below takes it over.
        auto* content = new QLabel(QStringLiteral("On loan to Sara Khan"));
        std::unique_ptr<QAbstractButton> card;
        if (kind == QLatin1String("staff")) {
            card = std::make_unique<StaffCard>(content, acts ? std::function<void()>([&] { ++taps; }) : nullptr);
        } else {
            auto* tap = new TapCard({.fill = Qt::white, .radius = 12}, QMarginsF());
            content->setParent(tap);
            // Connected in both cases, so in the untappable row it is the card that has to hold
            // back the click, not a missing handler.
            connect(tap, &QAbstractButton::clicked, this, [&] { ++taps; });
            // Made first the other way: what it reads as follows the change.
            tap->setTappable(!acts);
            // The result is not needed. Qt keeps the accessible interface once it has been asked
            // for, so this query makes sure the later switch is read through an interface that
            // already existed.
            QAccessible::queryAccessibleInterface(tap)->role();
            tap->setTappable(acts);
            card.reset(tap);
        }
        card->setAccessibleName(acts ? QStringLiteral("Open the loan") : QString());
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(card.get());
        QCOMPARE(read->role(), acts ? QAccessible::Button : QAccessible::Grouping);
        QCOMPARE(read->text(QAccessible::Name), acts ? QStringLiteral("Open the loan") : QString());
        QCOMPARE(read->state().focusable, acts);
        QCOMPARE(read->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()), acts);
        // The press is tried even where it is not offered: on a card without an action it must do
        // nothing, leaving the count at 0.
        read->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(taps, acts ? 1 : 0);
        // What it holds is read either way.
        QCOMPARE(read->childCount(), 1);
        QCOMPARE(read->child(0)->text(QAccessible::Name), QStringLiteral("On loan to Sara Khan"));
    }

    void infoRowsHideBlankValues()
    {
        QWidget page;
        auto* blank = new StaffInfoRow(AppIcon::Place, QStringLiteral("Rack"), QStringLiteral("   "), &page);
        auto* shown = new StaffInfoRow(AppIcon::Place, QStringLiteral("Rack"), QStringLiteral("A-3"), &page);
        // isHidden reports whether the widget itself was hidden, so it works on a page that is
        // never shown. isVisible would be false for both rows.
        QVERIFY(blank->isHidden());
        QVERIFY(!shown->isHidden());
    }

    void avatarsShowInitials()
    {
        // Extra spaces are skipped, then the first and last words give the letters: amina and khan
        // become AK, and bibi is passed over. A single word gives one letter; a blank name and a
        // missing person both give a question mark.
        QCOMPARE(StaffAvatar(loader, StaffPerson{.name = QStringLiteral("  amina   bibi  khan ")}, 40).initials(),
                 QStringLiteral("AK"));
        QCOMPARE(StaffAvatar(loader, StaffPerson{.name = QStringLiteral("zara")}, 40).initials(), QStringLiteral("Z"));
        QCOMPARE(StaffAvatar(loader, StaffPerson{.name = QString()}, 40).initials(), QStringLiteral("?"));
        QCOMPARE(StaffAvatar(loader, std::nullopt, 40).initials(), QStringLiteral("?"));
    }

    void filterChipsLabelCountAndReportEveryTap()
    {
        QStringList chosen;
        // The callbacks supply, in order, a chip's label, its optional count and what a tap does.
        // Only overdue has a count here, so the other label must come out without the separator.
        StaffFilterChipRow* row = makeStaffFilterChips<QString>(
            {QStringLiteral("active"), QStringLiteral("overdue")}, QStringLiteral("overdue"),
            [](const QString& value) { return value.toUpper(); },
            [](const QString& value) {
                return value == QLatin1String("overdue") ? std::optional<qint64>(4) : std::nullopt;
            },
            [&chosen](const QString& value) { chosen << value; });
        // The row has no parent, so the test owns it.
        const std::unique_ptr<QWidget> owner(row);
        QCOMPARE(row->chips().size(), 2);
        QCOMPARE(row->chips()[0]->text(), QStringLiteral("ACTIVE"));
        QCOMPARE(row->chips()[1]->text(), QStringLiteral("OVERDUE · 4"));
        QVERIFY(row->chips()[1]->isSelected());
        QVERIFY(!row->chips()[0]->isSelected());
        // This chip is already selected, and tapping it must be reported all the same. The list
        // compared below also fixes the order of the two reports.
        row->chips()[1]->click();
        row->chips()[0]->click();
        QCOMPARE(chosen, (QStringList{QStringLiteral("overdue"), QStringLiteral("active")}));
    }

    void urduChipsShareOneHeight()
    {
        // "گم شدہ" sets taller than the other labels.
        const QStringList labels{QStringLiteral("سب"), QStringLiteral("جاری شدہ · 16"), QStringLiteral("گم شدہ")};
        QWidget window;
        window.setLayoutDirection(Qt::RightToLeft);
        auto* row = new StaffFilterChipRow(
            labels, 0, [](int) {}, &window);
        window.resize(800, row->height());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Guards the test itself: if the font did not set the third label taller than the first,
        // equal heights would prove nothing.
        QVERIFY(row->chips()[2]->sizeHint().height() > row->chips()[0]->sizeHint().height());
        for (const AppChoiceChip* chip : row->chips())
            QCOMPARE(chip->height(), row->chips()[2]->sizeHint().height());
    }

    void loadMoreFooter_data()
    {
        QTest::addColumn<qint64>("page");
        QTest::addColumn<bool>("loading");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<StaffLoadMoreFooter::Shows>("shows");
        QTest::addColumn<QString>("label");
        // The total is fixed at 3 in the test, so page 3 is the last and nothing is left to ask
        // for. The other rows stay below it, where the loading and failed flags decide what is
        // shown.
        QTest::newRow("page 3 of 3") << qint64(3) << false << false << StaffLoadMoreFooter::Shows::Nothing << "";
        QTest::newRow("loading more") << qint64(1) << true << false << StaffLoadMoreFooter::Shows::Spinner << "";
        QTest::newRow("more to load") << qint64(1) << false << false << StaffLoadMoreFooter::Shows::LoadMore
                                      << "Load more";
        QTest::newRow("after a failure") << qint64(2) << false << true << StaffLoadMoreFooter::Shows::Retry
                                         << "Couldn't load more. Try again";
    }

    void loadMoreFooter()
    {
        QFETCH(qint64, page);
        QFETCH(bool, loading);
        QFETCH(bool, failed);
        QFETCH(StaffLoadMoreFooter::Shows, shows);
        QFETCH(QString, label);
        int asked = 0;
        StaffLoadMoreFooter footer(page, 3, loading, failed, [&] { ++asked; });
        QVERIFY(footer.shows() == shows);
        // Rows that show nothing or a spinner have no button; an empty label stands for that, and
        // the click below is skipped.
        QCOMPARE(footer.button() ? footer.button()->label() : QString(), label);
        if (footer.button()) {
            footer.button()->click();
            QCOMPARE(asked, 1);
        }
    }

    void barcodeDigitsTakeEqualCells()
    {
        const QFont font = QApplication::font();
        const QList<qreal> ones = StaffBarcodeTag::characterPositions(QStringLiteral("1111"), font, 0.3);
        const QList<qreal> eights = StaffBarcodeTag::characterPositions(QStringLiteral("8888"), font, 0.3);
        // In a proportional font a 1 is usually narrower than an 8, so equal end positions show
        // that digits are laid out in cells and not by their own widths. Four characters give five
        // positions.
        QCOMPARE(ones.constLast(), eights.constLast());
        QCOMPARE(ones.size(), 5);
    }

    void scanHeroSweepsAndActsAsOneButton()
    {
        int taps = 0;
        StaffScanHero hero(QStringLiteral("Scan a book"), QStringLiteral("Point the scanner at a label"),
                           [&] { ++taps; });
        QCOMPARE(hero.accessibleName(), QStringLiteral("Scan a book"));
        hero.resize(480, 120);
        QVERIFY(showActive(hero));
        const qreal first = hero.linePosition();
        // Waits for movement instead of sleeping a fixed time, so a slow machine only takes
        // longer, up to 2 seconds.
        QVERIFY(waitUntil([&] { return hero.linePosition() > first + 0.05; }, 2000));
        // Hidden (the wide layout hides it), the sweep stands still.
        hero.hide();
        const qreal hidden = hero.linePosition();
        QTest::qWait(100);
        QCOMPARE(hero.linePosition(), hidden);
        QVERIFY(showActive(hero));
        // Checks for any change, not for growth, because the sweep may have started over by the
        // time it is read.
        QVERIFY(waitUntil([&] { return hero.linePosition() != hidden; }, 2000));
        hero.click();
        QCOMPARE(taps, 1);
    }

    void searchReportsOncePerPause()
    {
        QStringList reports;
        StaffSearchField* field = openSearchField(reports);
        QVERIFY(field);
        keys->type(QStringLiteral("ab"), 100);
        // Shorter than the field's pause, so the report for ab is still waiting when c arrives and
        // has to be put off again.
        QTest::qWait(300);
        keys->type(QStringLiteral("c"), 100);
        // Each key starts the wait afresh.
        QVERIFY(field->isReportPending());
        QVERIFY(reports.isEmpty());
        QVERIFY(waitUntil([&] { return !reports.isEmpty(); }, 2000));
        // Leaves time for a second report to show itself; the comparison then proves that the
        // three keys produced a single one.
        QTest::qWait(450);
        QCOMPARE(reports, QStringList{QStringLiteral("abc")});
    }

    void searchReportsSpacesAsEmpty()
    {
        QStringList reports;
        QVERIFY(openSearchField(reports));
        keys->type(QStringLiteral("   "), 100);
        QVERIFY(waitUntil([&] { return !reports.isEmpty(); }, 1000));
        // The spaces are trimmed away, yet a report still comes, with empty text.
        QCOMPARE(reports, QStringList{QString()});
    }

    void enterReportsAtOnceAndDropsThePendingReport()
    {
        QStringList reports;
        StaffSearchField* field = openSearchField(reports);
        QVERIFY(field);
        keys->type(QStringLiteral("dune "), 100);
        keys->wait(100);
        keys->press(Qt::Key_Return);
        QCOMPARE(reports, QStringList{QStringLiteral("dune")});
        QVERIFY(!field->isReportPending());
        // Waits long enough for the dropped report to have fired, so a size of 1 shows that Enter
        // cancelled it and did not just get ahead of it. The trailing space was trimmed as well.
        QTest::qWait(500);
        QCOMPARE(reports.size(), 1);
    }

    void clearingReportsEmptyLater()
    {
        QStringList reports;
        StaffSearchField* field = openSearchField(reports, QStringLiteral("dune"));
        QVERIFY(field);
        QVERIFY(field->field()->showsClearButton());
        field->field()->clearButton()->click();
        QVERIFY2(!field->field()->showsClearButton(), "the clear button goes at once");
        QVERIFY(reports.isEmpty());
        QVERIFY(waitUntil([&] { return !reports.isEmpty(); }, 1000));
        QCOMPARE(reports, QStringList{QString()});
    }

    void aBurstReadsKeyPositionsSlowTypingKeepsTheLayout()
    {
        QStringList reports;
        StaffSearchField* field = openSearchField(reports);
        QVERIFY(field);
        // Under the Urdu layout a scanner's "AB12" arrives as these characters.
        keys->typeAs(QStringLiteral("AB12\n"), QStringLiteral("آ.12\n"), 10);
        QCOMPARE(field->text(), QStringLiteral("AB12"));
        QCOMPARE(reports, QStringList{QStringLiteral("AB12")});

        field->field()->setText(QString());
        // A long gap separates the scan from the typing that follows, so the two are not taken for
        // one burst. At 150 between keys the layout's characters are kept.
        keys->wait(500);
        keys->typeAs(QStringLiteral("ab"), QStringLiteral("اب"), 150);
        keys->press(Qt::Key_Return);
        QCOMPARE(field->text(), QStringLiteral("اب"));
        // Only the last report is compared, since emptying the field may have added one of its
        // own.
        QCOMPARE(reports.constLast(), QStringLiteral("اب"));
    }

    void ctrlFFocusesOnlyAShownUncoveredField()
    {
        QStringList reports;
        StaffSearchField* field = openSearchField(reports, QStringLiteral("dune"));
        QVERIFY(field);
        auto* other = new QLineEdit(window.get());
        window->layout()->addWidget(other);
        other->show();
        other->setFocus();
        QVERIFY(other->hasFocus());
        DesktopSearch::request();
        QVERIFY(field->lineEdit()->hasFocus());
        // Focusing also selects the old text, so the next key typed replaces it.
        QCOMPARE(field->lineEdit()->selectedText(), QStringLiteral("dune"));

        // Hidden: as in a tab that is not shown.
        other->setFocus();
        field->hide();
        DesktopSearch::request();
        QVERIFY(other->hasFocus());
        field->show();

        // Under a sheet of the window.
        Completer<bool> closed;
        auto sheet = std::make_unique<QLabel>(QStringLiteral("sheet"));
        // Kept before ownership moves into the coroutine, because closing the sheet later needs
        // its pointer.
        QLabel* shownSheet = sheet.get();
        // The lambda captures nothing and takes everything as parameters. Parameters are stored in
        // the coroutine's frame, while captures would die with the temporary lambda as soon as
        // show() suspends.
        spawn(
            [](QWidget* context, std::unique_ptr<QWidget> content, Completer<bool> done) -> QCoro::Task<void> {
                co_await OverlayHost::of(context)->show(std::move(content), {OverlayOptions::Placement::Bottom, true});
                done.complete(true);
            }(window.get(), std::move(sheet), closed),
            QStringLiteral("test sheet"));
        other->setFocus();
        // The sheet may keep the focus to itself, so the test records whoever really has it and
        // only demands that the request changes nothing.
        const QWidget* before = QApplication::focusWidget();
        DesktopSearch::request();
        QCOMPARE(QApplication::focusWidget(), before);
        OverlayHost::of(window.get())->close(shownSheet);
        // Lets the coroutine finish while the window is still alive. It completes its own copy of
        // the completer, which shares its state with the one read here.
        QVERIFY(waitUntil([&] { return closed.isCompleted(); }));
    }

    void usLayoutReaderTypesKeyPositionsAndRefusesWhileBusy()
    {
        window = std::make_unique<QWidget>();
        auto* line = new QLineEdit(window.get());
        auto* reader = new UsLayoutKeyReader(line);
        QVERIFY(showActive(*window));
        line->setFocus();
        keys = std::make_unique<HardwareKeyboard>(window->windowHandle());
        // The gap of 80 is far longer than a scanner's 10 in the search test, yet key positions
        // are still read: this reader does not depend on speed. Shifted signs and the space must
        // come through too.
        keys->typeAs(QStringLiteral("AB12+&# x"), QStringLiteral("آ.12+&# ش"), 80);
        QCOMPARE(line->text(), QStringLiteral("AB12+&# x"));
        // While refusing, the reader swallows letters and Return alike, so the text stays as it
        // was and the focus does not move.
        reader->setRefusing(true);
        keys->type(QStringLiteral("zz"));
        keys->press(Qt::Key_Return);
        QCOMPARE(line->text(), QStringLiteral("AB12+&# x"));
        QVERIFY2(line->hasFocus(), "a busy field keeps the focus");
    }

    void staffListsAskForMoreAt600()
    {
        // Both the list options and the shared constant are pinned, so changing one without the
        // other fails.
        QCOMPARE(staffListViewOptions().nearEndDistance, 600);
        QCOMPARE(staffNearEndDistance, 600);
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc file has to be included
// below because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestStaffCirculationControls)
#include "tst_staff_circulation_controls.moc"
