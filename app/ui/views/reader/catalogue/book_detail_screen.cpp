/*
 * Shows one book with its facts, a wishlist button and the libraries that hold it.
 * BookDetailScreen watches the book's provider from its first show and, through showValue(),
 * builds a BookDetailBody for the loaded detail. The body keeps its own wishlist mark, which
 * toggleWishlist() changes after the service has answered and showWishlist() puts on the button. A
 * retry, or a return from signing in, invalidates the provider, and the new value comes back
 * through the same watch. A holding's row leads on to its library's page.
 */
#include "views/reader/catalogue/book_detail_screen.h"

#include "network/data_exception.h"
#include "providers/discovery_state.h"
#include "providers/shell_state.h"
#include "repository/member_actions_repository.h"
#include "route/route_names.h"
#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "toolkit/async.h"
#include "toolkit/navigator.h"
#include "toolkit/uncaught_errors.h"
#include "utils/utils.h"
#include "views/reader/catalogue/book_availability.h"
#include "views/common/service_text.h"
#include "widgets/app_label.h"
#include "widgets/badges.h"
#include "widgets/bare_layout.h"
#include "widgets/buttons.h"
#include "widgets/custom_toast.h"
#include "widgets/detail_parts.h"
#include "widgets/headers.h"
#include "widgets/icon_view.h"
#include "widgets/image_loader.h"
#include "widgets/notes.h"
#include "widgets/page_scaffolds.h"
#include "widgets/pictures.h"
#include "widgets/screen_task.h"
#include "widgets/sign_in_gate.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

namespace {

// Turns an absent text into an empty one, so that callers need a single isEmpty() test.
QString nonEmpty(const std::optional<QString>& text)
{
    return text.value_or(QString());
}

// Writes plain digits without grouping, so a year stays "1998". An absent number stays absent
// rather than becoming 0.
std::optional<QString> numberText(const std::optional<qint64>& number)
{
    return number ? std::optional<QString>(QString::number(*number)) : std::nullopt;
}

// A line of service or English-only text, read in its own direction.
AppLabel* textLine(const QString& objectName, const QString& text, const TextStyle& style, QWidget* parent)
{
    auto* label = new AppLabel(text, style, parent);
    label->setObjectName(objectName);
    label->setWordWrap(true);
    // Works from the label's text, so it comes after the label has been given one.
    readInOwnDirection(label);
    return label;
}

// "★ 4.0 · 12 ratings"; none without an average or without ratings.
std::optional<QString> ratingText(const BookDetail& detail)
{
    // An absent count is treated as no ratings. The average is rounded to one decimal, so 3.96
    // with 12 ratings reads "★ 4.0 · 12 ratings".
    const qint64 count = detail.ratingsCount.value_or(0);
    if (!detail.averageRating || count <= 0)
        return std::nullopt;
    const QString rating = QString::number(*detail.averageRating, 'f', 1);
    return count == 1 ? QStringLiteral("★ %1 · 1 rating").arg(rating)
                      : QStringLiteral("★ %1 · %2 ratings").arg(rating, Utils::formatCount(count));
}

// The city and the country, those that are not empty, joined by " · ".
QString placeOf(const BookHolding& holding)
{
    QStringList parts{nonEmpty(holding.city), nonEmpty(holding.country)};
    // Dropping empty parts before joining keeps the separator away when one is missing: a city
    // without a country gives the city alone.
    parts.removeAll(QString());
    return parts.join(QStringLiteral(" · "));
}

// Shared by placeText() and paintEvent(): the first keeps the text clear of the icons that the
// second draws, so both have to use the same measures.
constexpr qreal rowPadding = 10;
constexpr qreal holdingIcon = 22;
constexpr qreal holdingChevron = 20;

}  // namespace

// --- BookHoldingRow

BookHoldingRow::BookHoldingRow(const BookHolding& holding, QWidget* parent)
    : KitInteraction<QAbstractButton>(parent),
      m_holding(holding)
{
    setObjectName(QStringLiteral("bookHolding"));
    // The row carries all its texts as one label, built from m_holding, which is set before this
    // body runs.
    setLabelText(summary());
    auto* column = new QVBoxLayout(this);
    // placeText() sets margins on layout(), so the column has to be installed first.
    placeText();
    column->setSpacing(int(2_h));
    column->addWidget(
        textLine(QStringLiteral("holdingName"), nonEmpty(holding.libraryName),
                 appTextStyle(TypeScale::rowTitle, {.color = AppColors::ink, .fontWeight = QFont::DemiBold}), this));
    if (const QString place = placeOf(holding); !place.isEmpty())
        column->addWidget(textLine(QStringLiteral("holdingPlace"), place,
                                   appTextStyle(TypeScale::note, {.color = AppColors::muted}), this));
    const BookAvailability availability = BookAvailability::of(holding.availableCopies, holding.copiesTotal);
    auto* copies = new AppLabel(availability.text,
                                appTextStyle(TypeScale::note,
                                             {.color = availability.onLoan ? AppColors::hint : AppColors::primary,
                                              .fontWeight = QFont::Medium}),
                                this);
    copies->setObjectName(QStringLiteral("holdingCopies"));
    column->addWidget(copies);
    // Lets presses and hovering over the labels reach the row, which is the button. It has to
    // follow the last label added, as later children would not be covered.
    for (QWidget* child : findChildren<QWidget*>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A holding without a library has no page to open.
    setEnabled(holding.libraryId.has_value());
}

// The text clears the icon at the start and the chevron at the end. A layout's margins
// stay put when the direction changes, so they are set for each direction.
void BookHoldingRow::placeText()
{
    // The start margin is 10 + 22 + 12 = 44 and the end margin 10 + 20 + 8 = 38. Left to right
    // that is 44 on the left and 38 on the right; right to left the two change sides.
    const int start = int(rowPadding + holdingIcon + 12);
    const int end = int(rowPadding + holdingChevron + 8);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    layout()->setContentsMargins(rtl ? end : start, int(rowPadding), rtl ? start : end, int(rowPadding));
}

// A row can be built before it inherits the page's direction, so the margins are set again when
// the direction changes.
void BookHoldingRow::changeEvent(QEvent* event)
{
    KitInteraction<QAbstractButton>::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange)
        placeText();
}

// Gives name, place and copies in the order the labels show them, leaving out empty ones, as in
// "City Library, Lahore, 1 of 3 copies available".
QString BookHoldingRow::summary() const
{
    QStringList parts{nonEmpty(m_holding.libraryName), placeOf(m_holding),
                      BookAvailability::of(m_holding.availableCopies, m_holding.copiesTotal).text};
    parts.removeAll(QString());
    return parts.join(QStringLiteral(", "));
}

void BookHoldingRow::paintEvent(QPaintEvent*)
{
    runGuarded("BookHoldingRow::paintEvent", [&] {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (const qreal tint = stateLayerOpacity(); tint > 0) {
            QPainterPath shape;
            shape.addRoundedRect(QRectF(rect()), 10_r, 10_r);
            painter.fillPath(shape, withOpacity(AppColors::primary, tint));
        }
        const Qt::LayoutDirection direction = layoutDirection();
        // Mirrors a left-to-right rectangle within the row: in a row 300 wide the chevron at 270
        // moves to 10.
        const auto place = [&](const QRectF& logical) {
            return QRectF(QStyle::visualRect(direction, rect(), logical.toAlignedRect()));
        };
        paintIcon(painter, place(QRectF(rowPadding, rowPadding, holdingIcon, holdingIcon)), AppIcon::LocalLibrary,
                  holdingIcon, AppColors::primary, direction);
        // The constructor disables a row without a library, so the chevron shows only where a
        // click leads somewhere.
        if (isEnabled()) {
            paintIcon(painter,
                      place(QRectF(width() - rowPadding - holdingChevron, (height() - holdingChevron) / 2,
                                   holdingChevron, holdingChevron)),
                      AppIcon::ChevronRight, holdingChevron, AppColors::hint, direction);
        }
    });
}

// --- BookDetailBody

BookDetailBody::BookDetailBody(ProviderContainer& container, const BookDetail& detail, QWidget* page, QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_detail(detail),
      m_page(page),
      m_wishlisted(detail.wishlisted)
{
    setObjectName(QStringLiteral("bookDetailBody"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(int(20_w), int(8_h), int(20_w), int(28_h));
    column->setSpacing(int(16_h));

    auto* head = new QHBoxLayout;
    head->setSpacing(int(16_w));
    head->addWidget(new BookCover(container.read(imageLoaderProvider), detail.asBook(), 104, 148, this), 0,
                    Qt::AlignTop);
    auto* facts = new QVBoxLayout;
    facts->setSpacing(int(6_h));
    facts->addWidget(
        textLine(QStringLiteral("bookTitle"), nonEmpty(detail.title),
                 appTextStyle(TypeScale::detailTitle, {.color = AppColors::ink, .fontWeight = QFont::Bold}), this));
    if (!detail.authors.isEmpty()) {
        facts->addWidget(textLine(QStringLiteral("bookAuthors"),
                                  QStringLiteral("by ") + detail.authors.join(QStringLiteral(", ")),
                                  appTextStyle(TypeScale::body, {.color = AppColors::muted}), this));
    }
    if (const std::optional<QString> rating = ratingText(detail)) {
        facts->addWidget(textLine(
            QStringLiteral("bookRating"), *rating,
            appTextStyle(TypeScale::body, {.color = AppColors::warning, .fontWeight = QFont::DemiBold}), this));
    }
    auto* badges = new QHBoxLayout;
    badges->setSpacing(int(6_w));
    // The badge needs a known number of libraries; an absent one shows no badge at all.
    if (detail.librariesCount) {
        const qint64 count = *detail.librariesCount;
        auto* libraries = new PillBadge(count == 1 ? QStringLiteral("In 1 library")
                                                   : QStringLiteral("In %1 libraries").arg(Utils::formatCount(count)),
                                        PillTone::Sage, {.icon = AppIcon::LocalLibrary}, this);
        libraries->setObjectName(QStringLiteral("bookLibraries"));
        // This badge is English in every language. The availability badge below is translated and
        // so keeps the page's direction.
        libraries->setLayoutDirection(Qt::LeftToRight);
        badges->addWidget(libraries);
    }
    // Without a known, positive total there is nothing to say about copies. A known total with an
    // absent number of free copies counts as none free: a total of 3 gives "On loan · 3 copies".
    if (const qint64 total = detail.copiesTotal.value_or(0); total > 0) {
        const BookAvailability availability = BookAvailability::of(detail.availableCopies.value_or(0), total);
        auto* copies = new PillBadge(availability.text, availability.onLoan ? PillTone::Outline : PillTone::Sage, this);
        copies->setObjectName(QStringLiteral("bookAvailability"));
        badges->addWidget(copies);
    }
    badges->addStretch(1);
    facts->addSpacing(int(4_h));
    facts->addLayout(badges);
    facts->addStretch(1);
    head->addLayout(facts, 1);
    column->addLayout(head);

    m_wishlist = new AppButton(QString(), AppButtonStyle::Sage, this);
    m_wishlist->setObjectName(QStringLiteral("wishlistButton"));
    connect(m_wishlist, &QAbstractButton::clicked, this,
            guarded("wishlist", [this] { spawn(toggleWishlist(), QStringLiteral("wishlist")); }));
    column->addWidget(m_wishlist);
    // The button was made without a label; this gives it its first text, style and icon.
    showWishlist();

    column->addWidget(detailRowsSection(QStringLiteral("Details"),
                                        {new DetailRow(QStringLiteral("Publisher"), detail.publisher),
                                         new DetailRow(QStringLiteral("Published"), numberText(detail.publicationYear)),
                                         new DetailRow(QStringLiteral("Edition"), detail.edition),
                                         new DetailRow(QStringLiteral("ISBN"), detail.isbn),
                                         new DetailRow(QStringLiteral("Language"), detail.language),
                                         new DetailRow(QStringLiteral("Original language"), detail.originalLanguage),
                                         new DetailRow(QStringLiteral("Format"), detail.materialType),
                                         new DetailRow(QStringLiteral("Category"), detail.category),
                                         new DetailRow(QStringLiteral("Classification"), detail.classification),
                                         new DetailRow(QStringLiteral("Pages"), numberText(detail.pageCount))}));
    if (const QString about = nonEmpty(detail.description); !about.isEmpty())
        column->addWidget(serviceTextSection(QStringLiteral("About this book"), about));
    if (!detail.holdings.isEmpty()) {
        auto* rows = new QWidget;
        auto* list = bareColumn(rows, int(2_h));
        for (const BookHolding& holding : detail.holdings) {
            auto* row = new BookHoldingRow(holding, rows);
            // The id is captured by value because a click comes long after the loop, when the
            // holding it was read from may be gone.
            connect(row, &QAbstractButton::clicked, this, guarded("holding", [this, id = holding.libraryId] {
                        // Looked up at the click, since the body is not yet in any stack while it
                        // is being built.
                        Navigator* navigator = Navigator::of(this);
                        if (id && navigator)
                            navigator->pushNamed(RouteNames::libraryDetail, QVariant::fromValue(*id));
                    }));
            list->addWidget(row);
        }
        auto* holdings = new DetailSection(QStringLiteral("Libraries that have this book"), rows);
        holdings->setObjectName(QStringLiteral("bookHoldings"));
        column->addWidget(holdings);
    }
    auto* note = new InfoNote(
        QStringLiteral("Borrow it at a library where you are a member. Library staff issue the copy at the desk."),
        {.icon = AppIcon::InfoOutline}, this);
    note->setObjectName(QStringLiteral("borrowNote"));
    note->setLayoutDirection(Qt::LeftToRight);
    column->addWidget(note);
    column->addStretch(1);
}

// Derives the button's whole look from m_wishlisted and m_busy, so it has to be called after a
// change to either.
void BookDetailBody::showWishlist()
{
    m_wishlist->setLabel(m_wishlisted ? QStringLiteral("Remove from wishlist") : QStringLiteral("Add to wishlist"));
    m_wishlist->setButtonStyle(m_wishlisted ? AppButtonStyle::Outline : AppButtonStyle::Sage);
    m_wishlist->setIcon(m_wishlisted ? AppIcon::Check : AppIcon::MenuBook);
    m_wishlist->setEnabled(!m_busy);
}

// Asks the service to add or remove the book and changes the mark once it has answered. A book
// without an id, or a request still running, makes the press do nothing. A reader who is not
// signed in is taken to sign in first; the press is not carried out afterwards and has to be
// repeated.
QCoro::Task<void> BookDetailBody::toggleWishlist()
{
    if (!m_detail.id || m_busy)
        co_return;
    // The id and the container are taken out of the body before any wait, so they can be used
    // after the body has been replaced.
    const QString id = *m_detail.id;
    ProviderContainer& container = m_container;
    const QPointer<BookDetailBody> self(this);
    if (!container.read(currentUserProvider)) {
        // Signed in and back: the page loads again with that reader's wishlist mark.
        const QPointer<QWidget> page = m_page;
        co_await SignInGate::signIn(this);
        // The page is checked rather than the body, because the page is what shows the reloaded
        // book.
        if (page && ScreenTask::isOpen(page))
            container.invalidate(bookDetailProvider(id));
        co_return;
    }

    // Remembers which request is sent, so the new mark follows from that and not from what
    // m_wishlisted holds after the wait.
    const bool wasOn = m_wishlisted;
    // Set before the wait, which both disables the button and turns away a second call.
    m_busy = true;
    showWishlist();
    const auto repository = container.read(memberActionsRepository);
    // The outcome is gathered here first, so that the button is released in one place whether the
    // request succeeded, failed or threw something else.
    std::optional<QString> message;
    std::optional<QString> failure;
    std::exception_ptr unexpected;
    try {
        message = co_await (wasOn ? repository->apiRemoveFromWishlist(id) : repository->apiAddToWishlist(id));
    } catch (const DataException& error) {
        failure = error.toString();
    } catch (...) {
        unexpected = std::current_exception();
    }
    if (self && ScreenTask::isOpen(this)) {
        m_busy = false;
        // An answer counts as success even when its text is empty, so the optional is tested and
        // not the text. After a failure the mark stays as it was.
        if (message)
            m_wishlisted = !wasOn;
        showWishlist();
        if (message) {
            // With an empty message the fallback follows the new mark: a book that was off the
            // list is now on it and reads "Added to your wishlist."
            const QString shown = !message->isEmpty() ? *message
                : m_wishlisted                        ? QStringLiteral("Added to your wishlist.")
                                                      : QStringLiteral("Removed from your wishlist.");
            CustomToast::showSnack(this, shown);
        } else if (failure) {
            CustomToast::showSnack(this, *failure, true);
        }
    }
    // Passed on only after the button is usable again, and also when the body is gone, so that an
    // unexpected error is not lost.
    if (unexpected)
        std::rethrow_exception(unexpected);
}

// --- BookDetailScreen

BookDetailScreen::BookDetailScreen(ProviderContainer& container, const QString& bookId, QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_bookId(bookId)
{
    setObjectName(QStringLiteral("bookDetailScreen"));
    auto* page = bareColumn(this, 0);
    auto* header = new SubPageHeader(QStringLiteral("Book details"));
    header->takeBackKeysOf(this);
    page->addWidget(header);
    const QString failed = QStringLiteral("Couldn’t load this book.");
    // The retry only invalidates the provider; the watch set up in showEvent() brings the new
    // value to the page.
    m_body = new AsyncDetailBody({.icon = AppIcon::MenuBook,
                                  .errorTitle = failed,
                                  .notFoundTitle = failed,
                                  .onRetry = [this] { m_container.invalidate(bookDetailProvider(m_bookId)); }},
                                 this);
    m_body->setObjectName(QStringLiteral("bookBody"));
    page->addWidget(m_body, 1);
}

void BookDetailScreen::showEvent(QShowEvent* event)
{
    runGuarded("BookDetailScreen::showEvent", [&] {
        QWidget::showEvent(event);
        // The title is asked for once the page shows; it is dropped with the page.
        if (m_watching)
            return;
        // Set before watching begins, so that showing the page again does not add a second watch.
        m_watching = true;
        m_detail = m_container.watch(bookDetailProvider(m_bookId), this,
                                     [this](const AsyncValue<BookDetail>& value) { showValue(value); });
        // Shows the state the provider has at this moment, without waiting for the next change to
        // call the watcher.
        showValue(m_container.read(bookDetailProvider(m_bookId)));
    });
}

// The content is the scrolling page, with the body somewhere below it, hence the search. It is
// null as long as there is no content.
BookDetailBody* BookDetailScreen::detailBody() const
{
    return m_body->content() ? m_body->content()->findChild<BookDetailBody*>() : nullptr;
}

// The builder makes a new body from the detail it is given, so the wishlist mark starts again from
// the service's value. It passes this screen as the page, which stays while bodies come and go.
void BookDetailScreen::showValue(const AsyncValue<BookDetail>& value)
{
    m_body->setValue(value, [this](const BookDetail& detail) -> QWidget* {
        auto* scrolling = new ScrollingPage;
        scrolling->setContent(readableColumn(new BookDetailBody(m_container, detail, this)));
        return scrolling;
    });
}
