/*
 * Paints the membership card into an image and examines the pixels, beside checking the card's
 * texts and its route. The helpers form a chain: renderAt() paints a widget at a given pixel
 * ratio, decode() reads the symbols from the result, while partOf() cuts one symbol out and
 * runsAlong() measures its bars. The test class holds one screen at a time, which open() replaces
 * and cleanup() destroys. The time zone is fixed once before the first test and the theme is set
 * before each, since the dates and texts depend on them.
 */
#include <QtTest>

#include "models/membership_route_args.h"
#include "route/route_generator.h"
#include "route/route_names.h"
#include "support/fixed_time_zone.h"
#include "support/test_helpers.h"
#include "support/widget_test_helpers.h"
#include "toolkit/provider.h"
#include "views/reader/membership_card/membership_card_screen.h"
#include "widgets/app_label.h"
#include "widgets/barcode_view.h"
#include "widgets/headers.h"
#include "widgets/message_state_view.h"
#include "widgets/notes.h"

#ifdef ZARVO_HAVE_ZBAR
#include <zbar.h>
#endif

#include <memory>

namespace {

// One symbol as zbar reports it: type is the decoder's own name for the symbology, such as
// "QR-Code", and data is the decoded text.
struct Decoded
{
    QString type;
    QString data;
};

// The decoder, zbar, is built for Linux; the Windows build has it only when its SDK does.
#ifdef ZARVO_HAVE_ZBAR
constexpr bool haveDecoder = true;
#else
// A constant rather than another #ifdef in the tests, so their bodies compile in both builds and
// skip at run time.
constexpr bool haveDecoder = false;
#endif
const char* const noDecoder = "This build has no barcode decoder: zbar is not among the Windows SDK's libraries";

// Reads every symbol a real decoder finds in an image, as a desk scanner would.
QList<Decoded> decode(const QImage& picture)
{
#ifdef ZARVO_HAVE_ZBAR
    // Y800, the format given to zbar below, is one byte of brightness per pixel.
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    QByteArray pixels;
    pixels.reserve(grey.width() * grey.height());
    // QImage pads each scan line to a multiple of four bytes, while zbar expects rows without
    // gaps. At a width of 421 a line takes 424 bytes, so copying the buffer whole would shift each
    // row by three more pixels.
    for (int y = 0; y < grey.height(); ++y)
        pixels.append(reinterpret_cast<const char*>(grey.constScanLine(y)), grey.width());
    zbar::zbar_image_scanner_t* scanner = zbar::zbar_image_scanner_create();
    // ZBAR_NONE applies the setting to all symbologies, so an unexpected kind of symbol would be
    // found as well.
    zbar::zbar_image_scanner_set_config(scanner, zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 1);
    zbar::zbar_image_t* image = zbar::zbar_image_create();
    zbar::zbar_image_set_format(image, zbar_fourcc('Y', '8', '0', '0'));
    zbar::zbar_image_set_size(image, unsigned(grey.width()), unsigned(grey.height()));
    // With no cleanup handler zbar does not free the data: pixels keeps owning it and must outlive
    // the image.
    zbar::zbar_image_set_data(image, pixels.constData(), unsigned(pixels.size()), nullptr);
    zbar::zbar_scan_image(scanner, image);
    QList<Decoded> found;
    for (const zbar::zbar_symbol_t* symbol = zbar::zbar_image_first_symbol(image); symbol;
         symbol = zbar::zbar_symbol_next(symbol)) {
        // Copies the text out, because the symbols belong to the image destroyed below.
        found << Decoded{
            QString::fromLatin1(zbar::zbar_get_symbol_name(zbar::zbar_symbol_get_type(symbol))),
            QString::fromUtf8(zbar::zbar_symbol_get_data(symbol), int(zbar::zbar_symbol_get_data_length(symbol)))};
    }
    zbar::zbar_image_destroy(image);
    zbar::zbar_image_scanner_destroy(scanner);
    return found;
#else
    Q_UNUSED(picture);
    // Ends the program, so a test has to check haveDecoder before it calls decode().
    qFatal("decode() needs zbar: skip the case without a decoder");
#endif
}

QImage renderAt(QWidget* widget, qreal ratio)
{
    // Sized in device pixels: a widget of 420 by 1000 at ratio 2 gives 840 by 2000.
    QImage picture((QSizeF(widget->size()) * ratio).toSize(), QImage::Format_RGB32);
    // Has to be set before painting, so that the widget's logical coordinates are scaled up to the
    // larger image.
    picture.setDevicePixelRatio(ratio);
    // A new QImage holds undefined pixels; white also serves as the background wherever the widget
    // paints nothing.
    picture.fill(Qt::white);
    widget->render(&picture);
    return picture;
}

// The part of a rendering that a child covers, in device pixels.
QImage partOf(const QImage& picture, QWidget* root, QWidget* child)
{
    // copy() works in device pixels, so the child's logical place is scaled first: at ratio 2, a
    // child at (30, 40) of 100 by 50 becomes (60, 80) of 200 by 100.
    const qreal ratio = picture.devicePixelRatio();
    const QRect logical(child->mapTo(root, QPoint(0, 0)), child->size());
    QImage part = picture.copy(
        QRect((QPointF(logical.topLeft()) * ratio).toPoint(), (QSizeF(logical.size()) * ratio).toSize()));
    // From here on one unit is one device pixel, whatever the ratio of the rendering was.
    part.setDevicePixelRatio(1);
    return part;
}

// The start date carries a UTC time late in the day and the end date has none, so the two show how
// each kind is turned into a local date.
Membership membership(const std::optional<QString>& number)
{
    return Membership{.status = QStringLiteral("active"),
                      .library = Library{.id = QStringLiteral("7"), .name = QStringLiteral("Quaid Library")},
                      .cardNumber = number,
                      .memberSince = QStringLiteral("2024-03-01T20:30:00Z"),
                      .validUntil = QStringLiteral("2025-03-01")};
}

// The runs of one pixel row: lengths of equal colour, and whether every pixel is pure
// black or pure white.
struct Runs
{
    // Both lists keep the order along the line. On a line that begins and ends in white, the first
    // and last light runs are the margins around the symbol.
    QList<int> dark;
    QList<int> light;
    bool pure = true;
};

// Along row (or column) `index` of part.
Runs runsAlong(const QImage& part, bool row, int index)
{
    // Walks the line once and closes a run at each change of colour: two white, three black and
    // one white pixel give light {2, 1} and dark {3}. The last run is added after the loop, as no
    // change follows it.
    Runs runs;
    int length = 0;
    bool current = false;
    const int count = row ? part.width() : part.height();
    for (int i = 0; i < count; ++i) {
        const QRgb pixel = row ? part.pixel(i, index) : part.pixel(index, i);
        // Tested before the threshold below, which would sort a grey edge into dark or light and
        // so hide it.
        if (pixel != qRgb(0, 0, 0) && pixel != qRgb(255, 255, 255))
            runs.pure = false;
        const bool dark = qGray(pixel) < 128;
        // The first pixel has no run before it to close.
        if (i > 0 && dark != current) {
            (current ? runs.dark : runs.light) << length;
            length = 0;
        }
        current = dark;
        ++length;
    }
    (current ? runs.dark : runs.light) << length;
    return runs;
}

}  // namespace

// The membership card as a desk scanner reads it: both symbols decoded by a real
// decoder at device pixel ratios 1 and 2 carry exactly the stored number, drawn in
// whole device pixels with their quiet zones; numbers Code 128 cannot carry; the
// card's texts and dates, the same under both languages; no number, no card.
class TestMembershipCardScreen : public QObject
{
    Q_OBJECT

private:
    // Declared before the screen, so it is destroyed after the screen that was given it.
    ProviderContainer container;
    std::unique_ptr<MembershipCardScreen> screen;

    // The fixture owns the screen and the result is only borrowed: the next open() or cleanup()
    // destroys it.
    MembershipCardScreen* open(const Membership& shown,
                               const std::optional<QString>& memberName = QStringLiteral("Sara Khan"))
    {
        screen = std::make_unique<MembershipCardScreen>(
            container, MembershipCardArgs{.membership = shown, .memberName = memberName});
        // A fixed size keeps the room for the symbols, and so their module size, the same from run
        // to run.
        screen->resize(420, 1000);
        screen->show();
        settle();
        return screen.get();
    }

private Q_SLOTS:
    // In this POSIX notation the sign is reversed: PKT-5 is five hours ahead of UTC. 20:30 UTC on
    // 1 March is therefore 01:30 on 2 March.
    void initTestCase() { useFixedTimeZone("PKT-5"); }

    // Set again for each test, because one of them switches the language.
    void init() { useKitTheme(); }

    void cleanup()
    {
        screen.reset();
        settle();
    }

    void scannersReadExactlyTheNumber_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<bool>("hasBars");
        // Numbers that a careless conversion would change: the twenty digits exceed a signed
        // 64-bit integer, and the spaces at both ends would be lost by trimming.
        const QList<std::pair<const char*, QString>> numbers{
            {"letters and digits", QStringLiteral("ZRV-000123")},
            {"twenty digits", QStringLiteral("12345678901234567890")},
            {"spaces kept", QStringLiteral("  12 ")},
            {"long mixed", QStringLiteral("MEM-2024-000012345")},
        };
        for (qreal ratio : {1.0, 2.0}) {
            for (const auto& [name, number] : numbers)
                QTest::addRow("%s at %g", name, ratio) << number << ratio << true;
            // Arabic-Indic digits: beyond Latin-1, so Code 128 has no bars for them.
            QTest::addRow("Arabic-Indic digits at %g", ratio) << QStringLiteral("۱۲۳") << ratio << false;
        }
    }

    void scannersReadExactlyTheNumber()
    {
        if (!haveDecoder)
            QSKIP(noDecoder);
        QFETCH(QString, number);
        QFETCH(qreal, ratio);
        QFETCH(bool, hasBars);
        MembershipCardScreen* page = open(membership(number));
        QVERIFY(page->card());

        // Decodes the whole card in one go, so both symbols have to be readable side by side, as
        // they are on the real card.
        const QList<Decoded> found = decode(renderAt(page->card(), ratio));
        QStringList types;
        for (const Decoded& symbol : found) {
            types << symbol.type;
            QCOMPARE(symbol.data, number);
        }
        // The decoder's order is not relied on; sorted, "CODE-128" comes before "QR-Code", as in
        // the expected list. Comparing whole lists also catches a missing or an extra symbol.
        types.sort();
        const QStringList expected = hasBars ? QStringList{QStringLiteral("CODE-128"), QStringLiteral("QR-Code")}
                                             : QStringList{QStringLiteral("QR-Code")};
        QCOMPARE(types, expected);
        QCOMPARE(page->barcode()->isVisible(), hasBars);
        // The number is printed under the bars either way.
        QVERIFY(page->barcodeText()->isVisible());
        QCOMPARE(page->barcodeText()->text(), number);
        QCOMPARE(page->cardText(QStringLiteral("cardNumber")), number);
    }

    // Every module the same whole number of device pixels, no grey edge, the symbol
    // centred with at least its quiet zone on white.
    void symbolsAreDrawnInWholePixels_data()
    {
        QTest::addColumn<qreal>("ratio");
        QTest::newRow("ratio 1") << 1.0;
        QTest::newRow("ratio 2") << 2.0;
    }

    void symbolsAreDrawnInWholePixels()
    {
        QFETCH(qreal, ratio);
        MembershipCardScreen* page = open(membership(QStringLiteral("MEM-2024-000012345")));
        const QImage picture = renderAt(page->card(), ratio);

        for (BarcodeView* view : {page->barcode(), page->qrCode()}) {
            const QImage part = partOf(picture, page->card(), view);
            const BarcodeModules& modules = *view->modules();
            // Computed from the size in device pixels, so the expected module grows with the
            // ratio.
            const int module = BarcodeView::modulePixels(view->kind(), modules, part.size());
            // Also keeps the remainders below from dividing by zero.
            QVERIFY(module >= 1);
            const bool square = view->kind() == BarcodeKind::QrCode;
            // Across a QR code through the middle of its upper finder patterns, down it
            // through the left ones; across the bars anywhere.
            const int symbolTop = (part.height() - modules.rows * module) / 2;
            const int symbolLeft = (part.width() - modules.columns * module) / 2;
            // A finder pattern is seven modules wide, so its middle is module 3 counted from 0.
            // With a part 240 high, 21 rows and 8 pixels a module, the symbol starts at (240 -
            // 168) / 2 = 36 and the line runs at 36 + 24 + 4 = 64, halfway through that module.
            QList<Runs> lines{runsAlong(part, true, square ? symbolTop + 3 * module + module / 2 : part.height() / 2)};
            if (square)
                lines << runsAlong(part, false, symbolLeft + 3 * module + module / 2);
            for (const Runs& runs : lines) {
                QVERIFY2(runs.pure, "only pure black and white");
                // Shows that the line really crosses a symbol; a blank part would pass the checks
                // of the lengths.
                QVERIFY(runs.dark.size() > 2);
                for (int length : runs.dark)
                    QCOMPARE(length % module, 0);
                // Leaves out the first and last light runs: they are margins, made of whatever
                // space remains, and need not be a multiple of the module.
                for (qsizetype i = 1; i + 1 < runs.light.size(); ++i)
                    QCOMPARE(runs.light[i] % module, 0);
                const int before = runs.light.first();
                const int after = runs.light.last();
                // An odd number of remaining pixels cannot be halved evenly, so the margins may
                // differ by one.
                QVERIFY2(qAbs(before - after) <= 1, "centred");
                // The quiet zone is counted in modules: four modules of 8 pixels would need a
                // margin of at least 32.
                QVERIFY(before >= quietZoneModules(view->kind()) * module);
            }
        }
    }

    // A null card() is how the page tells that it drew none. The last check opens a second screen,
    // which destroys the first, so page must not be used after it.
    void noNumberShowsOnlyTheMessage()
    {
        MembershipCardScreen* page = open(membership(std::nullopt));
        QVERIFY(!page->card());
        QVERIFY(page->noNumberMessage());
        QCOMPARE(
            page->noNumberMessage()->title(),
            QStringLiteral("The library hasn’t assigned your membership number yet. Your card appears once it does."));
        QCOMPARE(page->header()->title(), QStringLiteral("Membership card"));

        // An empty number is no number either.
        QVERIFY(!open(membership(QString()))->card());
    }

    void noNumberDrawsNoSymbol()
    {
        if (!haveDecoder)
            QSKIP(noDecoder);
        // Renders the whole page, as there is no card to render, and so rules out a symbol
        // anywhere on it.
        QVERIFY(decode(renderAt(open(membership(std::nullopt)), 1)).isEmpty());
    }

    void cardTextsAreTheSameInBothLanguages_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << QStringLiteral("en");
        QTest::newRow("Urdu") << QStringLiteral("ur");
    }

    void cardTextsAreTheSameInBothLanguages()
    {
        QFETCH(QString, language);
        useKitTheme(language);
        MembershipCardScreen* page = open(membership(QStringLiteral("ZRV-000123")));
        QCOMPARE(page->header()->title(), QStringLiteral("Membership card"));
        QCOMPARE(page->cardText(QStringLiteral("cardLibraryName")), QStringLiteral("Quaid Library"));
        QCOMPARE(page->cardText(QStringLiteral("cardMemberLabel")), QStringLiteral("MEMBER"));
        QCOMPARE(page->cardText(QStringLiteral("cardMemberName")), QStringLiteral("Sara Khan"));
        QCOMPARE(page->cardText(QStringLiteral("cardNumberLabel")), QStringLiteral("MEMBERSHIP NUMBER"));
        QCOMPARE(page->cardText(QStringLiteral("cardMemberSinceLabel")), QStringLiteral("MEMBER SINCE"));
        // 20:30 UTC is the next morning in Karachi.
        QCOMPARE(page->cardText(QStringLiteral("cardMemberSinceValue")), QStringLiteral("2 Mar 2024"));
        QCOMPARE(page->cardText(QStringLiteral("cardValidUntilLabel")), QStringLiteral("VALID UNTIL"));
        // A date without a time is not moved by the time zone: 2025-03-01 stays 1 March.
        QCOMPARE(page->cardText(QStringLiteral("cardValidUntilValue")), QStringLiteral("1 Mar 2025"));
        auto* note = page->findChild<InfoNote*>(QStringLiteral("membershipCardNote"));
        QVERIFY(note);
        // U+2068 and U+2069 are invisible marks that isolate a run of text from the direction
        // around it. Removing them lets one expected text serve both languages.
        QCOMPARE(note->text().remove(QChar(0x2068)).remove(QChar(0x2069)),
                 QStringLiteral("Show this card at the library desk to borrow books."));
    }

    // A missing value gives an empty text while its label stays. A date that cannot be parsed is
    // not dropped but shown as it was stored.
    void missingValuesLeaveTheirPlacesEmpty()
    {
        Membership shown = membership(QStringLiteral("ZRV-000123"));
        shown.memberSince.reset();
        shown.validUntil = QStringLiteral("until further notice");
        shown.library.name.reset();
        MembershipCardScreen* page = open(shown, std::nullopt);
        QCOMPARE(page->cardText(QStringLiteral("cardMemberSinceLabel")), QStringLiteral("MEMBER SINCE"));
        QCOMPARE(page->cardText(QStringLiteral("cardMemberSinceValue")), QString());
        QCOMPARE(page->cardText(QStringLiteral("cardValidUntilValue")), QStringLiteral("until further notice"));
        QCOMPARE(page->cardText(QStringLiteral("cardMemberName")), QString());
        QCOMPARE(page->cardText(QStringLiteral("cardLibraryName")), QString());
        QCOMPARE(page->cardText(QStringLiteral("cardNumber")), QStringLiteral("ZRV-000123"));
    }

    // The route takes a card's argument and nothing else.
    void routeNeedsItsArgument()
    {
        RouteGenerator routes(container);
        // Only describes the route for an argument, so the choice between screen and error can be
        // checked without showing a page.
        const auto describe = [&](const QVariant& argument) {
            return routes.generateRoute(RouteSettings{.name = RouteNames::membershipCard, .arguments = argument});
        };
        const RouteDescription card
            = describe(QVariant::fromValue(MembershipCardArgs{.membership = membership(QStringLiteral("1"))}));
        QCOMPARE(card.kind, RouteDescription::Kind::Screen);
        QCOMPARE(card.screen, QStringLiteral("MembershipCardScreen"));
        QCOMPARE(describe(QVariant()).kind, RouteDescription::Kind::Error);
        // The type has to match exactly: a bare Membership is refused, although it is the main
        // part of a MembershipCardArgs.
        QCOMPARE(describe(QVariant::fromValue(membership(QStringLiteral("1")))).kind, RouteDescription::Kind::Error);
    }
};

QTEST_MAIN(TestMembershipCardScreen)
#include "tst_membership_card_screen.moc"
