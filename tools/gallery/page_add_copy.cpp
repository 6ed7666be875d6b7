// Adding copies: the pieces (catalogue match, cover card, stepper) and the page in
// its states over a local stand-in service.
#include "gallery.h"

#include "l10n/app_localizations.h"
#include "support/fake_service.h"
#include "toolkit/async.h"
#include "views/staff/circulation/add_copy/staff_add_copy_parts.h"
#include "views/staff/circulation/add_copy/staff_add_copy_screen.h"
#include "widgets/buttons.h"
#include "widgets/image_loader.h"
#include "widgets/text_fields.h"

#include <QDir>
#include <QImage>

namespace {

// Call this while a page is being built. main installs a language and then builds each page again,
// so a text kept from an earlier build would be in the other language.
QString text(const char* english, const QString& urdu)
{
    return tr2(QString::fromUtf8(english), urdu);
}

Json envelope(const Json& data)
{
    return Json{{"success", true}, {"data", data}};
}

StaffCatalogueTitle sampleTitle(qint64 held)
{
    return StaffCatalogueTitle{.id = 88,
                               .title = text("The Reluctant Fundamentalist", QStringLiteral("ہچکچاتا بنیاد پرست")),
                               .authors = {QStringLiteral("Mohsin Hamid")},
                               .copiesInMyLibraries = held};
}

// A photo of a cover in a file, as the picker hands it over.
QString samplePhoto()
{
    // The name is fixed, so each build of the page overwrites the same file in the temporary
    // directory, and the file stays there after the run.
    const QString path = QDir::temp().filePath(QStringLiteral("zarvo-gallery-cover.png"));
    QImage photo(300, 450, QImage::Format_RGB32);
    // A QImage made from a size starts with undefined pixels, so the fill has to come first. The
    // band drawn next covers columns 30 to 269 and rows 120 to 179, a 240 by 60 strip with 30
    // pixels free on either side.
    photo.fill(QColor(0x8C, 0x3B, 0x2E));
    for (int y = 120; y < 180; ++y)
        for (int x = 30; x < 270; ++x)
            photo.setPixelColor(x, y, QColor(0xF3, 0xE3, 0xB0));
    photo.save(path);
    return path;
}

// A signed-in owner whose requests go to a stand-in service owned by `owner`: the
// choice lists, lookups by ISBN, and a refused save.
ProviderContainer* addCopyState(QObject* owner)
{
    // A request that the screen sends needs an answer registered here. Without one, the page shows
    // a label with the words main searches for, and the run fails.
    auto* fake = new FakeService(QStringLiteral("/api/v1/"), owner);
    ProviderContainer* container = signedInOwnerState(owner, fake);
    fake->reply(QStringLiteral("GET"), QStringLiteral("owner/book-options"),
                FakeReply::json(200,
                                envelope({{"material_types", Json::array({Json{{"id", 1}, {"name", "Book"}}})},
                                          {"languages", Json::array({Json{{"id", 4}, {"name", "Urdu"}}})}})));
    // The ISBN picks the outcome: 1 is a title already in the catalogue with 3 copies held, 2
    // gives details without a catalogue id, 3 says that no provider is available, and anything
    // else, such as 4 or an empty value, is refused with a bare message outside the usual
    // envelope.
    fake->on(QStringLiteral("GET"), QStringLiteral("owner/catalog/isbn"), [](const RecordedRequest& request) {
        const QString isbn = request.queryValue(QStringLiteral("isbn"));
        if (isbn == QLatin1String("1"))
            return FakeReply::json(
                200,
                envelope(
                    {{"title", {{"id", 88}, {"title", "The Reluctant Fundamentalist"}, {"authors", {"Mohsin Hamid"}}}},
                     {"copies_in_my_libraries", 3}}));
        if (isbn == QLatin1String("2"))
            return FakeReply::json(200,
                                   envelope({{"metadata",
                                              {{"title", "Aag ka Darya"},
                                               {"authors", {"Qurratulain Hyder"}},
                                               {"publisher", "Sang-e-Meel"},
                                               {"publication_year", 1959}}}}));
        if (isbn == QLatin1String("3"))
            return FakeReply::json(200, envelope({{"providers_available", false}}));
        return FakeReply::json(422, {{"message", "Too many lookups. Try again in a minute."}});
    });
    return container;
}

QWidget* piecesPage()
{
    // Two items of 480, one gap of 16 and 48 more make 1024. screenPage counts the same way: 3 *
    // 560 + 2 * 16 + 48 = 1760.
    auto* canvas = new GalleryCanvas(2 * 480 + 16 + 48);
    const auto loader = std::make_shared<ImageLoader>();
    canvas->section(QStringLiteral("StaffCatalogMatch"));
    canvas->addRow(QStringLiteral("none held yet; three held"),
                   {fixedWidth(new StaffCatalogMatch(loader, sampleTitle(0), [] {}), 480),
                    fixedWidth(new StaffCatalogMatch(loader, sampleTitle(3), [] {}), 480)});
    canvas->section(QStringLiteral("StaffCoverPicker"));
    canvas->addRow(QStringLiteral("no cover yet; an online cover"),
                   {fixedWidth(new StaffCoverPicker(loader, {.title = QStringLiteral("Basti")}), 480),
                    fixedWidth(new StaffCoverPicker(loader,
                                                    {.onlineCover = QStringLiteral("http://127.0.0.1:1/none.jpg"),
                                                     .title = QStringLiteral("Aag ka Darya")}),
                               480)});
    canvas->addRow(QStringLiteral("an own photo, with the service's error"),
                   {fixedWidth(new StaffCoverPicker(loader,
                                                    {.ownPhoto = samplePhoto(),
                                                     .title = QStringLiteral("Basti"),
                                                     .error = text("The cover must be an image.",
                                                                   QStringLiteral("سرورق تصویر ہونی چاہیے۔"))}),
                               480)});
    canvas->section(QStringLiteral("StaffCountStepper"));
    canvas->addRow(QStringLiteral("1 (minus off), 12, 50 (plus off)"),
                   {new StaffCountStepper(1, {}), new StaffCountStepper(12, {}), new StaffCountStepper(50, {})});
    return canvas;
}

// Each call makes a window with its own service and container, so what one sample looks up or
// saves does not reach another. The screen comes back through the reference because the return
// value is the finished window, while the later steps need the screen itself.
QWidget* screenWindow(QSize size, StaffAddCopyScreen*& screen)
{
    auto* window = new QWidget;
    ProviderContainer* container = addCopyState(window);
    screen = new StaffAddCopyScreen(*container);
    return sandWindow(window, screen, size);
}

void lookUp(StaffAddCopyScreen* screen, const char* isbn)
{
    screen->isbnField()->setText(QString::fromLatin1(isbn));
    // The lookup is a coroutine that is started and not waited for. Its answer arrives while the
    // event loop runs, so a caller settles before it uses the result.
    spawn(screen->lookUp(), QStringLiteral("gallery look up"));
}

QWidget* screenPage()
{
    auto* canvas = new GalleryCanvas(3 * 560 + 2 * 16 + 48);
    canvas->section(QStringLiteral("StaffAddCopyScreen"));
    StaffAddCopyScreen* fresh = nullptr;
    StaffAddCopyScreen* match = nullptr;
    StaffAddCopyScreen* found = nullptr;
    StaffAddCopyScreen* unavailable = nullptr;
    StaffAddCopyScreen* failed = nullptr;
    StaffAddCopyScreen* typed = nullptr;
    const QSize size(560, 1480);
    canvas->addRow(QStringLiteral("on opening; a catalogue match; details found, 3 copies"),
                   {screenWindow(size, fresh), screenWindow(size, match), screenWindow(size, found)});
    canvas->addRow(QStringLiteral("lookup unavailable, saved empty; a failed lookup; a title typed"),
                   {screenWindow(size, unavailable), screenWindow(size, failed), screenWindow(size, typed)});
    // The pointers are captured by value, so this has to follow the rows that fill them; any
    // earlier and the copies would be null. fresh is left out because its picture shows the
    // untouched screen.
    canvas->afterShow([match, found, unavailable, failed, typed] {
        lookUp(match, "1");
        lookUp(found, "2");
        lookUp(unavailable, "3");
        lookUp(failed, "4");
        // Gives the four lookups time to answer before the stepper is used. Two clicks then take
        // the count from 1 to the 3 named in the caption.
        settle(600);
        found->stepper()->plusButton()->click();
        found->stepper()->plusButton()->click();
        spawn(unavailable->save(), QStringLiteral("gallery save"));
        typed->titleField()->setText(QStringLiteral("Basti"));
        typed->authorsField()->setText(QStringLiteral("Intizar Husain"));
        // The save is a coroutine too, and this second wait lets it get to its result before the
        // picture is taken.
        settle(400);
    });
    return canvas;
}

// Both constants are constructed before main runs, so the pages are in the list by the time it
// loops over them. The name is what the command line is matched against and also the first part of
// the picture's file name.
const GalleryRegistration pieces{QStringLiteral("circulation-add-copy-pieces"), piecesPage};
const GalleryRegistration screen{QStringLiteral("circulation-add-copy"), screenPage};

}  // namespace
