#include "support/accessibility_events.h"
#include "support/widget_test_helpers.h"
#include "views/reader/events/event_card.h"
#include "theme/app_colors.h"
#include "theme/app_fonts.h"
#include "theme/app_text_style.h"
#include "toolkit/navigator.h"
#include "widgets/app_label.h"
#include "widgets/badges.h"
#include "widgets/bare_layout.h"
#include "widgets/book_loader.h"
#include "widgets/card_column.h"
#include "widgets/choice_controls.h"
#include "widgets/detail_parts.h"
#include "widgets/headers.h"
#include "widgets/icon_view.h"
#include "widgets/message_state_view.h"
#include "widgets/notes.h"

#include <QAccessible>
#include <QBoxLayout>
#include <QGlyphRun>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QRawFont>
#include <QSignalSpy>
#include <QTextLayout>
#include <QtTest>
#include <array>

namespace {
// Every page is a header, so the header's back button works on a real page stack.
NavigatorPage headerPages(const RouteSettings& route)
{
    return {route, std::make_unique<SubPageHeader>(QStringLiteral("Book details"))};
}
}  // namespace

class TestDisplayPieces : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { useKitTheme(); }

    // A pill's icon and label share one line in both languages, Nastaliq by its ink.
    void aPillsIconAndLabelShareOneLine_data()
    {
        QTest::addColumn<QString>("label");
        QTest::newRow("English") << QStringLiteral("Public");
        QTest::newRow("Urdu") << QStringLiteral("کتابیں شامل کریں");
    }
    void aPillsIconAndLabelShareOneLine()
    {
        QFETCH(QString, label);
        const QColor paper = Qt::white;
        const PillBadgeOptions options{.icon = AppIcon::Public, .look = PillToneLook{paper, Qt::black, {}}};
        const QSizeF size = PillBadge::sizeFor(label, options);
        QImage picture(qCeil(size.width()), qCeil(size.height()), QImage::Format_RGB32);
        picture.fill(paper);
        QPainter painter(&picture);
        PillBadge::paint(painter, QRectF(QPointF(), size), label, PillTone::Sage, options, Qt::LeftToRight);
        painter.end();
        const int labelStart = 9 + 12 + 1;
        const qreal iconLine = inkCentre(picture, QRect(9, 0, 12, picture.height()), paper).y();
        const qreal labelCentre
            = inkCentre(picture, QRect(labelStart, 0, picture.width() - labelStart, picture.height()), paper).y();
        QVERIFY2(qAbs(labelCentre - iconLine) <= 2,
                 qPrintable(QStringLiteral("label %1, icon %2").arg(labelCentre).arg(iconLine)));
    }

    // The library page's hero tag ("Public" with its icon, 12 px) is given 10 px for a
    // frame in a real window, while the scroll area has not yet made room for the card
    // that just arrived: it is drawn, its icon on its middle, inside the pill.
    void aPillSqueezedShorterThanItsIconIsDrawn_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<int>("height");
        QTest::newRow("hero tag at 10 px") << QStringLiteral("Public") << false << 10;
        QTest::newRow("small pill at 6 px") << QStringLiteral("Private") << true << 6;
        QTest::newRow("no height") << QStringLiteral("Public") << false << 0;
    }
    void aPillSqueezedShorterThanItsIconIsDrawn()
    {
        QFETCH(QString, label);
        QFETCH(bool, compact);
        QFETCH(int, height);
        const QColor paper = Qt::white;
        const PillBadgeOptions options{
            .icon = AppIcon::Public, .compact = compact, .look = PillToneLook{paper, Qt::black, {}}};
        const int width = qCeil(PillBadge::sizeFor(label, options).width());
        // Room above and below, to see where the icon goes.
        QImage picture(width, height + 40, QImage::Format_RGB32);
        picture.fill(paper);
        QPainter painter(&picture);
        const QRectF pill(0, 20, width, height);
        PillBadge::paint(painter, pill, label, PillTone::Sage, options, Qt::LeftToRight);
        painter.end();
        const QRect iconColumns(compact ? 6 : 9, 0, compact ? 10 : 12, picture.height());
        const QPointF ink = inkCentre(picture, iconColumns, paper);
        QVERIFY2(qAbs(ink.y() - pill.center().y()) <= 1.5,
                 qPrintable(QStringLiteral("icon at %1, pill's middle at %2").arg(ink.y()).arg(pill.center().y())));
    }

    void messageStateViewShowsTheActionOnlyWithLabelAndAction()
    {
        MessageStateView labelOnly(AppIcon::Inbox, QStringLiteral("No loans yet"),
                                   {.actionLabel = QStringLiteral("Browse")});
        QVERIFY(!labelOnly.actionButton());

        MessageStateView bare(AppIcon::Inbox, QStringLiteral("No loans yet"));
        QVERIFY(!bare.actionButton());
        QVERIFY(bare.message().isEmpty());
        QVERIFY(!bare.findChild<QWidget*>(QStringLiteral("message")));

        int actions = 0;
        MessageStateView full(AppIcon::WifiOff, QStringLiteral("No connection"),
                              {.message = QStringLiteral("Check your connection."),
                               .actionLabel = QStringLiteral("Try again"),
                               .onAction = [&actions] { ++actions; }});
        QVERIFY(showActive(full));
        QVERIFY(full.actionButton());
        QVERIFY(full.actionButton()->buttonStyle() == AppButtonStyle::Sage);
        QTest::mouseClick(full.actionButton(), Qt::LeftButton);
        QCOMPARE(actions, 1);

        MessageStateView compact(AppIcon::Inbox, QStringLiteral("Empty"), {.compact = true});
        QCOMPARE(compact.tile()->tileSize(), 64.0);
        QCOMPARE(full.tile()->tileSize(), 92.0);
    }

    // Cards go from sight and from the column's list at once (a click on one may still
    // be under way, so they are deleted a turn later); an empty column takes no room
    // between its neighbours.
    void aCardColumnReplacesItsCardsAndTakesNoRoomWhenEmpty()
    {
        QWidget page;
        auto* rows = bareColumn(&page, 10);
        auto* above = new QLabel(QStringLiteral("above"), &page);
        auto* column = new CardColumn(4, &page);
        auto* below = new QLabel(QStringLiteral("below"), &page);
        rows->addWidget(above);
        rows->addWidget(column);
        rows->addWidget(below);
        rows->addStretch(1);
        page.resize(300, 400);
        page.show();
        const auto gap = [&] {
            rows->activate();
            return below->geometry().top() - above->geometry().bottom() - 1;
        };
        QCOMPARE(gap(), 10);

        auto* first = column->add(new QLabel(QStringLiteral("one"), column));
        column->add(new QLabel(QStringLiteral("two"), column));
        auto* note = column->add(new MessageStateView(AppIcon::Event, QStringLiteral("note"), {}, column));
        QCOMPARE(column->cardsOf<QLabel>().size(), 2);
        QCOMPARE(column->firstOf<MessageStateView>(), note);
        QVERIFY(first->isVisible());
        QVERIFY(gap() > 20);

        const QPointer<QLabel> gone(first);
        column->clear();
        QVERIFY(column->isEmpty());
        QVERIFY(column->cardsOf<QLabel>().isEmpty());
        QVERIFY(!column->firstOf<MessageStateView>());
        QVERIFY(gone && !gone->isVisible());
        QCOMPARE(gap(), 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!gone);

        auto* again = column->add(new QLabel(QStringLiteral("three"), column));
        QVERIFY(again->isVisible());
        QCOMPARE(column->cardsOf<QLabel>(), QList<QLabel*>{again});

        // A card is as wide as the column unless it is aligned (a spinner in the middle).
        auto* centred = column->add(new QWidget(column), Qt::AlignHCenter);
        centred->setFixedSize(40, 40);
        QCoreApplication::processEvents();  // a card added to a shown column shows a turn later
        rows->activate();
        column->layout()->activate();
        QCOMPARE(again->width(), column->width());
        QCOMPARE(centred->geometry().center().x(), column->rect().center().x());
    }

    void subPageHeaderBackAsksThePageStack()
    {
        Navigator navigator(headerPages);
        navigator.pushNamed(QStringLiteral("/list"));
        navigator.pushNamed(QStringLiteral("/detail"));
        auto* header = qobject_cast<SubPageHeader*>(navigator.currentPage());
        QSignalSpy back(header, &SubPageHeader::backRequested);
        QVERIFY(showActive(navigator));
        QCOMPARE(header->backButton()->toolTip(), QStringLiteral("Back"));
        QTest::mouseClick(header->backButton(), Qt::LeftButton);
        QCOMPARE(back.size(), 1);
        QCOMPARE(navigator.routes().size(), 1);
    }

    void subPageHeaderBackWithoutPageStackDoesNothing()
    {
        SubPageHeader header(QStringLiteral("Root"), {.centered = true});
        QVERIFY(showActive(header));
        QTest::mouseClick(header.backButton(), Qt::LeftButton);  // must not fail
        QVERIFY(header.isVisible());
    }

    void authHeaderBackButtonFollowsThePageStack_data()
    {
        QTest::addColumn<bool>("canPop");
        QTest::addColumn<bool>("centered");
        QTest::addColumn<bool>("backShown");
        QTest::addColumn<bool>("spaceKept");
        QTest::newRow("first page") << false << false << false << false;
        QTest::newRow("first page, centred") << false << true << false << true;
        QTest::newRow("pushed page") << true << false << true << false;
        QTest::newRow("pushed page, centred") << true << true << true << false;
    }
    void authHeaderBackButtonFollowsThePageStack()
    {
        QFETCH(bool, canPop);
        QFETCH(bool, centered);
        QFETCH(bool, backShown);
        QFETCH(bool, spaceKept);
        Navigator navigator([centered](const RouteSettings& route) {
            auto header = std::make_unique<AuthHeader>(
                AuthHeaderOptions{.title = QStringLiteral("Verify email"), .centered = centered});
            header->setFixedWidth(400);
            return NavigatorPage{route, std::move(header)};
        });
        navigator.pushNamed(QStringLiteral("/login"));
        if (canPop)
            navigator.pushNamed(QStringLiteral("/verify_email"));
        auto& header = *qobject_cast<AuthHeader*>(navigator.currentPage());
        QVERIFY(showActive(navigator));
        QCOMPARE(header.backButton()->isVisible(), backShown);
        QCOMPARE(header.leadingSpace()->isVisible(), spaceKept);
        if (spaceKept) {
            // The title sits in the middle: as much room before it as after it.
            auto* title = header.findChild<QWidget*>(QStringLiteral("title"));
            QCOMPARE(title->geometry().left(), header.width() - title->geometry().right() - 1);
        }
    }

    void checkboxReportsTheOppositeValueAndWaitsForTheScreen_data()
    {
        QTest::addColumn<bool>("value");
        QTest::addColumn<bool>("useKeyboard");
        QTest::newRow("unchecked, mouse") << false << false;
        QTest::newRow("checked, mouse") << true << false;
        QTest::newRow("unchecked, Space") << false << true;
        QTest::newRow("checked, Space") << true << true;
    }
    void checkboxReportsTheOppositeValueAndWaitsForTheScreen()
    {
        QFETCH(bool, value);
        QFETCH(bool, useKeyboard);
        AppCheckbox checkbox(value);
        QVERIFY(showActive(checkbox));
        QSignalSpy changed(&checkbox, &AppCheckbox::changed);
        if (useKeyboard) {
            checkbox.setFocus(Qt::TabFocusReason);
            QTest::keyClick(&checkbox, Qt::Key_Space);
        } else {
            QTest::mouseClick(&checkbox, Qt::LeftButton);
        }
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().first().toBool(), !value);
        QCOMPARE(checkbox.value(), value);
        checkbox.setValue(!value);
        QCOMPARE(checkbox.isChecked(), !value);
    }

    void checkboxErrorBorderWhetherCheckedOrNot()
    {
        AppCheckbox checkbox(false);
        QCOMPARE(checkbox.borderColor(), argb(0xFF8A979A));
        checkbox.setValue(true);
        QCOMPARE(checkbox.borderColor(), argb(0xFF1A5A61));
        checkbox.setHasError(true);
        QCOMPARE(checkbox.borderColor(), argb(0xFFC0392B));
        checkbox.setValue(false);
        QCOMPARE(checkbox.borderColor(), argb(0xFFC0392B));
    }

    void chipTellsTheTapAndKeepsItsSelection()
    {
        AppChoiceChip chip(QStringLiteral("Available"), false, {.trailingIcon = AppIcon::ExpandMore});
        QVERIFY(showActive(chip));
        QSignalSpy clicked(&chip, &QAbstractButton::clicked);
        QTest::mouseClick(&chip, Qt::LeftButton);
        chip.setFocus(Qt::TabFocusReason);
        QTest::keyClick(&chip, Qt::Key_Return);
        QCOMPARE(clicked.size(), 2);
        QVERIFY(!chip.isSelected());
        chip.setSelected(true);
        QVERIFY(chip.isSelected());
    }

    // A chip is a button that is selected or not, never a check box.
    void chipReadsAsAButtonWithItsSelection()
    {
        AppChoiceChip chip(QStringLiteral("Available"), false);
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(&chip);
        QVERIFY(read);
        QCOMPARE(read->role(), QAccessible::Button);
        QCOMPARE(read->text(QAccessible::Name), QStringLiteral("Available"));
        QVERIFY(read->state().selectable);
        QVERIFY(!read->state().selected);
        QVERIFY(!read->state().checkable);

        chip.setSelected(true);
        QVERIFY(read->state().selected);
        QVERIFY(!read->state().checked);

        QSignalSpy clicked(&chip, &QAbstractButton::clicked);
        read->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(clicked.size(), 1);
    }

    // Urdu's script is far taller than English; a one-line control keeps its English
    // height where the letters allow, with the letters in its middle.
    void oneLineControlsKeepTheirEnglishHeightInUrdu_data()
    {
        QTest::addColumn<QString>("control");
        QTest::newRow("pill") << "pill";
        QTest::newRow("choice chip") << "chip";
    }
    void oneLineControlsKeepTheirEnglishHeightInUrdu()
    {
        QFETCH(QString, control);
        const auto height = [&](const QString& text) {
            if (control == QStringLiteral("pill"))
                return PillBadge(text, PillTone::Sage).sizeHint().height();
            return AppChoiceChip(text, false).sizeHint().height();
        };
        const int english = height(QStringLiteral("Active"));
        for (const char* urdu : {"فعال", "تمام", "محفوظ"})
            QVERIFY2(height(QString::fromUtf8(urdu)) <= english + 1,
                     qPrintable(QStringLiteral("%1 against %2").arg(height(QString::fromUtf8(urdu))).arg(english)));
    }

    // Nastaliq's own line box is twice an English line; a word of Urdu takes only what
    // its letters need, and two lines still keep the Nastaliq spacing between them.
    void urduTextTakesTheHeightOfItsLetters()
    {
        const TextStyle style = appTextStyle(11);
        const qreal nastaliqLine = AppFonts::urduMetrics(style.font).height();
        TextBlock word(QString::fromUtf8("فعال"), style, {.wrap = false});
        word.layout(-1);
        QVERIFY2(word.size().height() < nastaliqLine * 0.8, qPrintable(QString::number(word.size().height())));
        QCOMPARE(word.firstLineCentre(), word.size().height() / 2);

        TextBlock twoLines(QString::fromUtf8("فعال\nفعال"), style, {});
        twoLines.layout(200);
        QCOMPARE(twoLines.lineTexts().size(), 2);
        QVERIFY(twoLines.size().height() >= word.size().height() + nastaliqLine - 1);
    }

    // Layouts are kept and shared: a block that differs from one laid out before in a
    // single input (width, size, lines allowed, trailing text, direction, colour of the
    // trailing text) gets its own, not the kept one.
    void aKeptLayoutServesOnlyTheSameTextLookAndWidth()
    {
        const QString text = QStringLiteral("A much borrowed title number seven");
        const TextStyle style = appTextStyle(14);
        const auto lines = [&](const TextStyle& look, TextBlock::Options options, qreal width) {
            TextBlock block(text, look, options);
            block.layout(width);
            return std::make_pair(block.lineTexts(), block.size());
        };
        const auto wide = lines(style, {}, 400);
        QCOMPARE(wide.first.size(), 1);
        QCOMPARE(lines(style, {}, 400), wide);
        QCOMPARE(lines(style, {}, 120).first.size(), 3);
        QCOMPARE(lines(style, {.maxLines = 1}, 120).first.size(), 1);
        QVERIFY(lines(appTextStyle(20), {}, 400).second.width() > wide.second.width());
        QVERIFY(
            lines(style, {.trailingText = QStringLiteral(" *")}, 400).first.constFirst().endsWith(QLatin1Char('*')));

        // The trailing text's colour is drawn from the layout.
        const auto draw = [&](const QColor& trailing) {
            TextBlock block(text, style, {.trailingText = QStringLiteral(" *"), .trailingColor = trailing});
            block.layout(400);
            QImage image(420, 40, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::white);
            QPainter painter(&image);
            block.draw(painter, QPointF(0, 5));
            return image;
        };
        QVERIFY(draw(Qt::red) != draw(Qt::blue));
    }

    // A text shown in a few lines lays out only what they can hold, and shows the same
    // lines as the whole text laid out: the lines before the last, then the rest cut
    // with an ellipsis. Zero-width letters make a cut too short at first; it grows.
    void aTextCutToItsLinesLaysOutOnlyWhatTheyHold_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("wrap");
        QTest::addColumn<int>("maxLines");
        QTest::addColumn<qreal>("width");

        const QString words = QStringLiteral("borrowed ").repeated(12'000);
        QTest::newRow("one line") << words << false << 1 << 300.0;
        QTest::newRow("two lines") << words << true << 2 << 300.0;
        QTest::newRow("one long word, three lines") << QString(100'000, QLatin1Char('m')) << true << 3 << 250.0;
        QTest::newRow("line breaks") << QStringLiteral("a\n").repeated(30'000) << true << 2 << 300.0;
        QTest::newRow("urdu") << QString::fromUtf8("کتابیں لائبریری ").repeated(6'000) << true << 2 << 300.0;
        QTest::newRow("zero-width letters")
            << QString(QChar(0x200B)).repeated(20'000) + QStringLiteral("visible words at the end") << false << 1
            << 300.0;
        QTest::newRow("short, whole") << QStringLiteral("Gold plan") << true << 2 << 300.0;
    }

    void aTextCutToItsLinesLaysOutOnlyWhatTheyHold()
    {
        QFETCH(QString, text);
        QFETCH(bool, wrap);
        QFETCH(int, maxLines);
        QFETCH(qreal, width);
        const TextStyle style = appTextStyle(14);

        TextBlock cut(text, style, {.wrap = wrap, .maxLines = maxLines});
        cut.layout(width);
        TextBlock whole(text, style, {.wrap = wrap});
        whole.layout(wrap ? width : -1);
        const QStringList all = whole.lineTexts();
        QStringList expected = all.mid(0, maxLines - 1);
        if (all.size() > maxLines - 1) {
            QString rest = all.mid(maxLines - 1).join(QLatin1Char(' '));
            if (all.size() <= maxLines && whole.size().width() <= width + 0.5)
                expected << rest;
            else
                expected << QFontMetricsF(style.font).elidedText(rest, Qt::ElideRight, width).trimmed();
        }
        QCOMPARE(cut.lineTexts().size(), expected.size());
        for (qsizetype i = 0; i + 1 < expected.size(); ++i)
            QCOMPARE(cut.lineTexts()[i], expected[i]);
        QCOMPARE(cut.lineTexts().constLast().left(8), expected.constLast().left(8));
        QCOMPARE(cut.lineTexts().constLast().endsWith(QChar(0x2026)), expected.constLast().endsWith(QChar(0x2026)));
        if (text.size() > 50'000)
            QVERIFY2(cut.laidCharacters() < 12'000, qPrintable(QString::number(cut.laidCharacters())));

        // Unconstrained, a cut text is measured no wider than any window, from a part of it.
        TextBlock natural(text, style, {.wrap = wrap, .maxLines = maxLines});
        natural.layout(-1);
        QVERIFY(natural.size().width() <= 8192);
        if (text.size() > 50'000)
            QVERIFY(natural.laidCharacters() < 40'000);
    }

    // Urdu in a bold style draws exactly as in the regular one, so no bold face can
    // misshape its letters; English beside it stays bold.
    void urduInABoldStyleDrawsAtTheRegularWeight_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("sameAsRegular");
        QTest::newRow("rooms") << QString::fromUtf8("کمرے") << true;
        QTest::newRow("rack") << QString::fromUtf8("ریک") << true;
        QTest::newRow("two words") << QString::fromUtf8("کمرے اور ریک") << true;
        QTest::newRow("English") << QStringLiteral("Rooms") << false;
    }

    void urduInABoldStyleDrawsAtTheRegularWeight()
    {
        QFETCH(QString, text);
        QFETCH(bool, sameAsRegular);
        const auto draw = [&](QFont::Weight weight) {
            TextBlock block(text, appTextStyle(17, {.color = Qt::black, .fontWeight = weight}), {.wrap = false});
            block.layout(-1);
            QImage image(260, 120, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::white);
            QPainter painter(&image);
            block.draw(painter, QPointF(20, 20));
            painter.end();
            // The ink alone: where the block places it may differ by a pixel or two.
            QRect ink;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (image.pixel(x, y) != qRgb(255, 255, 255))
                        ink |= QRect(x, y, 1, 1);
            return image.copy(ink);
        };
        QCOMPARE(draw(QFont::Bold) == draw(QFont::Normal), sameAsRegular);
    }

    // Urdu labels side by side with an even baseline set their words on one line: each
    // word's baseline lies as far below the block's top as every other's. Centred on
    // their own letters, a word without deep letters sat a few pixels lower.
    void urduWordsWithAnEvenBaselineShareIt()
    {
        const TextStyle style = appTextStyle(12, {.color = Qt::black});
        const auto baselineBelowTop = [&](const QString& word, bool even) {
            // How far the word's ink reaches below its baseline, from the font itself.
            QTextLayout plain(word, style.font);
            plain.beginLayout();
            QTextLine line = plain.createLine();
            line.setLineWidth(1000);
            plain.endLayout();
            qreal inkBottom = -1e9;
            for (const QGlyphRun& run : line.glyphRuns())
                for (qsizetype i = 0; i < run.glyphIndexes().size(); ++i)
                    inkBottom = qMax(
                        inkBottom,
                        run.rawFont().boundingRect(run.glyphIndexes()[i]).translated(run.positions()[i]).bottom());
            const qreal reachBelow = inkBottom - (line.y() + line.ascent());

            TextBlock block(word, style, {.wrap = false, .direction = Qt::RightToLeft, .evenBaseline = even});
            block.layout(-1);
            QImage image(400, 140, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::white);
            QPainter painter(&image);
            block.draw(painter, QPointF(10, 30));
            painter.end();
            int drawnBottom = -1;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (qGray(image.pixel(x, y)) < 200)
                        drawnBottom = y;
            return drawnBottom + 1 - 30 - reachBelow;
        };
        const QStringList words{QString::fromUtf8("اسکین"), QString::fromUtf8("کتابیں شامل کریں"),
                                QString::fromUtf8("اراکین"), QString::fromUtf8("کمرے اور ریک")};
        const auto spread = [&](bool even) {
            qreal low = 1e9;
            qreal high = -1e9;
            for (const QString& word : words) {
                const qreal baseline = baselineBelowTop(word, even);
                low = qMin(low, baseline);
                high = qMax(high, baseline);
            }
            return high - low;
        };
        QVERIFY2(spread(true) <= 1.5, qPrintable(QString::number(spread(true))));
        QVERIFY2(spread(false) > 3, qPrintable(QString::number(spread(false))));
    }

    // A wrapping label of Urdu in a bold style asks for the room the text takes as drawn:
    // measured in the bold face, two words were given too little and wrapped.
    void aBoldUrduLabelAsksForItsDrawnWidth()
    {
        const auto hintAt = [](QFont::Weight weight) {
            AppLabel label(QString::fromUtf8("ایکسیشن نمبر"), appTextStyle(13, {.fontWeight = weight}));
            label.setWordWrap(true);
            return label.sizeHint();
        };
        const QSize regular = hintAt(QFont::Normal);
        QCOMPARE(hintAt(QFont::DemiBold), regular);
        QCOMPARE(hintAt(QFont::Bold), regular);
    }

    // A label in a room of fixed width takes the largest size that keeps it whole, and
    // the smallest it is offered when none does (then it is cut there).
    void aLabelInAFixedRoomStepsDownBeforeItIsCut_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("roomAt");  // the room is the text's width at this size …
        QTest::addColumn<qreal>("slack");  // … and this much more
        QTest::addColumn<int>("expected");  // the size taken, and whole unless the last
        const QString urdu = QString::fromUtf8("جاری کرنے کے لیے اسکین کریں");
        for (const auto& [name, text] : {std::pair{"en", QStringLiteral("Scan to issue")}, std::pair{"ur", urdu}}) {
            QTest::addRow("%s fits at the first size", name) << text << 0 << 0.0 << 0;
            QTest::addRow("%s a pixel short of the first", name) << text << 0 << -1.0 << 1;
            QTest::addRow("%s a pixel short of the last", name) << text << 2 << -1.0 << 2;
        }
    }
    void aLabelInAFixedRoomStepsDownBeforeItIsCut()
    {
        QFETCH(QString, text);
        QFETCH(int, roomAt);
        QFETCH(qreal, slack);
        QFETCH(int, expected);
        const auto styleAt = [](qreal size) { return appTextStyle(size, {.fontWeight = QFont::DemiBold}); };
        const auto widthAt = [&](qreal size) {
            TextBlock block(text, styleAt(size), {.wrap = false});
            block.layout(-1);
            return block.size().width();
        };
        const std::array sizes{14.0, 13.0, 12.0};
        QVERIFY(widthAt(sizes[1]) < widthAt(sizes[0]) - 1);
        const qreal room = widthAt(sizes[roomAt]) + slack;
        const qreal chosen = largestSizeThatFits(text, room, {sizes[0], sizes[1], sizes[2]}, styleAt);
        QCOMPARE(chosen, sizes[expected]);
        if (expected == 2)
            return;  // too wide even at the last: cut there
        TextBlock drawn(text, styleAt(chosen), {.wrap = false});
        drawn.layout(room);
        QCOMPARE(drawn.lineTexts().join(QString()), text);
    }

    // A chip's label keeps inside its drawn box, also when the chip gets less than it
    // asked for (Windows sets text a little wider than the chip was measured by): the
    // label steps down rather than run into the border.
    void aChipsLabelStaysInsideItsBox_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("shortBy");  // pixels less than the chip asked for
        QTest::addColumn<bool>("pill");  // a compact pill badge, not a choice chip
        for (const int narrower : {0, 4, 10}) {
            QTest::addRow("chip Lost, %d px short", narrower)
                << "ur" << QString::fromUtf8("گم شدہ") << narrower << false;
            QTest::addRow("chip Damaged, %d px short", narrower)
                << "ur" << QString::fromUtf8("خراب") << narrower << false;
            QTest::addRow("chip English, %d px short", narrower)
                << "en" << QStringLiteral("Damaged") << narrower << false;
            QTest::addRow("pill waiting, %d px short", narrower)
                << "ur" << QString::fromUtf8("1 دن سے منتظر") << narrower << true;
            QTest::addRow("pill English, %d px short", narrower)
                << "en" << QStringLiteral("Waiting 1 day") << narrower << true;
        }
    }
    void aChipsLabelStaysInsideItsBox()
    {
        QFETCH(QString, language);
        QFETCH(QString, text);
        QFETCH(int, shortBy);
        QFETCH(bool, pill);
        useKitTheme(language);
        QWidget window;
        // Dark, a pill is filled like a selected chip.
        QWidget* chip = pill ? static_cast<QWidget*>(new PillBadge(text, PillTone::Dark, {.compact = true}, &window))
                             : new AppChoiceChip(text, true, &window);
        chip->setFocusPolicy(Qt::NoFocus);  // no state layer over its fill
        const QSize asked = chip->sizeHint();
        chip->setFixedSize(asked.width() - shortBy, asked.height());
        QVERIFY(showActive(window));
        // Selected, the chip is filled with its border's colour: what differs is its label.
        QImage picture(chip->size(), QImage::Format_ARGB32_Premultiplied);
        picture.fill(AppColors::primary);
        chip->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
        useKitTheme();
        const QRect ink = inkBounds(picture, picture.rect(), AppColors::primary);
        QVERIFY(!ink.isEmpty());
        // A chip's clear of its border and a pixel more (Windows sets Nastaliq's tall
        // strokes a little taller); a pill, without a border, of its edge. Both clear of
        // their rounded ends.
        const int air = pill ? 2 : 3;
        const QRect inside = picture.rect().adjusted(pill ? 3 : 6, air, pill ? -3 : -6, -air);
#ifdef Q_OS_WIN
        // Windows draws the Urdu pill's strokes a pixel above the ink it measures, and the
        // pill keeps its English height: not mended yet.
        if (pill && language == QLatin1String("ur") && shortBy == 0)
            QEXPECT_FAIL("", "an Urdu pill's strokes reach its edge on Windows", Continue);
#endif
        QVERIFY2(inside.contains(ink),
                 qPrintable(QStringLiteral("ink %1,%2 %3x%4 in a chip of %5x%6")
                                .arg(ink.x())
                                .arg(ink.y())
                                .arg(ink.width())
                                .arg(ink.height())
                                .arg(picture.width())
                                .arg(picture.height())));
    }

    // A name in a column of fixed width breaks between words only, and takes a smaller
    // size before it is cut: Windows sets text wider, and half a word on each line reads
    // as two words.
    void aNameInAFixedColumnKeepsItsWordsWhole_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("piece");  // "detail" (a detail row's name), "month" (an event's date)
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("whole");  // shown whole (smaller, where it must be)
        QTest::newRow("detail, a word a little past the room")
            << "en"
            << "detail" << QStringLiteral("Internationalisations") << true;
        QTest::newRow("detail, a word far past the room")
            << "en"
            << "detail" << QStringLiteral("Pneumonoultramicroscopic silicovolcanoconiosis") << false;
        QTest::newRow("detail, words") << "en"
                                       << "detail" << QStringLiteral("Responsibilities held") << true;
        QTest::newRow("detail, two words") << "en"
                                           << "detail" << QStringLiteral("Registration number") << true;
        QTest::newRow("detail, Urdu") << "ur"
                                      << "detail" << QString::fromUtf8("رجسٹریشن نمبر") << true;
        QTest::newRow("detail, Urdu, long") << "ur"
                                            << "detail" << QString::fromUtf8("اکاؤنٹ ٹائٹل برائے ادائیگی") << true;
        // An event's month, by its number: the locale names it.
        for (const int month : {2, 9, 10, 12}) {
            QTest::addRow("month %d, Urdu", month) << "ur"
                                                   << "month" << QString::number(month) << true;
            QTest::addRow("month %d, English", month) << "en"
                                                      << "month" << QString::number(month) << true;
        }
    }
    void aNameInAFixedColumnKeepsItsWordsWhole()
    {
        QFETCH(QString, language);
        QFETCH(QString, piece);
        QFETCH(QString, text);
        QFETCH(bool, whole);
        useKitTheme(language);
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        AppLabel* label = nullptr;
        if (piece == QLatin1String("detail")) {
            auto* row = new DetailRow(text, QStringLiteral("value"), {}, &window);
            column->addWidget(row);
            label = row->findChild<AppLabel*>(QStringLiteral("label"));
        } else {
            auto* block = new EventDateBlock(QDateTime(QDate(2026, text.toInt(), 1), QTime(10, 0)), &window);
            column->addWidget(block);
            label = block->findChild<AppLabel*>(QStringLiteral("eventMonth"));
        }
        QVERIFY(label);
        text = label->text();
        QVERIFY(showActive(window));
        const QStringList lines = label->visibleLines();
        useKitTheme();
        QVERIFY(label->wholeWords());
        const QChar ellipsis(0x2026);
        const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        qsizetype next = 0;
        for (const QString& line : lines) {
            const bool cut = line.endsWith(ellipsis);
            const QStringList shown = QString(cut ? line.chopped(1) : line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            for (qsizetype i = 0; i < shown.size(); ++i) {
                // Only a cut line's last word may be a part of one.
                const bool part = cut && i == shown.size() - 1;
                QVERIFY2(next < words.size() && (shown[i] == words[next] || (part && words[next].startsWith(shown[i]))),
                         qPrintable(lines.join(QLatin1Char('|'))));
                ++next;
            }
        }
        if (whole)
            QCOMPARE(lines.join(QLatin1Char(' ')), text);
    }

    // The note's icon stands level with the first line of its text, in either script.
    void noteIconIsCentredOnTheFirstLine_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("text");
        QTest::newRow("English") << "en"
                                 << "Members can borrow up to three books at a time.";
        QTest::newRow("Urdu") << "ur" << QString::fromUtf8("اراکین ایک وقت میں تین کتابیں لے سکتے ہیں۔");
    }
    void noteIconIsCentredOnTheFirstLine()
    {
        QFETCH(QString, language);
        QFETCH(QString, text);
        useKitTheme(language);
        InfoNote note(text, {.icon = AppIcon::InfoOutline});
        note.setFixedWidth(500);
        QVERIFY(showActive(note));
        const auto* icon = note.findChild<IconView*>();
        const auto* label = note.findChild<AppLabel*>();
        const qreal iconCentre = icon->mapTo(&note, icon->iconRect().center().toPoint()).y();
        const qreal lineCentre = label->mapTo(&note, QPoint(0, int(label->firstLineCentre()))).y();
        useKitTheme();
        QVERIFY2(qAbs(iconCentre - lineCentre) <= 1.5,
                 qPrintable(QStringLiteral("%1 %2").arg(iconCentre).arg(lineCentre)));
    }

    void smallBadgeUsesTheSmallSizes()
    {
        PillBadge small(QStringLiteral("Overdue"), PillTone::Amber, {.icon = AppIcon::CalendarToday, .compact = true});
        QCOMPARE(small.iconSize(), 10.0);
        QCOMPARE(small.fontSize(), 9.5);
        PillBadge regular(QStringLiteral("Overdue"), PillTone::Amber);
        QCOMPARE(regular.iconSize(), 12.0);
        QCOMPARE(regular.fontSize(), 11.0);
        QVERIFY(small.sizeHint().height() < regular.sizeHint().height());
        QCOMPARE(toString(PillTone::Outline), QStringLiteral("PillTone.outline"));
    }

    // The banner is an alert, read as its title and message, that a screen reader is
    // told of when it appears and when its error changes while shown, not while hidden.
    void errorBannerIsAnAlertAnnouncedWhenShownOrChanged()
    {
        QWidget window;
        auto* banner
            = new FormErrorBanner(QStringLiteral("Sign in failed"), QStringLiteral("Wrong password."), &window);
        banner->hide();
        window.show();
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(banner);
        QCOMPARE(read->role(), QAccessible::AlertMessage);
        QCOMPARE(read->text(QAccessible::Name), QStringLiteral("Sign in failed"));
        QCOMPARE(read->text(QAccessible::Description), QStringLiteral("Wrong password."));

        AccessibilityEvents told;
        const auto alerts = [&] {
            QStringList names;
            for (const AccessibilityEvents::Event& event : told.of(QAccessible::Alert)) {
                if (event.object == banner)
                    names << event.name;
            }
            return names;
        };
        banner->setError(QStringLiteral("Could not save"), QStringLiteral("Try again."));
        QCOMPARE(alerts(), QStringList());
        banner->show();
        QCOMPARE(alerts(), QStringList({"Could not save"}));
        QCOMPARE(told.of(QAccessible::Alert).constLast().role, QAccessible::AlertMessage);
        banner->setError(QStringLiteral("Email taken"), QStringLiteral("Sign in instead."));
        QCOMPARE(alerts(), QStringList({"Could not save", "Email taken"}));
        QCOMPARE(read->text(QAccessible::Description), QStringLiteral("Sign in instead."));
    }

    void bookLoaderTurnsAtMostThreePagesAtOnce()
    {
        const QSizeF book(64, 64 * 0.72);
        // At the start the first page rests while the other two are mid-turn.
        QCOMPARE(BookPainter::turningPages(0.0, book).size(), 2);
        qreal total = 0;
        const int samples = 1800;
        for (int i = 0; i < samples; ++i) {
            const auto pages = BookPainter::turningPages(qreal(i) / samples, book);
            QVERIFY(pages.size() >= 2 && pages.size() <= 3);
            for (const BookPainter::Page& page : pages)
                QVERIFY(qAbs(page.signedWidth) <= 0.45 * book.width() + 1e-9);
            total += pages.size();
        }
        // Each page turns for three quarters of the loop: 2.25 pages on average.
        QVERIFY(qAbs(total / samples - 2.25) < 0.01);
    }

    void bookLoaderDrawsTextLinesOnlyOnWidePages()
    {
        QVERIFY(!BookPainter::drawsTextLines(0.45 * 16));  // a 16-wide book's resting pages
        QVERIFY(BookPainter::drawsTextLines(0.45 * 18));
        QVERIFY(BookPainter::drawsTextLines(-8));
        QVERIFY(!BookPainter::drawsTextLines(7.9));
    }

    void bookLoaderRunsWhileSeen()
    {
        BookLoader loader;
        QCOMPARE(loader.size(), QSize(64, 47));
        QVERIFY(!loader.isRunning());
        QVERIFY(showActive(loader));
        QVERIFY(loader.isRunning());
        loader.hide();
        QVERIFY(!loader.isRunning());
        QCOMPARE(loader.accessibleName(), QStringLiteral("Refresh"));
    }
};

QTEST_MAIN(TestDisplayPieces)
#include "tst_display_pieces.moc"
