/*
 * Shows one book for sale and collects a reader's request to buy it. The screen subscribes to the
 * listing's provider on its first show; each value goes through showValue to the body widget,
 * which is given buildListing to turn a loaded listing into the page. The button on that page
 * opens the request sheet with a copy of the listing. In the sheet, send() checks the form, posts
 * the request through the repository and then either closes the sheet with a toast or puts the
 * failure back on the form. Both classes hold the provider container by reference, so it must
 * outlive them.
 */
#include "views/reader/marketplace/listing_detail_screen.h"

#include "l10n/app_localizations.h"
#include "network/data_exception.h"
#include "providers/shell_state.h"
#include "repository/marketplace_repository.h"
#include "route/auth_flow.h"
#include "route/route_names.h"
#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "toolkit/async.h"
#include "toolkit/navigator.h"
#include "toolkit/overlay_host.h"
#include "toolkit/uncaught_errors.h"
#include "utils/external_links.h"
#include "utils/utils.h"
#include "views/common/service_text.h"
#include "views/reader/marketplace/marketplace_screen.h"
#include "views/common/staff_sheet.h"
#include "widgets/app_label.h"
#include "widgets/badges.h"
#include "widgets/bare_layout.h"
#include "widgets/buttons.h"
#include "widgets/custom_toast.h"
#include "widgets/detail_parts.h"
#include "widgets/headers.h"
#include "widgets/image_loader.h"
#include "widgets/page_scaffolds.h"
#include "widgets/pictures.h"

#include <QApplication>
#include <QBoxLayout>
#include <QPointer>

namespace {

// Shared by the email and phone checks, so that with neither filled in both fields show the same
// words.
QString contactMissingText()
{
    return QStringLiteral("Enter an email address or a phone number.");
}

// Turns a missing text into an empty one; the result can still be empty, so callers that must skip
// blanks test isEmpty() themselves. It lets them treat a missing value and an empty string alike.
QString nonEmpty(const std::optional<QString>& text)
{
    return text.value_or(QString());
}

}  // namespace

// --- RequestToBuySheet

RequestToBuySheet::RequestToBuySheet(ProviderContainer& container, const MarketplaceListing& listing, qint64 listingId,
                                     QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_listingId(listingId),
      m_request(this, [this](bool busy) { setSending(busy); })
{
    setObjectName(QStringLiteral("requestToBuySheet"));
    auto* column = bareColumn(this, 0);
    auto* heading = new AppLabel(QStringLiteral("Request to buy"), displayTextStyle(TypeScale::pageTitle), this);
    heading->setWordWrap(true);
    column->addWidget(heading);
    column->addSpacing(int(4_h));
    m_subtitle = new AppLabel(nonEmpty(listing.title) + QStringLiteral(" · ")
                                  + Utils::formatAmount(listing.price, listing.currency),
                              appTextStyle(TypeScale::bodySmall, {.color = AppColors::muted}), this);
    m_subtitle->setObjectName(QStringLiteral("requestSubtitle"));
    m_subtitle->setWordWrap(true);
    column->addWidget(m_subtitle);
    column->addSpacing(int(18_h));

    // Each check shows the service's word on its field first (the field keeps it as
    // its server error until the next send).
    m_name = new AppTextField({.label = tr2(QStringLiteral("Full Name"), QStringLiteral("پورا نام")),
                               .validator = [](const QString& text) -> std::optional<QString> {
                                   // The name is trimmed before the test, so a name of spaces
                                   // alone is refused, in step with send(), which posts the
                                   // trimmed text.
                                   if (!text.trimmed().isEmpty())
                                       return std::nullopt;
                                   return tr2(QStringLiteral("Please enter your full name."),
                                              QStringLiteral("براہ کرم اپنا پورا نام درج کریں۔"));
                               },
                               .textInputAction = TextInputAction::Next,
                               .textCapitalization = TextCapitalization::Words,
                               .autofillHints = {QStringLiteral("name")},
                               .required = true},
                              this);
    m_name->setObjectName(QStringLiteral("requestName"));
    m_email = new AppTextField({.label = tr2(QStringLiteral("Email Address"), QStringLiteral("ای میل ایڈریس")),
                                .validator = [this](const QString& text) -> std::optional<QString> {
                                    // The check looks at both contact fields, since either one is
                                    // enough. With both blank the shared message shows; with only
                                    // a phone number the blank email passes; but an email that is
                                    // filled in must be well formed even when a phone number is
                                    // given, so "abc" plus a number is still refused.
                                    if (!hasContact())
                                        return contactMissingText();
                                    if (!text.trimmed().isEmpty() && !AuthFlow::isEmail(text))
                                        return tr2(QStringLiteral("Enter a valid email address."),
                                                   QStringLiteral("درست ای میل ایڈریس درج کریں۔"));
                                    return std::nullopt;
                                },
                                .keyboardType = KeyboardType::EmailAddress,
                                .textInputAction = TextInputAction::Next,
                                .autofillHints = {QStringLiteral("email")}},
                               this);
    m_email->setObjectName(QStringLiteral("requestEmail"));
    m_phone = new AppTextField({.label = tr2(QStringLiteral("Phone Number"), QStringLiteral("فون نمبر")),
                                .validator = [this](const QString&) -> std::optional<QString> {
                                    // Only the presence of a contact is checked, not the form of
                                    // the number. An email alone satisfies this field, and
                                    // whatever is typed here is left to the service to accept or
                                    // refuse.
                                    return hasContact() ? std::nullopt : std::optional<QString>(contactMissingText());
                                },
                                .keyboardType = KeyboardType::Phone,
                                .textInputAction = TextInputAction::Next,
                                .autofillHints = {QStringLiteral("tel")}},
                               this);
    m_phone->setObjectName(QStringLiteral("requestPhone"));
    m_message = new AppTextField({.label = QStringLiteral("Message"),
                                  .badge = tr2(QStringLiteral("Optional"), QStringLiteral("اختیاری")),
                                  .hint = QStringLiteral("Anything the library should know"),
                                  .keyboardType = KeyboardType::Multiline,
                                  .textCapitalization = TextCapitalization::Sentences,
                                  .maxLines = 3},
                                 this);
    m_message->setObjectName(QStringLiteral("requestMessage"));
    // The loop order is the order on the sheet. Each field must also join m_form, because send()
    // clears old server errors and validates through the form alone; a field merely added to the
    // column would be posted unchecked.
    for (AppTextField* field : {m_name, m_email, m_phone, m_message}) {
        m_form.add(field);
        column->addWidget(field);
        column->addSpacing(int(14_h));
    }

    m_formError = new AppLabel(QString(), appTextStyle(TypeScale::label, {.color = AppColors::errorText}), this);
    m_formError->setObjectName(QStringLiteral("requestFormError"));
    m_formError->setWordWrap(true);
    m_formError->hide();
    column->addWidget(m_formError);
    column->addSpacing(int(6_h));
    m_send = new AppButton(QString(), AppButtonStyle::Primary, this);
    m_send->setObjectName(QStringLiteral("sendRequest"));
    // send() is a coroutine, so the click only starts it through spawn() and returns to the event
    // loop while the request runs.
    connect(m_send, &QAbstractButton::clicked, this,
            guarded("send request to buy", [this] { spawn(send(), QStringLiteral("send request to buy")); }));
    column->addWidget(m_send);
    // The button was made without a label; this gives it the idle one. It has to follow the
    // creation of m_send, which setSending() writes to, as does the busy callback handed to
    // m_request.
    setSending(false);

    // The account's details, once, as the sheet opens.
    if (const std::optional<User> user = container.read(currentUserProvider)) {
        // The account is read and not watched, so a later change to it can't overwrite what the
        // reader has typed. Details the account lacks become empty fields, and the prefilled text
        // goes through the same checks as typed text on send.
        m_name->setText(nonEmpty(user->name));
        m_email->setText(nonEmpty(user->email));
        m_phone->setText(nonEmpty(user->phone));
    }
    // Focus given to the sheet as a whole lands in the first field.
    setFocusProxy(m_name);
}

// The listing is taken by value because a coroutine's reference parameters can dangle once it
// suspends. The container is still a reference and has to live as long as the sheet.
QCoro::Task<void> RequestToBuySheet::show(QWidget* context, ProviderContainer& container, MarketplaceListing listing,
                                          qint64 listingId)
{
    // The sheet is built without a parent and its ownership moves into showStaffSheet(), so it
    // must not be used here after that call.
    auto sheet = std::make_unique<RequestToBuySheet>(container, listing, listingId);
    co_await showStaffSheet(context, std::move(sheet));
}

// Spaces don't count as a contact. Both contact validators ask this, so the fields must exist
// before the form is first validated.
bool RequestToBuySheet::hasContact() const
{
    return !m_email->text().trimmed().isEmpty() || !m_phone->text().trimmed().isEmpty();
}

// isHidden() tells whether the label itself was hidden, whereas isVisible() would also be false
// while the sheet around it is not on screen. The error can thus be read at any time.
std::optional<QString> RequestToBuySheet::formError() const
{
    return m_formError->isHidden() ? std::nullopt : std::optional<QString>(m_formError->text());
}

// No error both empties and hides the label, so formError() can rely on its hidden state. The
// reading direction is set after the text, since messages may come in different scripts.
void RequestToBuySheet::setFormError(const std::optional<QString>& error)
{
    m_formError->setText(error.value_or(QString()));
    readInOwnDirection(m_formError);
    m_formError->setVisible(error.has_value());
}

// Flag, button and label change together here, so they can't disagree. m_request calls this with
// its busy state; send() relies on the flag to refuse a second run.
void RequestToBuySheet::setSending(bool sending)
{
    m_sending = sending;
    m_send->setEnabled(!sending);
    m_send->setLabel(sending ? QStringLiteral("Sending…") : QStringLiteral("Send request"));
}

// Ends in one of four ways: ignored while a request runs, stopped by the form's own checks, failed
// with the error shown and the sheet left open for another try, or accepted with a toast and the
// sheet closed.
QCoro::Task<void> RequestToBuySheet::send()
{
    // The disabled button stops clicks, but send() is public and can be called directly, so the
    // flag is tested as well.
    if (m_sending)
        co_return;
    // Only a widget inside this sheet loses the focus; focus held elsewhere in the window is left
    // alone.
    if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
        focused->clearFocus();
    // This must come before validate(): a field shows its server error ahead of its own check, so
    // an email refused last time would still fail after the reader corrected it.
    m_form.clearServerErrors();
    setFormError(std::nullopt);
    if (!m_form.validate())
        co_return;

    // The values are trimmed just as the checks saw them. Blank contact or message fields are
    // posted as empty strings, not left out.
    PurchaseRequest request{.fullName = m_name->text().trimmed(),
                            .email = m_email->text().trimmed(),
                            .phone = m_phone->text().trimmed(),
                            .message = m_message->text().trimmed()};
    const auto repository = m_container.read(marketplaceRepository);
    std::optional<QString> answer;
    try {
        // The answer is optional on two levels of meaning: no value means there is nothing to
        // report, while an empty string is a success without words from the service. The two are
        // told apart below.
        answer = co_await m_request.run(repository->apiRequestToBuy(m_listingId, std::move(request)));
    } catch (const DataException& failure) {
        // Handed back only while the sheet is open.
        const QList<QPair<AppTextField*, QString>> fields{{m_name, QStringLiteral("full_name")},
                                                          {m_email, QStringLiteral("email")},
                                                          {m_phone, QStringLiteral("phone")},
                                                          {m_message, QStringLiteral("message")}};
        // Records whether the failure found a place on one of the four fields; if not, it has to
        // be shown above the button or the reader would see nothing.
        bool named = false;
        for (const auto& [field, name] : fields) {
            // The loop doesn't stop at the first match. A failure that names email and phone marks
            // both, and a field it doesn't name gets an empty optional, which leaves it without a
            // server error.
            const std::optional<QString> message = failure.fieldError(name);
            field->setServerError(message);
            named = named || message.has_value();
        }
        // Run for its effect and not its result: validating again makes the fields display the
        // server errors just stored.
        m_form.validate();
        // A failure about something other than these four fields also leaves named false, so its
        // general text appears in the form line.
        if (!named)
            setFormError(failure.toString());
        co_return;
    }
    // A sheet closed while its request ran says nothing.
    if (!answer || !isVisible())
        co_return;
    // An empty answer gets a standard sentence, so the toast is never blank.
    const QString message = answer->isEmpty() ? QStringLiteral("Your request has been sent to the library.") : *answer;
    // The toast outlives the sheet: both belong to the window's overlay host.
    CustomToast::showSnack(this, message);
    // Closing comes last because the toast call before it still needs this widget to find its
    // window, and nothing of the sheet is used afterwards.
    if (OverlayHost* host = OverlayHost::find(this))
        host->close(this);
}

// --- ListingDetailScreen

ListingDetailScreen::ListingDetailScreen(ProviderContainer& container, qint64 listingId, QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_listingId(listingId)
{
    // Builds only the frame: the header and a body without a value. The listing is first asked for
    // in showEvent().
    setObjectName(QStringLiteral("listingDetailScreen"));
    auto* page = bareColumn(this, 0);
    auto* header = new SubPageHeader(QStringLiteral("Book for sale"));
    header->takeBackKeysOf(this);
    page->addWidget(header);
    // Retry doesn't load anything directly. It invalidates the provider for this listing id, and
    // the subscription made in showEvent() brings the new state to showValue().
    m_body
        = new AsyncDetailBody({.icon = AppIcon::MenuBook,
                               .errorTitle = QStringLiteral("Couldn’t load this listing."),
                               .notFoundTitle = QStringLiteral("This book is no longer for sale."),
                               .onRetry = [this] { m_container.invalidate(marketplaceListingProvider(m_listingId)); }},
                              this);
    m_body->setObjectName(QStringLiteral("listingBody"));
    page->addWidget(m_body, 1);
}

void ListingDetailScreen::showEvent(QShowEvent* event)
{
    runGuarded("ListingDetailScreen::showEvent", [&] {
        // The base handler runs on every show, the subscription below on the first one only; Qt
        // sends a show event again when a page is uncovered or its window restored.
        QWidget::showEvent(event);
        // The listing is asked for once the page shows; it is dropped with the page.
        if (m_watching)
            return;
        // Set before subscribing, so a show event arriving during the calls below can't subscribe
        // a second time.
        m_watching = true;
        // The subscription is a member, which ties its life to the screen that its callback
        // captures.
        m_listing = m_container.watch(marketplaceListingProvider(m_listingId), this,
                                      [this](const AsyncValue<MarketplaceListing>& value) { showValue(value); });
        // The callback reports changes, so the present state is shown by hand. Reading after
        // subscribing means a change between the two steps isn't missed.
        showValue(m_container.read(marketplaceListingProvider(m_listingId)));
    });
}

// The builder is passed along with the value instead of being called here, because only a loaded
// value has a listing to build from.
void ListingDetailScreen::showValue(const AsyncValue<MarketplaceListing>& value)
{
    m_body->setValue(value, [this](const MarketplaceListing& listing) { return buildListing(listing); });
}

// Looked up by object name on each call and not kept in a member, since the content is built anew
// from values and a stored pointer could outlive its button. The name has to match the one set in
// buildListing().
AppButton* ListingDetailScreen::requestButton() const
{
    return m_body->content() ? m_body->content()->findChild<AppButton*>(QStringLiteral("requestToBuy")) : nullptr;
}

// Makes a fresh widget tree on each call and returns it without a parent, so the receiver has to
// take it over. The actions connected here run long after the call and therefore copy what they
// need from the listing instead of keeping the reference.
QWidget* ListingDetailScreen::buildListing(const MarketplaceListing& listing)
{
    auto* scrolling = new ScrollingPage;
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(int(20_w), int(8_h), int(20_w), int(28_h));
    column->setSpacing(int(16_h));

    auto* head = new QHBoxLayout;
    head->setSpacing(int(16_w));
    head->addWidget(new BookCover(m_container.read(imageLoaderProvider), listing.asBook(), 104, 148, content), 0,
                    Qt::AlignTop);
    auto* facts = new QVBoxLayout;
    facts->setSpacing(int(6_h));
    auto* title = new AppLabel(
        nonEmpty(listing.title),
        appTextStyle(TypeScale::detailTitle, {.color = AppColors::ink, .fontWeight = QFont::Bold}), content);
    title->setObjectName(QStringLiteral("listingTitle"));
    title->setWordWrap(true);
    readInOwnDirection(title);
    facts->addWidget(title);
    // A listing without authors gets no line at all, rather than a lone "by ".
    if (!listing.authors.isEmpty()) {
        auto* authors = new AppLabel(QStringLiteral("by ") + listing.authors.join(QStringLiteral(", ")),
                                     appTextStyle(TypeScale::body, {.color = AppColors::muted}), content);
        authors->setObjectName(QStringLiteral("listingAuthors"));
        authors->setWordWrap(true);
        readInOwnDirection(authors);
        facts->addWidget(authors);
    }
    auto* price = new AppLabel(
        Utils::formatAmount(listing.price, listing.currency),
        appTextStyle(TypeScale::heading, {.color = AppColors::primary, .fontWeight = QFont::Bold}), content);
    price->setObjectName(QStringLiteral("listingPrice"));
    readInOwnDirection(price);
    facts->addWidget(price);
    auto* badges = new QHBoxLayout;
    badges->setSpacing(int(6_w));
    badges->addWidget(new PillBadge(QStringLiteral("For sale"), PillTone::Dark, content));
    // A missing and an empty condition both leave the badge out; the "For sale" badge is there
    // regardless.
    if (const QString condition = nonEmpty(listing.condition); !condition.isEmpty())
        badges->addWidget(new PillBadge(QStringLiteral("Condition: ") + condition, PillTone::Sage, content));
    badges->addStretch(1);
    facts->addLayout(badges);
    // Takes up the spare height, so the facts stay at the top beside a taller cover.
    facts->addStretch(1);
    head->addLayout(facts, 1);
    column->addLayout(head);

    auto* request = new AppButton(QStringLiteral("Request to buy"), AppButtonStyle::Primary,
                                  AppButtonOptions{.trailingIcon = AppIcon::ArrowForward}, content);
    request->setObjectName(QStringLiteral("requestToBuy"));
    // With a listing that carries no id on a page opened for 42, the request goes to 42.
    const qint64 id = listing.id.value_or(m_listingId);
    // The listing and id are captured by value, because the reference passed to buildListing()
    // need not last until the click.
    connect(request, &QAbstractButton::clicked, this, guarded("request to buy", [this, listing, id] {
                spawn(RequestToBuySheet::show(this, m_container, listing, id), QStringLiteral("request to buy"));
            }));
    column->addWidget(request);
    column->addWidget(new MarketplaceHowItWorks(content));

    if (const QString copy = nonEmpty(listing.description); !copy.isEmpty())
        column->addWidget(serviceTextSection(QStringLiteral("About this copy"), copy));

    // Copied into the phone and email actions below, so they still have it when a row is tapped
    // later.
    const auto links = m_container.read(externalLinksProvider);
    // Stays an empty function when the listing names no library id, and the library row is then
    // given no action. The id alone decides this, not the library's name.
    std::function<void()> openLibrary;
    if (const std::optional<qint64> libraryId = listing.libraryId) {
        openLibrary = [this, libraryId] {
            // The navigator is looked up at the tap and not while building, when the page may not
            // yet be in its final place in the widget tree.
            if (Navigator* navigator = Navigator::of(this))
                navigator->pushNamed(RouteNames::libraryDetail, QVariant::fromValue(*libraryId));
        };
    }
    const QString phone = nonEmpty(listing.contactPhone);
    const QString email = nonEmpty(listing.contactEmail);
    // The location wins and the city fills in for it. A location that is missing or "" gives the
    // city; the dereference is reached only when the text is non-empty, so the optional then holds
    // a value.
    const QString where
        = nonEmpty(listing.libraryLocation).isEmpty() ? nonEmpty(listing.city) : *listing.libraryLocation;
    column->addWidget(
        detailRowsSection(QStringLiteral("Sold by"),
                          {new DetailRow(QStringLiteral("Library"), listing.libraryName, openLibrary),
                           new DetailRow(QStringLiteral("Where"), where),
                           new DetailRow(tr2(QStringLiteral("Phone Number"), QStringLiteral("فون نمبر")), phone,
                                         [this, links, phone] { links->call(this, phone); }),
                           new DetailRow(tr2(QStringLiteral("Email Address"), QStringLiteral("ای میل ایڈریس")), email,
                                         [this, links, email] { links->email(this, email); })}));
    // A missing year stays missing instead of turning into "0". QString::number() adds no group
    // separators, so 1998 reads "1998".
    const std::optional<QString> year
        = listing.publicationYear ? std::optional<QString>(QString::number(*listing.publicationYear)) : std::nullopt;
    column->addWidget(detailRowsSection(QStringLiteral("Details"),
                                        {new DetailRow(QStringLiteral("ISBN"), listing.isbn),
                                         new DetailRow(QStringLiteral("Publisher"), listing.publisher),
                                         new DetailRow(QStringLiteral("Published"), year),
                                         new DetailRow(QStringLiteral("Edition"), listing.edition),
                                         new DetailRow(QStringLiteral("Language"), listing.language),
                                         new DetailRow(QStringLiteral("Category"), listing.category),
                                         new DetailRow(QStringLiteral("Call number"), listing.callNumber)}));
    // This text is about the book as a work; the section higher up used the description of the
    // copy on sale. Each appears only when it has text.
    if (const QString about = nonEmpty(listing.bookDescription); !about.isEmpty())
        column->addWidget(serviceTextSection(QStringLiteral("About this book"), about));
    column->addStretch(1);

    // The content is complete before it is wrapped and handed to the scrolling page, which is what
    // the caller receives.
    scrolling->setContent(readableColumn(content));
    return scrolling;
}
