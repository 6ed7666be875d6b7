// The marketplace over canned listings, a listing's page with the request to buy and
// its field messages, and the feedback form.
#include "gallery.h"

#include "models/discovery_route_args.h"
#include "providers/shell_state.h"
#include "repository/marketplace_repository.h"
#include "toolkit/provider.h"
#include "utils/device_text.h"
#include "views/account/feedback/feedback_screen.h"
#include "views/reader/marketplace/listing_detail_screen.h"
#include "views/reader/marketplace/marketplace_screen.h"
#include "widgets/buttons.h"
#include "widgets/text_fields.h"

#include <QPointer>
#include <QTimer>

namespace {

// Puts the marketplace, a listing's page and the feedback form into the gallery without a server.
// Page builders hand out functions that run later; such a function makes a bare window, a provider
// container owned by it, and the screen reading from that container. Repositories are replaced by
// subclasses that answer from the constants here, so overrides must be in place before a screen
// gets the container. States that need a user's hand, such as a sent form, are reached by clicking
// the real buttons once whenReady finds them.
MarketplaceListing listing(qint64 id, const QString& title, QStringList authors, double price, const QString& library,
                           const std::optional<QString>& city, const std::optional<QString>& condition)
{
    return MarketplaceListing{.id = id,
                              .price = price,
                              .currency = QStringLiteral("PKR"),
                              .condition = condition,
                              .title = title,
                              .authors = authors,
                              .libraryName = library,
                              .city = city};
}

// The entries differ on purpose in what they leave out: the third has no condition and two authors
// under a very long title, the fourth has neither authors nor city, and the second has a price
// with a fraction. Keep such gaps when editing, since they are what exercises the card's optional
// lines. The first entry is also the base of fullListing().
const QList<MarketplaceListing> listings{
    listing(1, QStringLiteral("Aag Ka Darya"), {QStringLiteral("Qurratulain Hyder")}, 1250,
            QStringLiteral("Central Library"), QStringLiteral("Lahore"), QStringLiteral("Good")),
    listing(2, QStringLiteral("The Reluctant Fundamentalist"), {QStringLiteral("Mohsin Hamid")}, 950.5,
            QStringLiteral("East Branch"), QStringLiteral("Multan"), QStringLiteral("Like new")),
    listing(3,
            QStringLiteral("A History of Pakistan and Its Origins, with Maps, Tables and a Long Subtitle That Wraps"),
            {QStringLiteral("Christophe Jaffrelot"), QStringLiteral("Gillian Beaumont")}, 2100,
            QStringLiteral("Central Library"), QStringLiteral("Lahore"), std::nullopt),
    listing(4, QStringLiteral("Raja Gidh"), {}, 600, QStringLiteral("Reading Room Trust"), std::nullopt,
            QStringLiteral("Worn")),
    listing(5, QStringLiteral("Basti"), {QStringLiteral("Intizar Husain")}, 780, QStringLiteral("East Branch"),
            QStringLiteral("Multan"), QStringLiteral("Good")),
};

MarketplaceListing fullListing()
{
    // Takes a copy, as the list is const; the entries served to the marketplace stay without the
    // detail fields filled in below.
    MarketplaceListing shown = listings.first();
    shown.description
        = QStringLiteral("Hardback, first edition of 1959. A little foxing on the first pages; the spine is sound.");
    shown.isbn = QStringLiteral("9789694070186");
    shown.publisher = QStringLiteral("Maktaba-e-Jadeed");
    shown.publicationYear = 1959;
    shown.language = QStringLiteral("Urdu");
    shown.category = QStringLiteral("Fiction");
    shown.callNumber = QStringLiteral("UR HYD");
    // The same library id that the feedback pages at the end pass in their arguments.
    shown.libraryId = 7;
    shown.libraryLocation = QStringLiteral("Mall Road, Lahore");
    shown.contactEmail = QStringLiteral("central@example.org");
    shown.contactPhone = QStringLiteral("+92 42 1234567");
    shown.bookDescription
        = QStringLiteral("A novel that runs through two and a half thousand years of the subcontinent.");
    return shown;
}

// Canned answers in place of the service.
class CannedMarketplace : public MarketplaceRepository
{
public:
    // The base gets null for both of its collaborators, so a call that isn't overridden below has
    // nothing real behind it. A screen that starts using another repository method needs an
    // override here first.
    CannedMarketplace() : MarketplaceRepository(nullptr, nullptr) { }

    // Both arguments are ignored: whatever filter the screen asks for, it gets the same five
    // listings. lastPage is 1 and total is 5, which tells the screen there is nothing further to
    // load.
    QCoro::Task<PageResult<MarketplaceListing>> apiListings(MarketplaceFilters, qint64) override
    {
        co_return PageResult<MarketplaceListing>{.items = listings, .lastPage = 1, .total = listings.size()};
    }
    // The id is ignored too, so asking for listing 3 still gives the full record of listing 1.
    QCoro::Task<MarketplaceListing> apiListing(qint64) override { co_return fullListing(); }
};

ProviderContainer* cannedContainer(QObject* owner)
{
    auto* container = new ProviderContainer(nullptr, owner);
    // The explicit return type turns the pointer to CannedMarketplace into one to the base class;
    // without it the lambda would return shared_ptr<CannedMarketplace>.
    container->overrideWith(marketplaceRepository, [](Ref&) -> std::shared_ptr<MarketplaceRepository> {
        return std::make_shared<CannedMarketplace>();
    });
    return container;
}

std::function<QWidget*()> marketplacePage(QSize size)
{
    // The size is captured by value because the function runs long after marketplacePage has
    // returned.
    return [size] {
        auto* window = new QWidget;
        ProviderContainer* container = cannedContainer(window);
        return sandWindow(window, new MarketplaceScreen(*container), size);
    };
}

// The listing's page with the request sheet open after a send with a blank name and
// a malformed address.
QWidget* requestToBuyPage()
{
    auto* window = new QWidget;
    ProviderContainer* container = cannedContainer(window);
    auto* screen = new ListingDetailScreen(*container, 1);
    // A QPointer turns null when the screen is destroyed, so the condition below then yields false
    // instead of calling into a dead widget.
    const QPointer<ListingDetailScreen> shown(screen);
    // The listing arrives through a coroutine, so the button is waited for rather than assumed:
    // the condition holds once requestButton() is no longer null.
    whenReady(
        window, [shown] { return shown && shown->requestButton(); },
        [window, shown] {
            shown->requestButton()->click();
            // A second wait is nested here because the sheet does not exist before the click.
            // findChild searches the whole tree below the window, so it doesn't matter which
            // widget the sheet hangs from.
            whenReady(
                window, [window] { return window->findChild<RequestToBuySheet*>() != nullptr; },
                [window] {
                    auto* sheet = window->findChild<RequestToBuySheet*>();
                    // The name field is left untouched and the address has no dot after the @,
                    // while the message is filled in; those are the two mistakes the page is meant
                    // to show.
                    sheet->emailField()->setText(QStringLiteral("sara@example"));
                    sheet->messageField()->setText(QStringLiteral("Is the dust jacket included?"));
                    sheet->sendButton()->click();
                });
        });
    return sandWindow(window, screen, QSize(1000, 860));
}

// Accepts every feedback at once.
class CannedFeedback : public FeedbackRepository
{
public:
    CannedFeedback() : FeedbackRepository(nullptr) { }

    // Ignores the request and awaits nothing, so the form's send completes without any network
    // traffic.
    QCoro::Task<QString> apiSendFeedback(FeedbackRequest) override { co_return QString(); }
};

// The form with four stars, or the thank-you view once it was sent.
std::function<QWidget*()> feedbackPage(QSize size, FeedbackArgs args, bool sent = false)
{
    return [size, args, sent] {
        auto* window = new QWidget;
        auto* container = new ProviderContainer(nullptr, window);
        // Fixes the reported system, so the page looks the same whichever machine draws it.
        container->overrideWith(operatingSystemProvider, [](Ref&) {
            return std::optional<OperatingSystem>(
                OperatingSystem{.name = QStringLiteral("windows"), .version = QStringLiteral("10")});
        });
        container->overrideWith(feedbackRepository, [](Ref&) -> std::shared_ptr<FeedbackRepository> {
            return std::make_shared<CannedFeedback>();
        });
        auto* screen = new FeedbackScreen(*container, args);
        screen->stars()->star(4)->click();
        // Sending needs a message besides the stars, so it is filled in before the click is
        // scheduled; without `sent` the form stays as it was after the rating.
        if (sent) {
            screen->messageField()->setText(QStringLiteral("The reading room is lovely in the mornings."));
            const QPointer<FeedbackScreen> shown(screen);
            // The click waits until the screen is really visible, which a child widget is only
            // once its window is shown as well.
            whenReady(
                window, [shown] { return shown && shown->isVisible(); }, [shown] { shown->sendButton()->click(); });
        }
        return sandWindow(window, screen, size);
    };
}

// These constants are built during static initialisation, before main has a QApplication, and a
// QWidget can't be created that early. That is why they receive functions: marketplacePage(...)
// runs at once but merely packs the size into a lambda.
const GalleryRegistration marketplace{QStringLiteral("reader-marketplace"), marketplacePage(QSize(1000, 860))};
const GalleryRegistration marketplaceWide{QStringLiteral("reader-marketplace-1366"), marketplacePage(QSize(1366, 768))};
// The builder takes no arguments, so it is registered itself, without a wrapping lambda.
const GalleryRegistration requestToBuy{QStringLiteral("reader-request-to-buy"), requestToBuyPage};
const GalleryRegistration feedback{QStringLiteral("reader-feedback"), feedbackPage(QSize(1000, 1080), FeedbackArgs{})};
const GalleryRegistration feedbackLibrary{
    QStringLiteral("reader-feedback-library-1366"),
    feedbackPage(QSize(1366, 768), FeedbackArgs{.libraryId = 7, .libraryName = QStringLiteral("Central Library")})};
// The final true is `sent`: this page goes through the same form as the one above and then presses
// its send button.
const GalleryRegistration feedbackThanks{
    QStringLiteral("reader-feedback-thanks"),
    feedbackPage(QSize(1000, 700), FeedbackArgs{.libraryId = 7, .libraryName = QStringLiteral("Central Library")},
                 true)};

}  // namespace
