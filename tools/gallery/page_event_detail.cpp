// An event's page over canned events (free, paid with its proof of payment, paid
// without one, registered) and the reader's registrations.
#include "gallery.h"

#include "platform/image_picker.h"
#include "platform/platform_services.h"
#include "providers/shell_state.h"
#include "repository/events_repository.h"
#include "toolkit/async.h"
#include "toolkit/provider.h"
#include "views/reader/events/event_detail_screen.h"
#include "views/reader/events/event_registration_block.h"
#include "views/reader/events/my_registrations_screen.h"
#include "widgets/buttons.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPointer>

namespace {

// The id picks the variant: 1 is the free event, 2 and 3 cost 1500 PKR, and 4 is one the reader
// has joined. Any other id gives the free event too, as the branches below only change what the
// base object holds.
Json eventJson(qint64 id)
{
    Json event = {{"id", id},
                  {"title", "Poetry evening with Iqbal’s verses"},
                  {"description", "Readings by local poets, then tea in the garden. Bring a favourite verse to share."},
                  {"library", {{"id", 7}, {"name", "Central Library"}}},
                  {"location", "Mall Road"},
                  {"city", "Lahore"},
                  {"country", "Pakistan"},
                  {"latitude", 31.56},
                  {"longitude", 74.31},
                  {"start_at", "2026-12-19T13:00:00Z"},
                  {"end_at", "2026-12-19T15:00:00Z"},
                  {"is_free", true}};
    // Both ids get the same fee, so two pages can show one paid event at different steps. The flag
    // and the fee change together, because the base object says the event is free.
    if (id == 2 || id == 3) {
        event["is_free"] = false;
        event["fee"] = {{"amount", 1500}, {"currency", "PKR"}};
    }
    // Besides the approved registration, this variant covers an all-day event and one without
    // coordinates, so the page is also drawn with no position to show.
    if (id == 4) {
        event["title"] = "Children’s story hour";
        event["my_registration_status"] = "approved";
        event["is_all_day"] = true;
        event.erase("latitude");
        event.erase("longitude");
    }
    return event;
}

Json registrationsJson()
{
    // Builds one registration. A null amount leaves out both amount and currency, as for a free
    // event: the first entry below has neither key, while the second gets 1500 and PKR.
    const auto item = [](const char* status, const char* title, const char* start, const Json& amount) {
        Json registration = {
            {"status", status},
            {"event", {{"id", 5}, {"title", title}, {"start_at", start}, {"library", {{"name", "Central Library"}}}}}};
        if (!amount.is_null())
            registration.update({{"amount", amount}, {"currency", "PKR"}});
        return registration;
    };
    return Json::array(
        {item("approved", "Poetry evening with Iqbal’s verses", "2026-12-19T13:00:00Z", nullptr),
         item("pending", "Calligraphy workshop for beginners, with materials provided", "2027-01-09T06:00:00Z", 1500),
         item("rejected", "Book club: The Reluctant Fundamentalist", "2026-11-28T12:00:00Z", 500),
         item("cancelled", "Children’s story hour", "2026-11-14T05:00:00Z", nullptr)});
}

// Canned answers in place of the service.
class CannedEvents : public EventsRepository
{
public:
    // The base class gets a null pointer. The two overrides below build their answers from the
    // canned data and use nothing of the base, so they work without it.
    CannedEvents() : EventsRepository(nullptr) { }

    // Nothing is awaited here, so the answer is complete as soon as the coroutine body has run. It
    // still passes through Event::fromJson, which means the canned keys must be ones that the
    // model reads.
    QCoro::Task<Event> apiEvent(qint64 eventId) override { co_return Event::fromJson(eventJson(eventId)); }
    QCoro::Task<QList<EventRegistration>> apiMyRegistrations() override
    {
        QList<EventRegistration> registrations;
        for (const Json& item : registrationsJson())
            registrations << EventRegistration::fromJson(item);
        co_return registrations;
    }
};

// Hands back a drawn receipt, as the desktop picker hands back the prepared picture.
class ReceiptPicker : public ImagePicker
{
public:
    bool hasCamera() const override { return false; }
    // Paints a 900 × 600 picture, saves it as a JPEG in the temporary folder and returns its path.
    // The request is ignored, and the fixed file name means a later call overwrites the earlier
    // picture.
    QCoro::Task<std::optional<QString>> pickImage(ImagePickRequest) override
    {
        QImage receipt(900, 600, QImage::Format_RGB32);
        // A new QImage holds uninitialized pixels, so it has to be filled before anything is drawn
        // on it.
        receipt.fill(QColor(246, 243, 236));
        QPainter painter(&receipt);
        painter.setPen(QPen(QColor(120, 120, 120), 6));
        for (int y = 120; y < 520; y += 70)
            painter.drawLine(80, y, y % 140 ? 820 : 560, y);
        painter.setPen(QPen(QColor(30, 110, 90), 10));
        painter.drawRect(60, 40, 780, 520);
        // Painting must be finished before the image is saved, so the painter is ended here rather
        // than left to its destructor.
        painter.end();
        const QString path = QDir::temp().filePath(QStringLiteral("gallery-receipt.jpg"));
        receipt.save(path, "JPEG", 85);
        co_return path;
    }
};

ProviderContainer* cannedContainer(QObject* owner)
{
    auto* container = new ProviderContainer(nullptr, owner);
    container->set(currentUserProvider, User{.id = QStringLiteral("42"), .name = QStringLiteral("Sara Khan")});
    // The override has to be in place before a screen is built on the container; a screen that
    // read the provider earlier would get the real repository.
    container->overrideWith(eventsRepository,
                            [](Ref&) -> std::shared_ptr<EventsRepository> { return std::make_shared<CannedEvents>(); });
    return container;
}

// What the page does by itself once the registration block is there: nothing, press the button
// that picks a picture, or press register with no picture chosen.
enum class ProofStep
{
    None,
    Chosen,
    Missing
};

// Returns a builder instead of a widget, so this can be called during static initialization. The
// window, its container and the screen are made anew whenever the builder runs.
std::function<QWidget*()> eventPage(qint64 id, QSize size, ProofStep step = ProofStep::None)
{
    return [id, size, step] {
        auto* window = new QWidget;
        ProviderContainer* container = cannedContainer(window);
        auto* screen = new EventDetailScreen(*container, id);
        // The callbacks below run later, when the screen may already be gone. A QPointer turns
        // null in that case, and the condition tests it first.
        const QPointer<EventDetailScreen> shown(screen);
        if (step != ProofStep::None) {
            PlatformServices::registerImagePicker(std::make_shared<ReceiptPicker>());
            // The registration block and its button may be missing until the event has loaded, so
            // the condition checks each link of the chain before the click.
            whenReady(
                window, [shown] { return shown && shown->registration() && shown->registration()->registerButton(); },
                [shown, step] {
                    if (step == ProofStep::Chosen)
                        shown->registration()->chooseImageButton()->click();
                    else
                        shown->registration()->registerButton()->click();
                });
        }
        return sandWindow(window, screen, size);
    };
}

std::function<QWidget*()> registrationsPage(QSize size)
{
    return [size] {
        auto* window = new QWidget;
        ProviderContainer* container = cannedContainer(window);
        return sandWindow(window, new MyRegistrationsScreen(*container), size);
    };
}

// The first argument to eventPage selects the variant in eventJson, so ids and names must be kept
// in step. The two paid pages use ids 2 and 3 and differ in the proof step.
const GalleryRegistration freeEvent{QStringLiteral("reader-event-free"), eventPage(1, QSize(1000, 900))};
const GalleryRegistration paidProof{QStringLiteral("reader-event-paid-proof"),
                                    eventPage(2, QSize(1000, 1200), ProofStep::Chosen)};
const GalleryRegistration paidMissing{QStringLiteral("reader-event-paid-missing-1366"),
                                      eventPage(3, QSize(1366, 768), ProofStep::Missing)};
const GalleryRegistration registeredEvent{QStringLiteral("reader-event-registered"), eventPage(4, QSize(1000, 800))};
const GalleryRegistration myRegistrations{QStringLiteral("reader-my-registrations"),
                                          registrationsPage(QSize(1000, 700))};

}  // namespace
