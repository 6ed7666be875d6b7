/*
 * Builds a gallery page that shows AppImage, BookCover, LibraryLogo and the library labels with
 * inputs chosen to bring out their placeholders, drawn jackets, initials and count texts. Control
 * enters through the registration at the end, which hands over imagesPage; that function fills a
 * canvas section by section and returns it. The picture widgets share one image loader, and the
 * jacket samples come from a search that tries titles until one lands on the wanted colour.
 */
#include "gallery.h"

#include "l10n/app_localizations.h"
#include "theme/app_colors.h"
#include "widgets/library_labels.h"
#include "widgets/notes.h"
#include "widgets/pictures.h"

#include <QBoxLayout>

namespace {

// The static is made on the first call and kept for the rest of the run. Callers receive a copy of
// the shared pointer, so the widgets use the same loader instead of one each.
std::shared_ptr<ImageLoader> loader()
{
    static const auto shared = std::make_shared<ImageLoader>();
    return shared;
}

// A title for each of the six jacket colours, found among these.
QList<Book> oneBookPerJacket()
{
    // The jacket is worked out from the title, so each language needs its own candidates. Twelve
    // titles for six colours leave room for several to land on the same one.
    const QStringList titles = loc().isUrdu()
        ? QStringList{QStringLiteral("بانگِ درا"),
                      QStringLiteral("آگ کا دریا"),
                      QStringLiteral("اداس نسلیں"),
                      QStringLiteral("راجہ گدھ"),
                      QStringLiteral("خدا کی بستی"),
                      QStringLiteral("آنگن"),
                      QStringLiteral("علی پور کا ایلی"),
                      QStringLiteral("شہاب نامہ"),
                      QStringLiteral("زاویہ"),
                      QStringLiteral("بہاؤ"),
                      QStringLiteral("مٹی کی مونا لیزا"),
                      QStringLiteral("دستک")}
        : QStringList{QStringLiteral("The River Between Us"),
                      QStringLiteral("Salt and Stone"),
                      QStringLiteral("Night Trains"),
                      QStringLiteral("Counting Stars"),
                      QStringLiteral("Gardens of the Old City"),
                      QStringLiteral("Paper"),
                      QStringLiteral("Letters to a Young Librarian"),
                      QStringLiteral("A Short History of Almost Everything We Read"),
                      QStringLiteral("Orchard"),
                      QStringLiteral("Monsoon"),
                      QStringLiteral("Ink"),
                      QStringLiteral("Lanterns")};
    const QString author = tr2(QStringLiteral("Amina Qureshi"), QStringLiteral("آمنہ قریشی"));
    // For each colour pair in turn, the first title that lands on it.
    const QList<QColor> backgrounds{argb(0xFFD8A64F), argb(0xFF2F6B4F), argb(0xFF4F7A57),
                                    argb(0xFFD9D1BF), argb(0xFF0E5F55), argb(0xFFB8664A)};
    // A colour that no title lands on is skipped without a gap, so the result can hold fewer than
    // six books and later ones move up. Changing a title can therefore change which jacket sits at
    // a given index.
    QList<Book> picked;
    for (const QColor& background : backgrounds) {
        for (const QString& title : titles) {
            if (jacketFor(title).background == background) {
                picked << Book{.title = title, .author = author};
                break;
            }
        }
    }
    return picked;
}

QWidget* imagesPage()
{
    auto* canvas = new GalleryCanvas(920);
    canvas->section(
        QStringLiteral("AppImage: the placeholder (empty path, a path outside the assets, an unreachable address)"));
    // On the 80 × 80 sample a radius of 40 is half the side, which rounds the square into a
    // circle.
    canvas->addRow(
        QStringLiteral("120 × 80 radius 12; 80 × 80 radius 40; 160 × 90 radius 0 (contain)"),
        {new AppImage(loader(), std::nullopt,
                      {.width = 120, .height = 80, .radius = 12, .placeholderIcon = AppIcon::LocalLibrary}),
         new AppImage(loader(), QStringLiteral("../secret.png"),
                      {.width = 80, .height = 80, .radius = 40, .placeholderIcon = AppIcon::MenuBook}),
         new AppImage(loader(), QStringLiteral("httpx://example.org/a.png"),
                      {.width = 160, .height = 90, .fit = PictureFit::Contain, .placeholderIcon = AppIcon::Park})});

    canvas->section(QStringLiteral("BookCover: drawn jackets, one per colour pair"));
    QList<QWidget*> covers;
    for (const Book& book : oneBookPerJacket())
        covers << new BookCover(loader(), book, 84, 126);
    canvas->addRow(QStringLiteral("title at the top (4 lines at most), author in capitals at the foot"), covers);
    // value(1) and value(4) give a default Book if the list is too short, where an index operator
    // would be out of range. The small cover keeps the 2:3 shape of 84 × 126, while 120 × 126
    // departs from it.
    canvas->addRow(
        QStringLiteral("no book; a title only; small (52 × 78); wide (120 × 126)"),
        {new BookCover(loader(), std::nullopt, 84, 126),
         new BookCover(loader(), Book{.title = tr2(QStringLiteral("Untitled Notes"), QStringLiteral("بے نام نوٹس"))},
                       84, 126),
         new BookCover(loader(), oneBookPerJacket().value(1), 52, 78),
         new BookCover(loader(), oneBookPerJacket().value(4), 120, 126)});

    canvas->section(QStringLiteral("LibraryLogo: initials"));
    // The caption below expects CE for the first name, not the TC of its first two words, and AN
    // from a hyphenated one. The lower-case name checks that initials become capitals, and the
    // three spaces check a name with nothing to take initials from.
    const QStringList names{QStringLiteral("The Central Library of Eastwood"),
                            QStringLiteral("Public Library"),
                            QStringLiteral("Al-Noor Library"),
                            QStringLiteral("ilm & adab"),
                            QStringLiteral("اقبال لائبریری"),
                            QStringLiteral("   ")};
    QList<QWidget*> light;
    for (const QString& name : names)
        light << new LibraryLogo(loader(), name, QStringLiteral("/storage/logos/1.png"), 56);
    canvas->addRow(QStringLiteral("on light: CE, PL, AN, IA, Urdu, a blank name (?)"), light);
    auto* band = new QWidget;
    // A plain child widget doesn't paint its palette's window colour by itself; without this the
    // band would stay see-through and the logos would not be on dark.
    band->setAutoFillBackground(true);
    QPalette palette = band->palette();
    palette.setColor(QPalette::Window, AppColors::primary);
    band->setPalette(palette);
    auto* row = new QHBoxLayout(band);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(16);
    for (const QString& name : names.mid(0, 4))
        row->addWidget(new LibraryLogo(loader(), name, std::nullopt, 44, true));
    row->addStretch();
    canvas->add(QStringLiteral("on dark (44)"), band);

    canvas->section(QStringLiteral("LibraryLabels"));
    // Each holdings sample sets a single count, so its note shows that count alone; the 1 is there
    // for the singular wording.
    Library library{.type = QStringLiteral("public"), .roomsCount = 2};
    canvas->addRow(QStringLiteral("type public, private, community; holdings: 12 titles, 1 copy, 2 rooms"),
                   {new InfoNote(LibraryLabels::type(QStringLiteral("public"))),
                    new InfoNote(LibraryLabels::type(QStringLiteral("private"))),
                    new InfoNote(LibraryLabels::type(QStringLiteral("community"))),
                    new InfoNote(LibraryLabels::holdings(Library{.titlesCount = 12})),
                    new InfoNote(LibraryLabels::holdings(Library{.availableCopiesCount = 1})),
                    new InfoNote(LibraryLabels::holdings(library))});
    return canvas;
}

// Constructed during static initialisation, before widgets may exist, so it is given the function
// and not a finished page.
const GalleryRegistration images{QStringLiteral("images"), imagesPage};

}  // namespace
