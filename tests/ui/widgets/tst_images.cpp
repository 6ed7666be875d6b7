/*
 * Exercises picture loading and the widgets that draw pictures, then the texts and colours that
 * stand beside them or in their place. Network tests build a Pictures fixture: they register an
 * answer with the fake service, put widgets in a window over one shared loader, paint them with
 * drawsPicture() and count the requests that arrived. Painting is synchronous but answers come
 * through the event loop, so a test paints first and then waits with QTRY or waitUntil. Path,
 * initials, colour and label tests call plain functions with rows from their data tables. Some of
 * those rows install Urdu texts, so the language is put back after each run.
 */
#include <QtTest>

#include "l10n/app_localizations.h"
#include "support/service_fixture.h"
#include "support/test_helpers.h"
#include "support/widget_test_helpers.h"
#include "theme/app_colors.h"
#include "widgets/library_labels.h"
#include "widgets/pictures.h"

#include <QBuffer>
#include <QFile>
#include <QImage>

#include <limits>

namespace {

// Encodes a single-colour picture in memory. The buffer writes straight into bytes, so the array
// is complete once save() returns, and RGB32 carries no transparency that could change how the
// colour is drawn.
QByteArray pngOf(const QSize& size, const QColor& colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A picture whose answer is as large as a phone's photo: a small PNG followed by bytes
// a reader stops before.
QByteArray largePng(const QColor& colour, qsizetype bytes = 6 * 1024 * 1024)
{
    QByteArray png = pngOf({400, 300}, colour);
    // The padding is shortened by the length of the PNG, so the whole answer is exactly the
    // requested size: 6 × 1024 × 1024 = 6291456 bytes by default, for a picture of only 400 × 300.
    png.append(QByteArray(bytes - png.size(), '\0'));
    return png;
}

// Reads a whole file, here one embedded in the program. One that cannot be opened gives an empty
// array rather than an error.
QByteArray resource(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Answers with status 200 and an image content type whatever the bytes hold, so a body that cannot
// be decoded still looks like a successful answer from outside.
FakeReply png(const QByteArray& bytes)
{
    return FakeReply::text(200, bytes, QByteArrayLiteral("image/png"));
}

// Paints a widget now, as a screen would, and tells whether it drew its picture.
template <class W>
bool drawsPicture(W* widget)
{
    // grab() renders the widget within the call, even if the event loop has not run or the widget
    // was never shown. The state read next therefore belongs to this paint and not to an earlier
    // one.
    widget->grab();
    return widget->showsPicture();
}

// A window of pictures over the fake service, with a token stored as after sign-in.
struct Pictures : ServiceFixture
{
    QWidget window;
    // The base class is built before the members, so the container is ready when this initialiser
    // reads from it. Every widget of a test shares this loader, which is what lets the tests count
    // requests across widgets.
    std::shared_ptr<ImageLoader> loader = container.read(imageLoaderProvider);

    Pictures()
    {
        // With a token in the store, the later check that picture requests carry no Authorization
        // header has something to catch. Without one it would pass for any loader.
        runTask(services.credentials->write(QStringLiteral("token"), QStringLiteral("secret-token")));
        window.resize(400, 300);
        window.show();
    }
    QString address(const QString& path) const { return fake.url(path).toString(); }
    // The window is the parent and deletes the widget, so tests need not. The explicit show() is
    // needed because a child added to a window already on screen stays hidden, and resize()
    // because no layout gives it a size.
    AppImage* image(const QString& path, QSize size = {60, 80})
    {
        auto* widget
            = new AppImage(loader, path, {.width = size.width(), .height = size.height(), .radius = 8}, &window);
        widget->resize(size);
        widget->show();
        return widget;
    }
    // Three large pictures in view, arrived one after the other: the answers of the
    // first two no longer fit beside the third's.
    QList<AppImage*> threeLargePictures()
    {
        QList<AppImage*> shown;
        const QList<QColor> colours{Qt::darkGreen, Qt::darkBlue, Qt::darkRed};
        for (int i = 0; i < colours.size(); ++i) {
            const QString path = QStringLiteral("/proofs/%1.png").arg(i);
            fake.reply(QStringLiteral("GET"), path, png(largePng(colours[i])));
            AppImage* picture = image(address(path), {52, 52});
            picture->grab();
            // Waiting here before the next round fixes the order of arrival, so picture 0 is the
            // oldest of the three. On a timeout the list comes back empty, which is why callers
            // check for a size of 3 before using it.
            if (!waitUntil([&] { return drawsPicture(picture); }))
                return {};
            shown << picture;
        }
        return shown;
    }
};

}  // namespace

// These types are columns of the data tables below, which store values through Qt's meta-type
// system. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(PictureSource::Kind)
Q_DECLARE_METATYPE(std::optional<QString>)

class TestImages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { useKitTheme(); }
    // Runs after every test function and every data row, so a row that installed Urdu cannot
    // change the texts seen by the next one.
    void cleanup() { AppLocalizations::install(AppLocalizations::load(QStringLiteral("en"))); }

    void pathsLeadToTheNetworkTheAssetsOrNowhere_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<PictureSource::Kind>("kind");
        QTest::addColumn<QString>("location");
        using Kind = PictureSource::Kind;
        QTest::newRow("empty") << QString() << Kind::Nothing << QString();
        QTest::newRow("https") << "https://cdn.example.org/c/1.jpg" << Kind::Network
                               << "https://cdn.example.org/c/1.jpg";
        QTest::newRow("http") << "http://10.0.0.2:8080/c.png" << Kind::Network << "http://10.0.0.2:8080/c.png";
        // A test for the prefix "http" alone would let this through; the scheme has to match as a
        // whole.
        QTest::newRow("begins with http, another scheme") << "httpx://example.org/a.png" << Kind::Nothing << QString();
        QTest::newRow("http without a host") << "http:///etc/passwd" << Kind::Nothing << QString();
        QTest::newRow("capital HTTP is no address") << "HTTPS://example.org/a.png" << Kind::Nothing << QString();
        // An accepted asset path is turned into a resource path by putting ":/" in front, while an
        // accepted network address is kept unchanged.
        QTest::newRow("asset") << "assets/images/logo.png" << Kind::Asset << ":/assets/images/logo.png";
        // Starting with "assets/" is not enough: a path with a "." or ".." segment is refused
        // outright, not tidied up into a shorter one.
        QTest::newRow("asset climbing out") << "assets/../../etc/passwd" << Kind::Nothing << QString();
        QTest::newRow("a dot segment") << "assets/./logo.png" << Kind::Nothing << QString();
        QTest::newRow("absolute") << "/etc/passwd" << Kind::Nothing << QString();
        QTest::newRow("parent") << "../assets/logo.png" << Kind::Nothing << QString();
        QTest::newRow("file scheme") << "file:///home/user/a.png" << Kind::Nothing << QString();
        // Resources are reached through the "assets/" form alone. A path already written as a
        // resource is refused, so callers cannot name fonts or other embedded files.
        QTest::newRow("resource path") << ":/fonts/Inter-Regular.otf" << Kind::Nothing << QString();
        QTest::newRow("another scheme") << "ftp://example.org/a.png" << Kind::Nothing << QString();
        QTest::newRow("Windows path") << "C:\\images\\a.png" << Kind::Nothing << QString();
        QTest::newRow("backslash in an asset") << "assets\\..\\a.png" << Kind::Nothing << QString();
        QTest::newRow("relative, not an asset") << "images/logo.png" << Kind::Nothing << QString();
    }

    void pathsLeadToTheNetworkTheAssetsOrNowhere()
    {
        QFETCH(QString, path);
        QFETCH(PictureSource::Kind, kind);
        QFETCH(QString, location);
        // Compares kind and location together, so a refused path must also leave the location
        // empty. The extra parentheses keep the macro from taking the comma inside the braces as
        // the start of another argument.
        QCOMPARE(pictureSourceOf(path), (PictureSource{kind, location}));
    }

    void anAssetPathLoadsTheAsset()
    {
        Pictures p;
        AppImage* asset = p.image(QStringLiteral("assets/sample_cover.png"));
        // No waiting here, unlike the network tests: an asset has to be drawn by the very first
        // paint.
        QVERIFY(drawsPicture(asset));
        AppImage* missing = p.image(QStringLiteral("assets/missing.png"));
        QVERIFY(!drawsPicture(missing));
        AppImage* oversized = p.image(QStringLiteral("assets/oversized_header.png"));
        QVERIFY(!drawsPicture(oversized));
        QVERIFY(!drawsPicture(p.image(QString())));
        // Counted at both ends, by the loader and by the fake service, so neither a failed asset
        // nor an empty path may turn into a request.
        QCOMPARE(p.loader->requestsSent(), 0);
        QCOMPARE(p.fake.requestCount(), 0);
    }

    void oneRequestServesEveryWaiterAndLaterOnes()
    {
        Pictures p;
        // The delay of 50 ms keeps the first request under way while the second widget asks for
        // the same address. An immediate answer could let the second be served from memory, and
        // joining a running request would go untested.
        p.fake.reply(QStringLiteral("GET"), QStringLiteral("/covers/1.png"),
                     png(pngOf({120, 160}, Qt::darkGreen)).withDelay(50));
        const QString address = p.address(QStringLiteral("/covers/1.png"));
        AppImage* first = p.image(address);
        AppImage* second = p.image(address);
        QVERIFY(!drawsPicture(first));  // the placeholder while it loads
        QVERIFY(!drawsPicture(second));
        first->grab();  // repainting asks nothing again
        QTRY_VERIFY(drawsPicture(first));
        // Checked without waiting: the answer that served the first widget must have reached the
        // second as well.
        QVERIFY(drawsPicture(second));

        AppImage* later = p.image(address);
        QVERIFY(drawsPicture(later));
        // Another widget class with another box, 60 × 90 instead of 60 × 80, still shares the
        // picture, because what is fetched depends on the address and not on who draws it.
        BookCover cover(p.loader, Book{.title = QStringLiteral("Rivers"), .coverUrl = address}, 60, 90);
        QVERIFY(drawsPicture(&cover));
        QCOMPARE(p.fake.requestCount(), 1);
        QCOMPARE(p.loader->requestsSent(), 1);

        const RecordedRequest request = p.fake.lastRequest();
        QVERIFY(!hasHeader(request.headers, "Authorization"));
        QVERIFY(!hasHeader(request.headers, "Cookie"));
    }

    void largePicturesInViewAreFetchedOnce()
    {
        Pictures p;
        const QList<AppImage*> shown = p.threeLargePictures();
        // An empty list means a picture did not arrive in time. Without this check the loops below
        // would run over nothing.
        QCOMPARE(shown.size(), 3);
        // Repainted for a while, as a screen with something moving is.
        for (int round = 0; round < 30; ++round) {
            // The three answers do not fit in memory together, so these 90 paints have to be
            // served from the small drawn copies. Going back to the answers would fetch the first
            // two again and again, each pushing another out.
            for (AppImage* picture : shown)
                QVERIFY(drawsPicture(picture));
            QTest::qWait(10);
        }
        QCOMPARE(p.fake.requestCount(), 3);
        // The request count alone could be met by keeping everything, so the memory used by the
        // drawn copies is checked too.
        QVERIFY(p.loader->drawn().bytes() <= ImageLoader::drawnBudget);
    }

    void aBoxLargerThanAnyKeptFetchesOnceMoreShowingWhatIsKept()
    {
        Pictures p;
        const QList<AppImage*> shown = p.threeLargePictures();
        QCOMPARE(shown.size(), 3);
        // The first answer has gone from memory; only its thumbnail is kept.
        const QString first = p.address(QStringLiteral("/proofs/0.png"));
        // The kept copy was drawn for a box of 52 × 52, too small for 200 × 150, so this box needs
        // the full answer again.
        AppImage* large = p.image(first, {200, 150});
        QVERIFY2(drawsPicture(large), "the thumbnail enlarged, not the stand-in, while it loads again");
        // Read right after the paint and before the event loop runs, so the new request cannot
        // have finished yet.
        QCOMPARE(p.loader->state(networkSourceOf(first)), ImageLoader::State::Loading);
        // A picture is already being drawn at this point, so waiting for drawsPicture() would
        // prove nothing. The sharp flag tells the enlarged copy from one made for this box.
        QTRY_VERIFY(p.loader->picture(networkSourceOf(first), {200, 150}, PictureFit::Cover).sharp);
        // The answer fetched again may push others out of memory. Painting all four widgets shows
        // that this does not start a new round of requests.
        for (int round = 0; round < 10; ++round) {
            QVERIFY(drawsPicture(large));
            for (AppImage* picture : shown)
                QVERIFY(drawsPicture(picture));
            QTest::qWait(10);
        }
        // Three first fetches and one for the larger box: 3 + 1 = 4.
        QCOMPARE(p.fake.requestCount(), 4);
    }

    void drawnPicturesStayWithinTheirBudget()
    {
        QImage square(10, 10, QImage::Format_ARGB32);  // 400 bytes
        square.fill(Qt::red);
        // Room for two squares but not three: 2 × 400 = 800 bytes fit into 1000, 3 × 400 = 1200 do
        // not.
        DrawnPictures drawn(1000);
        drawn.keep(QStringLiteral("a"), {10, 10}, PictureFit::Cover, square);
        drawn.keep(QStringLiteral("b"), {10, 10}, PictureFit::Cover, square);
        QVERIFY(drawn.find(QStringLiteral("a"), {10, 10}, PictureFit::Cover));  // drawn again: b goes first
        // The total would reach 1200 bytes, so the entry unused for longest goes. That is b, since
        // the lookup above renewed a, and 800 bytes remain.
        drawn.keep(QStringLiteral("c"), {10, 10}, PictureFit::Cover, square);
        QCOMPARE(drawn.count(), 2);
        QVERIFY(drawn.holds(QStringLiteral("a")) && drawn.holds(QStringLiteral("c"))
                && !drawn.holds(QStringLiteral("b")));
        // The fit is part of the key: a copy drawn for Cover is cropped differently and cannot
        // stand in for Contain, even at the same size.
        QVERIFY(!drawn.find(QStringLiteral("a"), {10, 10}, PictureFit::Contain));

        // One over the budget alone stays, or it would be decoded on every paint.
        QImage large(20, 20, QImage::Format_ARGB32);
        large.fill(Qt::blue);
        // 20 × 20 × 4 = 1600 bytes, more than the whole budget. Both squares are dropped and the
        // newest entry stays, so the budget can be exceeded by a single picture.
        drawn.keep(QStringLiteral("d"), {20, 20}, PictureFit::Contain, large);
        QCOMPARE(drawn.count(), 1);
        QCOMPARE(drawn.largest(QStringLiteral("d"), PictureFit::Contain)->size(), QSize(20, 20));
        QVERIFY(!drawn.largest(QStringLiteral("d"), PictureFit::Cover));
        // Forgetting has to give the bytes back as well as remove the entry; otherwise the budget
        // would slowly fill with pictures no longer held.
        drawn.forget(QStringLiteral("d"));
        QCOMPARE(drawn.bytes(), 0);
    }

    void failuresShowTheStandIn_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::newRow("404") << FakeReply::json(404, Json{{"message", "Not found"}});
        // Status 200 alone does not make a picture: the body has to decode, or the answer counts
        // as a failure.
        QTest::newRow("a text answer") << FakeReply::text(200, "<html>not a picture</html>");
        // The same bytes are refused as an asset in anAssetPathLoadsTheAsset(); here they arrive
        // over the network.
        QTest::newRow("a picture over the allocation limit")
            << png(resource(QStringLiteral(":/assets/oversized_header.png")));
        QTest::newRow("no answer") << FakeReply::closeWithoutAnswer();
    }

    void failuresShowTheStandIn()
    {
        QFETCH(FakeReply, reply);
        Pictures p;
        p.fake.reply(QStringLiteral("GET"), QStringLiteral("/covers/broken"), reply);
        const QString address = p.address(QStringLiteral("/covers/broken"));
        AppImage* image = p.image(address);
        image->grab();
        // Waits on the loader's state, because the widget cannot tell the cases apart:
        // showsPicture() is false both while loading and after a failure.
        QTRY_COMPARE(p.loader->state(networkSourceOf(address)), ImageLoader::State::Failed);
        QVERIFY(!drawsPicture(image));
        // The count is taken as found instead of being assumed to be 1. What matters is that a
        // second widget for the failed address adds nothing to it.
        const qsizetype asked = p.fake.requestCount();
        QVERIFY(!drawsPicture(p.image(address)));  // remembered: asked no more
        QCOMPARE(p.fake.requestCount(), asked);
    }

    void aWidgetGoneBeforeTheAnswerGetsNothing()
    {
        Pictures p;
        p.fake.reply(QStringLiteral("GET"), QStringLiteral("/covers/2.png"),
                     png(pngOf({40, 40}, Qt::red)).withDelay(50));
        const QString address = p.address(QStringLiteral("/covers/2.png"));
        AppImage* gone = p.image(address);
        gone->grab();
        // The paint above has asked for the picture and the answer is still about 50 ms away, so
        // the widget dies while waiting. Deleting it also takes it out of the window's children,
        // so the window does not delete it again.
        delete gone;
        // The load runs to its end without its widget, and the result is kept. A notification sent
        // to the deleted widget would show up here, while the event loop runs.
        QTRY_COMPARE(p.loader->state(networkSourceOf(address)), ImageLoader::State::Ready);
    }

    void logosAndCoversFallBack()
    {
        Pictures p;
        p.fake.reply(QStringLiteral("GET"), QStringLiteral("/logos/1.png"), png(pngOf({64, 64}, Qt::blue)));
        const QString address = p.address(QStringLiteral("/logos/1.png"));
        // Blanks around the address are dropped before it is judged; with them it would not begin
        // with a scheme and the logo would fall back.
        LibraryLogo padded(p.loader, QStringLiteral("Iqbal Library"),
                           QStringLiteral("  ") + address + QStringLiteral(" "), 48);
        padded.grab();
        QTRY_VERIFY(drawsPicture(&padded));
        // A path relative to some server is neither a network address nor an asset, so the logo
        // falls back without asking.
        LibraryLogo relative(p.loader, QStringLiteral("Iqbal Library"), QStringLiteral("/storage/logo.png"), 48);
        QVERIFY(!drawsPicture(&relative));
        BookCover noCover(p.loader, Book{.title = QStringLiteral("Rivers")}, 60, 90);
        QVERIFY(!drawsPicture(&noCover));
        BookCover noBook(p.loader, std::nullopt, 60, 90);
        QVERIFY(!drawsPicture(&noBook));
        // The one request belongs to the padded logo. The relative path, the book without a cover
        // and the absent book sent none.
        QCOMPARE(p.fake.requestCount(), 1);
    }

    void initialsOfALibrary_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initials");
        // "The", "Library" and "of" are dropped, which leaves Central and Eastwood, hence C and E.
        QTest::newRow("fillers dropped") << "The Central Library of Eastwood"
                                         << "CE";
        // Dropping fillers here would leave no word at all, so they are all used. The row "one
        // filler" rests on the same rule.
        QTest::newRow("only fillers: all kept") << "Public Library"
                                                << "PL";
        // A hyphen separates words just as a blank does: Al, Noor and the filler Library give A
        // and N.
        QTest::newRow("hyphen") << "Al-Noor Library"
                                << "AN";
        QTest::newRow("blanks") << "   "
                                << "?";
        QTest::newRow("empty") << ""
                               << "?";
        QTest::newRow("one filler") << "the"
                                    << "T";
        QTest::newRow("ampersand") << "ilm & adab"
                                   << "IA";
        QTest::newRow("fillers in capitals") << "THE LIBRARY OF Lahore"
                                             << "L";
        QTest::newRow("Urdu") << "اقبال لائبریری"
                              << "ال";
        // An initial is a letter together with its combining marks, so the accent stays on the E
        // when it is capitalised. The escape takes exactly four hex digits, so the "c" after it
        // belongs to the word.
        QTest::newRow("combining mark stays") << "e\u0301cole centrale"
                                              << "E\u0301C";
    }

    void initialsOfALibrary()
    {
        QFETCH(QString, name);
        QFETCH(QString, initials);
        QCOMPARE(LibraryLogo::initials(name), initials);
    }

    void jacketColoursFollowTheTitle_data()
    {
        // The entry is an index into the colour table of the test below; -1 asks that test to work
        // the index out itself.
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("entry");
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("a: 97") << "a" << 1;
        QTest::newRow("A: 65") << "A" << 5;
        // 97 × 31 + 98 = 3105, and 3105 % 6 = 3. Each character is added after multiplying the sum
        // so far by 31, so the order of the letters counts.
        QTest::newRow("ab: 97 × 31 + 98") << "ab" << (97 * 31 + 98) % 6;
        // Beyond 2^31 the hash wraps and stays positive.
        QTest::newRow("long title") << "The Remarkable History of Rivers and Roads" << -1;
        QTest::newRow("Urdu title") << "بانگِ درا" << -1;
    }

    void jacketColoursFollowTheTitle()
    {
        QFETCH(QString, title);
        QFETCH(int, entry);
        const QList<JacketColours> table{{argb(0xFFD8A64F), argb(0xFF3A2A0E)}, {argb(0xFF2F6B4F), argb(0xFFEEF4EC)},
                                         {argb(0xFF4F7A57), argb(0xFFEEF4EC)}, {argb(0xFFD9D1BF), argb(0xFF33302A)},
                                         {argb(0xFF0E5F55), argb(0xFFEAF3EF)}, {argb(0xFFB8664A), argb(0xFFFFF4EC)}};
        if (entry < 0) {
            // The sum stays below 2^31 after each step, but multiplying it by 31 needs about 36
            // bits, so 64 bits are used. Reducing at every step keeps it positive, and h % 6 is
            // then a valid index.
            qint64 h = 0;
            for (const QChar unit : title)
                h = (h * 31 + unit.unicode()) % (qint64(1) << 31);
            entry = int(h % 6);
        }
        QCOMPARE(jacketFor(title), table[entry]);
        QCOMPARE(jacketFor(title), jacketFor(QString(title)));
    }

    // A drawn jacket shows its words whole at every size: a text too long for a line
    // is set smaller, and at the smallest it ends with an ellipsis, never a word broken
    // over two lines. Every width from a list's small jacket to the copy page's is tried,
    // which is what text laid out wider (Windows') meets at the jackets' own sizes.
    void aJacketNeverBreaksAWord_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("author");
        QTest::addColumn<int>("wholeFrom");  // from this width on, both are shown uncut
        QTest::newRow("English") << "Monsoon Wedding"
                                 << "Hina Qureshi" << 44;
        // -1 switches off the check for uncut text: words this long may end in an ellipsis at any
        // width tried, but they still must not be broken.
        QTest::newRow("a long word") << "Unputdownable Internationalisation"
                                     << "Ngozi Adichie-Okonkwo" << -1;
        QTest::newRow("Urdu") << "بانگِ درا"
                              << "علامہ محمد اقبال" << 44;
    }

    void aJacketNeverBreaksAWord()
    {
        QFETCH(QString, title);
        QFETCH(QString, author);
        QFETCH(int, wholeFrom);
        const QString ellipsis(QChar(0x2026));
        // The lines read as the text in order, each ending between words (at a space or
        // after a hyphen); only a cut last line may end inside a word, with the ellipsis.
        const auto wordsWhole = [&](const TextBlock& block, const QString& text) {
            const QStringList lines = block.lineTexts();
            qsizetype next = 0;
            for (qsizetype i = 0; i < lines.size(); ++i) {
                // The blank at which a line was broken belongs to neither line, so it is skipped
                // before comparing.
                while (next < text.size() && text[next] == QLatin1Char(' '))
                    ++next;
                QString line = lines[i].trimmed();
                const bool last = i == lines.size() - 1;
                if (block.isCut() && last) {
                    if (!line.endsWith(ellipsis))
                        return false;
                    // The ellipsis is one UTF-16 unit and not part of the text. What stands before
                    // it must still be the next piece of the text, wherever in a word it stops.
                    line.chop(1);
                    return text.mid(next).startsWith(line.trimmed());
                }
                if (!text.mid(next).startsWith(line))
                    return false;
                next += line.size();
                const bool betweenWords
                    = next == text.size() || text[next] == QLatin1Char(' ') || line.endsWith(QLatin1Char('-'));
                if (!betweenWords)
                    return false;
            }
            // Catches text that was left out although the block does not claim to be cut.
            return next == text.size();
        };
        for (int width = 30; width <= 140; ++width) {
            const JacketText text = layOutJacket(QSizeF(width, width * 1.43), title, author, Qt::black);
            // Both blocks are dereferenced below, so they have to exist at every width first.
            QVERIFY(text.title && text.author);
            // The author is laid out in capitals and is compared in that form; the title keeps its
            // own letters. The pointers are borrowed from text, which outlives the loop.
            for (const auto& [block, shown] :
                 {std::pair{text.title.get(), title}, {text.author.get(), author.toUpper()}}) {
                const QString lines = block->lineTexts().join(QStringLiteral(" / "));
                QVERIFY2(wordsWhole(*block, shown), qPrintable(QStringLiteral("%1 px: %2").arg(width).arg(lines)));
                // Half a pixel is allowed for fractional text widths. A word too wide for its line
                // would pass the check above and be caught here.
                QVERIFY2(block->size().width() <= text.inner.width() + 0.5,
                         qPrintable(QStringLiteral("%1 px: %2 is wider than the jacket").arg(width).arg(lines)));
                if (wholeFrom >= 0 && width >= wholeFrom)
                    QVERIFY2(!block->isCut(), qPrintable(QStringLiteral("%1 px: %2").arg(width).arg(lines)));
            }
        }
    }

    void holdingsInBothLanguages_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<Library>("library");
        QTest::addColumn<QString>("text");
        // A count of zero is still a count: it is shown, while a count that is not set makes the
        // label move on to the next kind.
        QTest::newRow("no titles") << "en" << Library{.titlesCount = 0} << "0 titles available";
        // Titles win over copies, which win over rooms and shelves. Here the 9 copies are left out
        // because a title count is present.
        QTest::newRow("one title") << "en" << Library{.titlesCount = 1, .availableCopiesCount = 9}
                                   << "1 title available";
        QTest::newRow("titles first") << "en" << Library{.roomsCount = 2, .titlesCount = 12} << "12 titles available";
        QTest::newRow("copies") << "en" << Library{.availableCopiesCount = 1} << "1 copy available";
        QTest::newRow("copies, many") << "en" << Library{.availableCopiesCount = 30} << "30 copies available";
        // One of the two is enough for this form, and the other then reads as 0. Zero takes the
        // plural in both languages, as the last Urdu row shows for rooms.
        QTest::newRow("rooms only") << "en" << Library{.roomsCount = 2} << "2 rooms · 0 shelves";
        QTest::newRow("one room, one shelf")
            << "en" << Library{.roomsCount = 1, .shelvesCount = 1} << "1 room · 1 shelf";
        QTest::newRow("nothing") << "en" << Library{} << "";
        QTest::newRow("a count below zero is none") << "en" << Library{.titlesCount = -1} << "0 titles available";
        // The largest 64-bit value has to come out digit for digit, so the count may not pass
        // through a narrower type or a floating-point number on its way into the text.
        QTest::newRow("the largest count") << "en" << Library{.titlesCount = std::numeric_limits<qint64>::max()}
                                           << "9223372036854775807 titles available";
        QTest::newRow("thousands in plain digits")
            << "en" << Library{.roomsCount = 1250, .shelvesCount = 4000} << "1250 rooms · 4000 shelves";
        QTest::newRow("Urdu titles") << "ur" << Library{.titlesCount = 0} << "0 عنوانات دستیاب";
        QTest::newRow("Urdu one title") << "ur" << Library{.titlesCount = 1} << "1 عنوان دستیاب";
        QTest::newRow("Urdu copies") << "ur" << Library{.availableCopiesCount = 4} << "4 نسخے دستیاب";
        QTest::newRow("Urdu one copy") << "ur" << Library{.availableCopiesCount = 1} << "1 نسخہ دستیاب";
        QTest::newRow("Urdu rooms and shelves")
            << "ur" << Library{.roomsCount = 1, .shelvesCount = 3} << "1 کمرہ · 3 شیلف";
        QTest::newRow("Urdu shelves only") << "ur" << Library{.shelvesCount = 1} << "0 کمرے · 1 شیلف";
    }

    void holdingsInBothLanguages()
    {
        QFETCH(QString, language);
        QFETCH(Library, library);
        QFETCH(QString, text);
        // Has to come before the label is asked for, as the label takes its words from the
        // installed language.
        AppLocalizations::install(AppLocalizations::load(language));
        QCOMPARE(LibraryLabels::holdings(library), text);
    }

    void typesInBothLanguages_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<std::optional<QString>>("type");
        QTest::addColumn<QString>("text");
        QTest::newRow("public") << "en" << std::optional<QString>(QStringLiteral("public")) << "Public";
        QTest::newRow("private") << "en" << std::optional<QString>(QStringLiteral("private")) << "Private";
        QTest::newRow("all") << "en" << std::optional<QString>(QStringLiteral("all")) << "All";
        // Known types are matched by exact case. Anything else, this one included, is shown as it
        // came instead of being hidden or translated.
        QTest::newRow("capitals kept") << "en" << std::optional<QString>(QStringLiteral("PUBLIC")) << "PUBLIC";
        QTest::newRow("another type kept")
            << "en" << std::optional<QString>(QStringLiteral("community")) << "community";
        // No type at all gives an empty text, not a word for "unknown".
        QTest::newRow("none") << "en" << std::optional<QString>() << "";
        QTest::newRow("Urdu public") << "ur" << std::optional<QString>(QStringLiteral("public")) << "عوامی";
        QTest::newRow("Urdu private") << "ur" << std::optional<QString>(QStringLiteral("private")) << "نجی";
        QTest::newRow("Urdu all") << "ur" << std::optional<QString>(QStringLiteral("all")) << "سب";
        QTest::newRow("Urdu, another type kept")
            << "ur" << std::optional<QString>(QStringLiteral("community")) << "community";
    }

    void typesInBothLanguages()
    {
        QFETCH(QString, language);
        QFETCH(std::optional<QString>, type);
        QFETCH(QString, text);
        AppLocalizations::install(AppLocalizations::load(language));
        QCOMPARE(LibraryLabels::type(type), text);
    }
};

// The class declares Q_OBJECT inside a source file, so the meta-object code made for it has to be
// included after the class, or the program does not link.
QTEST_MAIN(TestImages)
#include "tst_images.moc"
