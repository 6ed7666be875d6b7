/*
 * show() puts the sheet into the overlay host and waits until it closes. The constructor builds
 * the whole content from its copy of the loan: texts, status rows, and buttons that depend on
 * whether the book is still out. The action button starts run(), which calls the repository;
 * success closes the sheet with true, which show() hands to its caller, and failure keeps it open
 * with an error text. viewBook() closes it without a result and opens the book's page. Since
 * closing may end the sheet, code that goes on afterwards works from local copies.
 */
#include "views/reader/my_books/loan_detail_sheet.h"

#include "l10n/app_localizations.h"
#include "network/data_exception.h"
#include "repository/member_actions_repository.h"
#include "route/route_names.h"
#include "theme/app_colors.h"
#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "toolkit/async.h"
#include "toolkit/navigator.h"
#include "toolkit/overlay_host.h"
#include "toolkit/uncaught_errors.h"
#include "utils/utils.h"
#include "views/common/reader_page.h"
#include "views/reader/my_books/loan_card.h"
#include "widgets/app_label.h"
#include "widgets/badges.h"
#include "widgets/bare_layout.h"
#include "widgets/buttons.h"
#include "widgets/detail_parts.h"
#include "widgets/notes.h"
#include "widgets/page_scaffolds.h"
#include "widgets/paint_util.h"
#include "widgets/plain_snack_bar.h"

#include <QBoxLayout>
#include <QPainter>
#include <QScrollArea>

namespace {

constexpr qreal sheetRadius = 24_r;
// Room above the scroll area where paintEvent draws the drag handle. sizeHint adds the same amount
// to the height of the content, so both uses must change together.
constexpr qreal handleRoom = 20;

QString text(const std::optional<QString>& value)
{
    return value.value_or(QString());
}

struct StatusLook
{
    QString text;
    PillTone tone;
};

// A loan due soon has no pill of its own and falls through to "On loan", as does any status not
// named here.
StatusLook statusLook(const Loan& loan)
{
    const QString status = loan.status();
    if (status == QLatin1String("return_requested"))
        return {QStringLiteral("Return requested"), PillTone::Sage};
    if (status == QLatin1String("overdue"))
        return {QStringLiteral("Overdue"), PillTone::Amber};
    if (status == QLatin1String("returned"))
        return {QStringLiteral("Returned"), PillTone::Outline};
    return {QStringLiteral("On loan"), PillTone::Dark};
}

// A loan still out: the one kind the sheet offers an action for.
bool isOut(const Loan& loan)
{
    // A requested return does not matter here: such a loan is still out until it is returned, and
    // its action becomes the cancelling of the request.
    return !loan.isReturned() && !loan.isWishlist;
}

}  // namespace

// The container is held by reference and must outlive the sheet. The loan and the scroll area are
// set in the initialiser list because buildContent() and the lines below use them.
LoanDetailSheet::LoanDetailSheet(ProviderContainer& container, const Loan& loan, Navigator* navigator, QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_loan(loan),
      m_navigator(navigator),
      m_scroll(new QScrollArea(this))
{
    setObjectName(QStringLiteral("loanDetailSheet"));
    // sizeHint() reads this limit back as the sheet's own width.
    setMaximumWidth(readableColumnWidth);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, int(handleRoom), 0, 0);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(true);
    // Cream under the scrolling content too.
    QWidget* content = buildContent();
    for (QWidget* surface : {static_cast<QWidget*>(m_scroll->viewport()), content}) {
        QPalette cream = surface->palette();
        cream.setColor(QPalette::Window, AppColors::cream);
        surface->setPalette(cream);
        surface->setAutoFillBackground(true);
    }
    // The scroll area takes ownership of the content, which must already have its layout at this
    // point; buildContent() has set it.
    m_scroll->setWidget(content);
    layout->addWidget(m_scroll);
}

QWidget* LoanDetailSheet::buildContent()
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(int(20_w), 0, int(20_w), int(24_h));
    column->setSpacing(int(10_h));

    const Book book = m_loan.book.value_or(Book{});
    auto* caption = new AppLabel(
        ownReadingOrder(QStringLiteral("Loan details")),
        appTextStyle(TypeScale::note, {.color = AppColors::muted, .fontWeight = QFont::Medium}), content);
    caption->setObjectName(QStringLiteral("loanSheetCaption"));
    column->addWidget(caption);
    auto* title = new AppLabel(ownReadingOrder(text(book.title)), displayTextStyle(TypeScale::heading), content);
    title->setObjectName(QStringLiteral("loanSheetTitle"));
    title->setWordWrap(true);
    column->addWidget(title);
    if (!text(book.author).isEmpty()) {
        auto* author = new AppLabel(ownReadingOrder(*book.author),
                                    appTextStyle(TypeScale::body, {.color = AppColors::muted}), content);
        author->setObjectName(QStringLiteral("loanSheetAuthor"));
        author->setWordWrap(true);
        column->addWidget(author);
    }
    column->addSpacing(int(4_h));
    column->addWidget(buildStatus());

    QString note;
    // Tested before isOut(), which is also true for a requested return; the other way round, this
    // note would not be reached for such a loan.
    if (m_loan.isReturnRequested())
        note = ownReadingOrder(QStringLiteral("Hand the book in at the library. Staff will confirm the return."));
    else if (isOut(m_loan))
        note = tr2(
            QStringLiteral("To return this book, hand it in at the library desk. Staff will mark it returned."),
            QStringLiteral("یہ کتاب واپس کرنے کے لیے لائبریری کے کاؤنٹر پر جمع کرائیں۔ عملہ اسے واپس شدہ درج کرے گا۔"));
    if (!note.isEmpty()) {
        m_note = new InfoNote(note, {.icon = AppIcon::InfoOutline}, content);
        m_note->setObjectName(QStringLiteral("loanSheetNote"));
        column->addWidget(m_note);
    }

    // Made empty and hidden, so it takes no room until showError() gives it a text.
    m_error = new AppLabel(QString(),
                           appTextStyle(TypeScale::bodySmall, {.color = AppColors::error, .fontWeight = QFont::Medium}),
                           content);
    m_error->setObjectName(QStringLiteral("loanSheetError"));
    m_error->setWordWrap(true);
    m_error->hide();
    column->addWidget(m_error);

    if (isOut(m_loan)) {
        // Fixed when the sheet is built and captured by value, so the button's caption and its
        // action always agree.
        const bool cancels = m_loan.isReturnRequested();
        m_action = new AppButton(
            ownReadingOrder(cancels ? QStringLiteral("Cancel return request") : QStringLiteral("Renew loan")),
            AppButtonStyle::Outline, content);
        m_action->setObjectName(QStringLiteral("loanSheetAction"));
        connect(m_action, &QAbstractButton::clicked, this, guarded("LoanDetailSheet action", [this, cancels] {
                    if (cancels) {
                        // spawn starts the coroutine without waiting for it, so the click returns
                        // at once; the answer is dealt with inside run().
                        spawn(run([](MemberActionsRepository& repository,
                                     QString id) { return repository.apiCancelReturn(std::move(id)); },
                                  QStringLiteral("Return request cancelled. The book is still on loan to you.")),
                              QStringLiteral("LoanDetailSheet cancel return"));
                    } else {
                        spawn(run([](MemberActionsRepository& repository,
                                     QString id) { return repository.apiRenew(std::move(id)); },
                                  QStringLiteral("Loan renewed.")),
                              QStringLiteral("LoanDetailSheet renew"));
                    }
                }));
        column->addWidget(m_action);
    }
    // Offered for any loan whose book has an id, returned or not, since the book page is opened by
    // that id.
    if (!text(book.id).isEmpty()) {
        m_viewBook = new AppButton(ownReadingOrder(QStringLiteral("View book")), AppButtonStyle::Sage,
                                   {.trailingIcon = AppIcon::ArrowForward}, content);
        m_viewBook->setObjectName(QStringLiteral("loanSheetViewBook"));
        connect(m_viewBook, &QAbstractButton::clicked, this,
                guarded("LoanDetailSheet view book", [this] { viewBook(); }));
        column->addWidget(m_viewBook);
    }
    column->addStretch(1);
    return content;
}

QWidget* LoanDetailSheet::buildStatus()
{
    auto* rows = new QWidget;
    auto* column = bareColumn(rows, int(10_h));
    const auto addRow = [&](const QString& label, const QString& value) {
        auto* row = new DetailRow(ownReadingOrder(label), ownReadingOrder(value), {}, rows);
        // The visible label goes through ownReadingOrder, so the plain one is kept as a property
        // for rows() to read.
        row->setProperty("rowLabel", label);
        column->addWidget(row);
    };
    addRow(QStringLiteral("Library"), text(m_loan.libraryDisplayName));
    addRow(QStringLiteral("Copy barcode"), text(m_loan.barcode));
    addRow(QStringLiteral("Borrowed"), LoanLooks::dateText(m_loan.borrowedOn));
    if (isOut(m_loan)) {
        const QString due = LoanLooks::dateText(m_loan.dueOn);
        // Unlike the other dates, a missing due date is spelled out, and only for a loan that is
        // still out.
        addRow(QStringLiteral("Due"), due.isEmpty() ? QStringLiteral("No due date set") : due);
    }
    addRow(QStringLiteral("Return requested"), LoanLooks::dateText(m_loan.returnAskedOn));
    addRow(QStringLiteral("Returned"), LoanLooks::dateText(m_loan.returnedOn));
    // Tests whether a count is present, not its size, so 0 renewals still get a row.
    if (m_loan.renewalsUsed)
        addRow(QStringLiteral("Renewals"), Utils::formatCount(*m_loan.renewalsUsed));

    const StatusLook look = statusLook(m_loan);
    m_pill = new PillBadge(ownReadingOrder(look.text), look.tone);
    m_pill->setObjectName(QStringLiteral("loanSheetStatus"));
    auto* section = new DetailSection(ownReadingOrder(QStringLiteral("Status")), rows, m_pill);
    // Kept so that rows() can search this section alone.
    m_section = section;
    return section;
}

QStringList LoanDetailSheet::rows() const
{
    QStringList shown;
    for (const DetailRow* row : m_section->findChildren<DetailRow*>()) {
        // isHidden() looks at the row's own flag, so the list is right even before the sheet is on
        // screen, when isVisible() would be false for each row. Rows without a value are left out.
        if (!row->isHidden() && !row->value().isEmpty())
            shown << row->property("rowLabel").toString() + QStringLiteral(": ") + row->value();
    }
    return shown;
}

QString LoanDetailSheet::note() const
{
    return m_note ? m_note->text() : QString();
}

QString LoanDetailSheet::errorText() const
{
    // A hidden error counts as none, whatever text the label still holds.
    return m_error->isHidden() ? QString() : m_error->text();
}

void LoanDetailSheet::showError(const QString& text)
{
    m_error->setText(ownReadingOrder(text));
    m_error->setVisible(!text.isEmpty());
    // Showing or hiding the label changes the height of the content, and with it sizeHint(), so
    // whatever lays out the sheet is told to ask again.
    updateGeometry();
}

// Both parameters are taken by value so that they live in the coroutine's frame across the
// co_await; references to the caller's temporaries would dangle by then.
QCoro::Task<void> LoanDetailSheet::run(Action action, QString defaultMessage)
{
    const std::optional<QString> id = m_loan.id;
    // One action at a time: a second click while one runs does nothing.
    if (!id || m_busy)
        co_return;
    // The sheet may be destroyed while the request runs. After the co_await no member may be
    // touched before this pointer has been checked.
    const QPointer<LoanDetailSheet> self(this);
    // Set before the coroutine can first suspend, so a second click already finds it. The action
    // button exists here, since only its click starts run().
    m_busy = true;
    m_action->setEnabled(false);
    showError(QString());
    // The local shared pointer keeps the repository alive until the request has ended.
    const std::shared_ptr<MemberActionsRepository> repository = m_container.read(memberActionsRepository);
    QString message;
    std::optional<DataException> failure;
    try {
        message = co_await action(*repository, *id);
    } catch (...) {
        // The exception is only stored here, because the sheet must be checked before an error can
        // be shown on it.
        failure = DataException::fromCurrentException();
    }
    // A sheet closed meanwhile drops the answer.
    if (!self || isHidden())
        co_return;
    // Only a failure frees the button for another try; after a success it stays disabled while the
    // sheet closes.
    if (failure) {
        m_busy = false;
        m_action->setEnabled(true);
        showError(failure->toString());
        co_return;
    }
    // Looked up before closing, as the message has to appear on the host once the sheet is gone.
    OverlayHost* host = OverlayHost::find(this);
    if (host)
        host->close(this, true);
    // The repository's message wins over the default one. Both are held by the coroutine, not by
    // the sheet, so they remain valid after the close.
    PlainSnackBar::show(host, message.isEmpty() ? defaultMessage : message);
}

void LoanDetailSheet::viewBook()
{
    // The id and the navigator are copied before the close, because the sheet's members may be
    // gone after it. The QPointer turns null if the navigator is destroyed.
    const QString bookId = text(m_loan.book ? m_loan.book->id : std::nullopt);
    const QPointer<Navigator> navigator = m_navigator;
    // Closed without a result, so show() reports that nothing was changed.
    if (OverlayHost* host = OverlayHost::find(this))
        host->close(this);
    if (navigator && !bookId.isEmpty())
        navigator->pushNamed(RouteNames::bookDetail, bookId);
}

// The loan is passed by value because the coroutine may outlast the caller's copy. The result is
// true after a successful action and empty otherwise, never false.
QCoro::Task<std::optional<bool>> LoanDetailSheet::show(QWidget* context, ProviderContainer& container, Loan loan)
{
    if (!context)
        co_return std::nullopt;
    OverlayHost* host = OverlayHost::of(context);
    auto sheet = std::make_unique<LoanDetailSheet>(container, loan, Navigator::of(context));
    const OverlayOptions options{OverlayOptions::Placement::Bottom, true};
    const QVariant result = co_await host->show(std::move(sheet), options);
    // The type is checked first, so a close without a result is not taken for an answer.
    if (result.typeId() == QMetaType::Bool && result.toBool())
        co_return true;
    co_return std::nullopt;
}

QSize LoanDetailSheet::sizeHint() const
{
    // Over the window as wide as it allows; elsewhere (a gallery) at its own width.
    const auto* host = qobject_cast<const OverlayHost*>(parentWidget());
    // QWIDGETSIZE_MAX is Qt's value for a widget without a maximum width; the readable width then
    // stands in.
    const int ownWidth = maximumWidth() < QWIDGETSIZE_MAX ? maximumWidth() : readableColumnWidth;
    const int width = host ? qMin(host->width(), ownWidth) : ownWidth;
    QWidget* content = m_scroll->widget();
    // Wrapped texts grow taller as the sheet gets narrower, so the height is asked for the width
    // just chosen.
    const int contentHeight
        = content->hasHeightForWidth() ? content->heightForWidth(width) : content->sizeHint().height();
    const int height = contentHeight + int(handleRoom);
    // In a host 640 high, content of 700 needs 720 with the handle's room and is cut to 640; the
    // rest scrolls.
    return {width, host ? qMin(height, host->height()) : height};
}

void LoanDetailSheet::paintEvent(QPaintEvent*)
{
    runGuarded("LoanDetailSheet::paintEvent", [&] {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = rect();
        fillBottomSheet(painter, box, sheetRadius, AppColors::cream);
        // The drag handle.
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppColors::outline);
        // A bar of 40 by 4, centred: on a sheet 400 wide it runs from x 180 to 220 and from y 8 to
        // 12, inside the room kept above the scroll area. The radius of 2 is half its height,
        // which rounds the ends fully.
        painter.drawRoundedRect(QRectF(box.center().x() - 20, 8, 40, 4), 2, 2);
    });
}
