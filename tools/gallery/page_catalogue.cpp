// The catalogue over canned titles, with a library, "Available now" and a category
// chosen, and a book's page with its details and the libraries that hold it.
#include "gallery.h"

#include "models/discovery_route_args.h"
#include "repository/book_detail_repository.h"
#include "repository/catalog_repository.h"
#include "toolkit/provider.h"
#include "views/reader/catalogue/book_detail_screen.h"
#include "views/reader/catalogue/books_screen.h"
#include "widgets/choice_controls.h"
#include "widgets/option_picker.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QListView>
#include <QPointer>

namespace {

// total comes before available. Both have the same type, so swapped arguments would still compile.
Book book(const QString& id, const QString& title, const QString& author, const QString& category, qint64 total,
          qint64 available)
{
    return Book{.id = id,
                .title = title,
                .author = author,
                .category = category,
                .copiesTotal = total,
                .availableCopies = available};
}

// Each entry shows a different case: copies in, all copies out, a title long enough to wrap with
// two authors, a book with neither author nor copies, and one without a category. The texts are
// plain strings because the list is built before main has installed a language.
const QList<Book> books{
    book(QStringLiteral("1"), QStringLiteral("Aag Ka Darya"), QStringLiteral("Qurratulain Hyder"),
         QStringLiteral("Fiction"), 3, 2),
    book(QStringLiteral("2"), QStringLiteral("Basti"), QStringLiteral("Intizar Husain"), QStringLiteral("Fiction"), 1,
         0),
    book(QStringLiteral("3"),
         QStringLiteral("A History of Pakistan and Its Origins, with Maps, Tables and a Long Subtitle That Wraps"),
         QStringLiteral("Christophe Jaffrelot, Gillian Beaumont"), QStringLiteral("History"), 4, 0),
    book(QStringLiteral("4"), QStringLiteral("Raja Gidh"), QString(), QStringLiteral("Fiction"), 0, 0),
    book(QStringLiteral("5"), QStringLiteral("The Reluctant Fundamentalist"), QStringLiteral("Mohsin Hamid"), QString(),
         1, 1),
};

// The totals have to agree with the holdings by hand: 2 + 1 copies make 3, 1 + 0 available make 1,
// and there are 2 libraries. The second library has no country, which shows a place made of the
// city alone. The counts are independent of those for the same id in the list above.
BookDetail detail()
{
    return BookDetail{
        .id = QStringLiteral("2"),
        .title = QStringLiteral("Basti"),
        .authors = {QStringLiteral("Intizar Husain"), QStringLiteral("Frances W. Pritchett")},
        .isbn = QStringLiteral("9781590176"),
        .description
        = QStringLiteral("A novel of memory and loss that follows Zakir from his childhood town to Lahore, "
                         "through the wars that divided the subcontinent."),
        .publicationYear = 2019,
        .pageCount = 320,
        .publisher = QStringLiteral("NYRB Classics"),
        .category = QStringLiteral("Fiction"),
        .language = QStringLiteral("English"),
        .originalLanguage = QStringLiteral("Urdu"),
        .materialType = QStringLiteral("Paperback"),
        .classification = QStringLiteral("DDC 891.4393"),
        .copiesTotal = 3,
        .availableCopies = 1,
        .librariesCount = 2,
        .averageRating = 4.0,
        .ratingsCount = 12,
        .holdings = {BookHolding{.libraryId = 7,
                                 .libraryName = QStringLiteral("Central Library"),
                                 .city = QStringLiteral("Lahore"),
                                 .country = QStringLiteral("Pakistan"),
                                 .copiesTotal = 2,
                                 .availableCopies = 1},
                     BookHolding{.libraryId = 9,
                                 .libraryName = QStringLiteral("East Branch"),
                                 .city = QStringLiteral("Multan"),
                                 .copiesTotal = 1,
                                 .availableCopies = 0}},
    };
}

// Canned answers in place of the service.
class CannedCatalog : public CatalogRepository
{
public:
    // The base class gets a null pointer where it would take its means of reaching the service, so
    // a call that the screen depends on needs an override here.
    CannedCatalog() : CatalogRepository(nullptr) { }

    QCoro::Task<QList<CatalogOption>> apiCategories() override
    {
        co_return QList<CatalogOption>{{.id = 3, .name = QStringLiteral("Fiction")},
                                       {.id = 8, .name = QStringLiteral("History")}};
    }
    QCoro::Task<QList<CatalogOption>> apiLanguages() override
    {
        co_return QList<CatalogOption>{{.id = 1, .name = QStringLiteral("English")},
                                       {.id = 2, .name = QStringLiteral("Urdu")}};
    }
    // The filters and the page number are ignored: every request gets the same five books, along
    // with 3 pages and a total of 48. Choosing "Fiction" therefore changes the controls but leaves
    // the history book in the list, and asking for a further page would bring the same books
    // again.
    QCoro::Task<PageResult<Book>> apiBooks(BookFilters, qint64) override
    {
        co_return PageResult<Book>{.items = books, .lastPage = 3, .total = 48};
    }
};

class CannedBookDetail : public BookDetailRepository
{
public:
    CannedBookDetail() : BookDetailRepository(nullptr) { }

    QCoro::Task<BookDetail> apiBook(QString) override { co_return detail(); }
};

ProviderContainer* cannedContainer(QObject* owner)
{
    auto* container = new ProviderContainer(nullptr, owner);
    // The overrides go in before the container is given to a screen, so the first read of a
    // repository already finds the canned one.
    container->overrideWith(catalogRepository, [](Ref&) -> std::shared_ptr<CatalogRepository> {
        return std::make_shared<CannedCatalog>();
    });
    container->overrideWith(bookDetailRepository, [](Ref&) -> std::shared_ptr<BookDetailRepository> {
        return std::make_shared<CannedBookDetail>();
    });
    return container;
}

// Opened for a library, then "Available now" and the category "Fiction" chosen.
std::function<QWidget*()> catalogPage(QSize size)
{
    // The registration wants a builder without arguments, so the size is captured. It is captured
    // by value because main calls the builder long after catalogPage has returned.
    return [size] {
        auto* window = new QWidget;
        ProviderContainer* container = cannedContainer(window);
        auto* screen
            = new BooksScreen(*container, BooksArgs{.libraryId = 7, .libraryName = QStringLiteral("Central Library")});
        const QPointer<BooksScreen> shown(screen);
        // There is no GalleryCanvas here to take an afterShow step, so the clicks wait for the
        // screen to become visible. The QPointer turns null if the screen is deleted first, and
        // the condition then stays false.
        whenReady(
            window, [shown] { return shown && shown->isVisible(); },
            [window, shown] {
                shown->availableChip()->click();
                shown->categoryChip()->click();
                // The second click opens the picker, which may not exist yet when click returns,
                // hence another wait. findChild searches the whole tree below the window, so it
                // does not matter where the sheet is attached.
                whenReady(
                    window, [window] { return window->findChild<OptionPickerSheet*>() != nullptr; },
                    [window] {
                        QListView* list = window->findChild<OptionPickerSheet*>()->list();
                        // Rows count from 0. "Fiction" is the first canned category yet sits in
                        // row 1, after an entry that the picker puts ahead of the categories. A
                        // change in the order of apiCategories changes what is chosen.
                        list->setCurrentIndex(list->model()->index(1, 0));
                        // sendEvent delivers at once and does not take ownership, so the event can
                        // live on the stack. postEvent would need one from the heap.
                        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                        QCoreApplication::sendEvent(list, &enter);
                    });
            });
        return sandWindow(window, screen, size);
    };
}

std::function<QWidget*()> bookPage(QSize size)
{
    return [size] {
        auto* window = new QWidget;
        ProviderContainer* container = cannedContainer(window);
        // CannedBookDetail answers any id with the same book; "2" is used to match the id in that
        // answer.
        return sandWindow(window, new BookDetailScreen(*container, QStringLiteral("2")), size);
    };
}

// Each builder is registered at two sizes under separate names, so that the narrower and the wider
// layout each get a picture.
const GalleryRegistration catalogue{QStringLiteral("reader-catalogue"), catalogPage(QSize(1000, 860))};
const GalleryRegistration catalogueWide{QStringLiteral("reader-catalogue-1366"), catalogPage(QSize(1366, 768))};
const GalleryRegistration bookDetail{QStringLiteral("reader-book-page"), bookPage(QSize(1000, 1300))};
const GalleryRegistration bookDetailWide{QStringLiteral("reader-book-page-1366"), bookPage(QSize(1366, 768))};

}  // namespace
