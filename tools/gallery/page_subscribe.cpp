// Joining a library with a paid plan, over a stand-in service with two ways of
// payment: before a receipt is added, with a way of payment and a receipt chosen, and
// after sending with nothing chosen.
#include "gallery.h"

#include "env/server_address.h"
#include "models/membership_route_args.h"
#include "platform/desktop_image_picker.h"
#include "platform/platform_services.h"
#include "providers/shell_state.h"
#include "support/fake_service.h"
#include "support/session_fixture.h"
#include "toolkit/async.h"
#include "toolkit/provider.h"
#include "views/reader/subscribe/subscribe_parts.h"
#include "views/reader/subscribe/subscribe_screen.h"

#include <QDir>
#include <QPainter>
#include <QTemporaryDir>

namespace {

// Both the frames and the canvas that holds three of them take their width from this.
const QSize frameSize(470, 1130);

// Hands back a drawn bank slip, prepared as the desktop picker prepares a picked file.
class SampleReceiptPicker : public ImagePicker
{
public:
    // With no camera on offer, picking a receipt goes straight to choosing a file.
    bool hasCamera() const override { return false; }

    // The request is taken by value, so the coroutine keeps its own copy even if the caller's is
    // gone by the time it runs.
    QCoro::Task<std::optional<QString>> pickImage(ImagePickRequest request) override
    {
        // Static, so the folder and the slip in it last until the program ends; a local one would
        // be deleted with its files as soon as the pick finished.
        static QTemporaryDir folder;
        const QString original = QDir(folder.path()).filePath(QStringLiteral("bank slip.png"));
        // The slip is drawn on the first pick, and later picks reuse the file.
        if (!QFile::exists(original))
            slip().save(original, "PNG");
        co_return preparePickedImage(original, request);
    }

private:
    static QImage slip()
    {
        QImage image(1400, 480, QImage::Format_RGB32);
        // A new QImage has undefined pixels, so the whole area is filled before anything is drawn.
        image.fill(QColor(0xF7, 0xF4, 0xEC));
        QPainter painter(&image);
        painter.fillRect(QRect(0, 0, 1400, 120), QColor(0x1F, 0x6F, 0x4A));
        painter.setPen(Qt::white);
        painter.setFont(QFont(QStringLiteral("Inter"), 40, QFont::Bold));
        painter.drawText(QRect(60, 0, 1300, 120), Qt::AlignVCenter, QStringLiteral("Transfer receipt"));
        painter.setPen(QColor(0x33, 0x33, 0x33));
        painter.setFont(QFont(QStringLiteral("Inter"), 28));
        const QStringList lines{QStringLiteral("To: Quaid-e-Azam Library · PKR 500"),
                                QStringLiteral("Reference: 2026-12-18-0042"), QStringLiteral("Status: Completed")};
        // The point given to drawText is the text's baseline: 210, 305 and 400 for the three
        // lines, all within the height of 480.
        for (int i = 0; i < lines.size(); ++i)
            painter.drawText(QPoint(60, 210 + i * 95), lines[i]);
        return image;
    }
};

Json ok(const Json& data)
{
    return {{"success", true}, {"data", data}};
}

// The chosen plan is "3", which costs 500, so the page asks for a payment. It must be one of the
// ids in plans. The free Student plan is in the list but not chosen.
SubscribeArgs joining()
{
    const auto plan = [](const char* id, const char* name, double price, qint64 days, qint64 limit) {
        return MembershipPlan{.id = QString::fromUtf8(id),
                              .name = QString::fromUtf8(name),
                              .price = price,
                              .currency = QStringLiteral("PKR"),
                              .storedDurationDays = days,
                              .borrowingLimit = limit};
    };
    return SubscribeArgs{
        .libraryId = 7,
        .libraryDisplayName = QStringLiteral("Quaid-e-Azam Library"),
        .plans = {plan("3", "Monthly", 500, 30, 3), plan("4", "Student", 0, 90, 1), plan("5", "Yearly", 4800, 365, 5)},
        .planId = QStringLiteral("3")};
}

// A joining page in a frame of its own, signed in, over a stand-in service; `then`
// runs on it once its ways of payment are in.
QWidget* subscribeFrame(const std::function<void(SubscribeScreen*)>& then)
{
    auto* frame = new QWidget;
    auto* container = new ProviderContainer(nullptr, frame);
    auto* fake = new FakeService(QStringLiteral("/api/v1/"), frame);
    container->read(serverAddressProvider)->useServerBaseUrl(fake->baseUrl().toString());
    storeSignedInSession(*container, QStringLiteral("gallery"));
    container->set(currentUserProvider, User{.id = QStringLiteral("42"), .name = QStringLiteral("Sara Khan")});
    // The 7 in the path is joining()'s libraryId, and the two must change together. The answer is
    // set up before the screen can ask for it. The second way of payment has no instructions,
    // which shows that part left out.
    fake->reply(QStringLiteral("GET"), QStringLiteral("libraries/7/payment-methods"),
                FakeReply::json(200,
                                ok(Json::array({{{"id", 1},
                                                 {"name", "JazzCash"},
                                                 {"details", "0300 1234567 · Quaid-e-Azam Library"},
                                                 {"instructions", "Write your name and phone number in the note."}},
                                                {{"id", 2},
                                                 {"name", "Bank transfer"},
                                                 {"details", "Meezan Bank · PK36 MEZN 0000 0011 2345 6702"}}}))));
    auto* screen = new SubscribeScreen(*container, joining());
    sandWindow(frame, screen, frameSize);
    // The answer arrives some time after the screen is built, and until then methodOptions is
    // empty. Waiting for it means that `then` can use the first option without checking.
    whenReady(
        frame, [screen] { return !screen->methodOptions().isEmpty(); }, [screen, then] { then(screen); }, 100);
    return frame;
}

QWidget* proofFormPage()
{
    // The picker is registered for the whole program and not for one container, so this comes
    // before any frame can ask for a receipt.
    PlatformServices::registerImagePicker(std::make_shared<SampleReceiptPicker>());
    // Three frames of 470 and 80 more: 1490 in all.
    auto* canvas = new GalleryCanvas(3 * frameSize.width() + 2 * 16 + 48);
    canvas->addRow(
        QStringLiteral("SubscribeScreen, paid plan: no receipt yet · a way of payment and a receipt chosen · "
                       "sent with nothing chosen"),
        {subscribeFrame([](SubscribeScreen*) {}), subscribeFrame([](SubscribeScreen* screen) {
             // first() needs a list that is not empty, which holds because the step runs after the
             // options are in. The pick is a coroutine, so spawn starts it and the lambda returns
             // without waiting.
             screen->methodOptions().first()->click();
             spawn(screen->pickReceipt(), QStringLiteral("gallery receipt"));
         }),
         subscribeFrame([](SubscribeScreen* screen) { spawn(screen->submit(), QStringLiteral("gallery send")); })});
    // Loading the ways of payment, picking and sending all go on after the page is shown. The wait
    // lets them finish, so the three frames have reached the states named in the label.
    canvas->afterShow([] { settle(1500); });
    return canvas;
}

const GalleryRegistration proofForm{QStringLiteral("reader-subscribe-proof-form"), proofFormPage};

}  // namespace
