// The application to run a library: the form with its field messages (free and paid
// plans), the card of an application under review, and the card in each state.
#include "gallery.h"

#include "providers/owner_application_state.h"
#include "toolkit/async.h"
#include "toolkit/overlay_host.h"
#include "toolkit/provider.h"
#include "views/reader/request_owner/owner_application_form.h"
#include "views/reader/request_owner/owner_status_card.h"
#include "views/reader/request_owner/request_owner_screen.h"
#include "widgets/option_picker.h"
#include "widgets/text_fields.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QListView>
#include <QPointer>

namespace {

// The value of latest decides what the screen has to show: none for a first application, a
// rejected one for a card above the form, a pending one for the card of an application under
// review.
RequestOwnerFormData sampleForm(std::optional<OwnerRequestData> latest)
{
    RequestOwnerFormData data;
    City lahore{.id = 10, .name = QStringLiteral("Lahore")};
    City multan{.id = 11, .name = QStringLiteral("Multan")};
    data.options.countries = {
        Country{.id = 1, .name = QStringLiteral("Pakistan"), .cities = {lahore, multan}},
        Country{.id = 2, .name = QStringLiteral("Oman"), .cities = {City{.id = 20, .name = QStringLiteral("Muscat")}}}};
    // One free plan and one paid. The order matters: the paid page picks row 1 of the plan picker
    // and counts on Pro being second.
    data.options.platformPackages
        = {PlatformPackage{
               .id = 5, .name = QStringLiteral("Starter"), .price = 0, .durationType = QStringLiteral("lifetime")},
           PlatformPackage{.id = 6,
                           .name = QStringLiteral("Pro"),
                           .price = 15000,
                           .currency = QStringLiteral("PKR"),
                           .durationValue = 1,
                           .durationType = QStringLiteral("years"),
                           .maxLibraries = 3}};
    data.options.platformBankDetails = PlatformBankDetails{.bankName = QStringLiteral("Meezan Bank"),
                                                           .accountTitle = QStringLiteral("ZARVO Pvt Ltd"),
                                                           .accountNumber = QStringLiteral("0101-2233445"),
                                                           .iban = QStringLiteral("PK36MEZN0001010122334455")};
    data.latest = std::move(latest);
    return data;
}

// Only the status varies between the samples. The other values are the same, and a caller that
// needs a gap clears the field in its own copy, as statusCardsPage does.
OwnerRequestData application(const QString& status)
{
    return OwnerRequestData{.id = QStringLiteral("31"),
                            .status = status,
                            .submittedAt = QStringLiteral("2026-03-04T10:00:00Z"),
                            .planName = QStringLiteral("Pro"),
                            .libraryName = QStringLiteral("Iqbal Reading Room"),
                            .libraryCity = QStringLiteral("Lahore"),
                            .libraryCountry = QStringLiteral("Pakistan")};
}

// Wraps ready data in the task that the provider has to return. The parameter is taken by value,
// so the coroutine holds its own copy.
QCoro::Task<RequestOwnerFormData> cannedForm(RequestOwnerFormData data)
{
    co_return data;
}

// The form's data is overridden before the screen is made, so the screen's first load already gets
// the sample. The lambda keeps a copy and can answer again if the provider is read anew.
RequestOwnerScreen* ownerScreen(QWidget* window, RequestOwnerFormData data)
{
    auto* container = new ProviderContainer(nullptr, window);
    container->overrideWith(requestOwnerFormProvider, [data](Ref&) { return cannedForm(data); });
    return new RequestOwnerScreen(*container);
}

// Chooses a row of the picker that opens on top of window.
void chooseRow(QWidget* window, int row, std::function<void()> then)
{
    // The picker may not be open yet when this is called. The cast gives null both for no overlay
    // and for one of another kind, so the wait goes on until the picker is on top.
    whenReady(
        window, [window] { return qobject_cast<OptionPickerSheet*>(OverlayHost::of(window)->topOverlay()) != nullptr; },
        [window, row, then] {
            auto* sheet = qobject_cast<OptionPickerSheet*>(OverlayHost::of(window)->topOverlay());
            // Return acts on the current row, so the row has to be made current before the key is
            // sent.
            sheet->list()->setCurrentIndex(sheet->list()->model()->index(row, 0));
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QCoreApplication::sendEvent(sheet->list(), &enter);
            // The next step runs only once no overlay is open in the window, not just this picker,
            // so that it works on the form with the choice made.
            whenReady(
                window, [window] { return !OverlayHost::of(window)->hasOpenOverlay(); }, then);
        });
}

// A refused application's card above the form, checked with little filled in, and
// the service's word on the library's name.
QWidget* formWithErrorsPage(bool paid)
{
    auto* window = new QWidget;
    // The free page gets the rejected application, the paid page none. The explicit std::optional
    // is needed because nullopt and a bare OwnerRequestData have no common type for the
    // conditional.
    RequestOwnerScreen* screen
        = ownerScreen(window, sampleForm(paid ? std::nullopt : std::optional(application(QStringLiteral("rejected")))));
    const QPointer<RequestOwnerScreen> shown(screen);
    // The form's data comes from a task, so form() is used only after the screen reports that it
    // shows the form. The QPointer covers a screen deleted during the wait.
    whenReady(
        window, [shown] { return shown && shown->isVisible() && shown->shows() == RequestOwnerScreen::Shows::Form; },
        [window, shown, paid] {
            OwnerApplicationForm* form = shown->form();
            form->field(QStringLiteral("libraryName"))->setText(QStringLiteral("Iqbal Reading Room"));
            form->field(QStringLiteral("email"))->setText(QStringLiteral("iqbal@example"));
            form->field(QStringLiteral("bank"))->setText(QStringLiteral("HBL"));
            // The result of checkedRequest is dropped: it is called for the messages it leaves on
            // the fields. The service's messages follow under the service's own names, so
            // library_name here is the field filled above as libraryName.
            const auto check = [form] {
                form->checkedRequest();
                form->showServerErrors(
                    {FieldMessages{QStringLiteral("library_name"),
                                   {QStringLiteral("This name is already registered.")}},
                     FieldMessages{QStringLiteral("library_type"), {QStringLiteral("The library type is invalid.")}}});
            };
            if (!paid) {
                check();
                return;
            }
            // The task of pickPlan ends only when a row is chosen, and chooseRow is what chooses
            // it. It is therefore started and left running, not waited for.
            spawn(form->pickPlan(), QStringLiteral("gallery plan"));
            // Row 1 is Pro, at 15000 PKR for one year. The check is passed on as the last step, so
            // it sees the form with the paid plan chosen.
            chooseRow(window, 1, check);
        });
    return sandWindow(window, screen, QSize(1000, paid ? 2300 : 2000));
}

QWidget* underReviewPage()
{
    auto* window = new QWidget;
    return sandWindow(window, ownerScreen(window, sampleForm(application(QStringLiteral("pending")))),
                      QSize(1000, 420));
}

// The cards are built straight from the data, so this page needs no provider container.
QWidget* statusCardsPage()
{
    auto* canvas = new GalleryCanvas(720);
    canvas->section(QStringLiteral("Owner application card"));
    canvas->add(QStringLiteral("approved"),
                fixedWidth(new OwnerStatusCard(application(QStringLiteral("approved"))), 640));
    canvas->add(QStringLiteral("rejected"),
                fixedWidth(new OwnerStatusCard(application(QStringLiteral("rejected"))), 640));
    // A copy with two optional fields cleared, to show the card without them; the country and the
    // library's name stay.
    OwnerRequestData bare = application(QStringLiteral("pending"));
    bare.libraryCity.reset();
    bare.submittedAt.reset();
    canvas->add(QStringLiteral("pending, no city, no date"), fixedWidth(new OwnerStatusCard(bare), 640));
    return canvas;
}

// formWithErrorsPage takes a flag and a registration takes a function without arguments, hence the
// lambdas; the pages below are passed as they are.
const GalleryRegistration ownerForm{QStringLiteral("reader-owner-form"), [] { return formWithErrorsPage(false); }};
const GalleryRegistration ownerFormPaid{QStringLiteral("reader-owner-form-paid"),
                                        [] { return formWithErrorsPage(true); }};
const GalleryRegistration ownerUnderReview{QStringLiteral("reader-owner-under-review"), underReviewPage};
const GalleryRegistration ownerCards{QStringLiteral("reader-owner-status"), statusCardsPage};

}  // namespace
