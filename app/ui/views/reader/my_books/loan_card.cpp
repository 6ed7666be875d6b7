/*
 * A card copies its loan and builds its widgets once: a banner if the loan's status calls for one,
 * then a body with the cover, the facts and a button. The banner widget holds only the text; its
 * background is painted by the card itself, which reads the banner's geometry while painting. The
 * border, the due line and the button take their colours from the same loan, so a changed loan
 * needs a new card. The wording of banners and dates sits in LoanLooks, for use outside the card
 * too.
 */
#include "views/reader/my_books/loan_card.h"

#include "l10n/app_localizations.h"
#include "theme/app_colors.h"
#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "toolkit/uncaught_errors.h"
#include "utils/utils.h"
#include "views/reader/catalogue/book_availability.h"
#include "views/common/reader_page.h"
#include "widgets/app_label.h"
#include "widgets/badges.h"
#include "widgets/bare_layout.h"
#include "widgets/buttons.h"
#include "widgets/paint_util.h"
#include "widgets/pictures.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace {

// Being constexpr, this is fixed at compile time and cannot follow the size of the window at run
// time.
constexpr qreal cardRadius = 16_r;

// Makes a missing and an empty text look the same. Code below tests the result with isEmpty()
// before it dereferences the optional, as a text that is not empty proves that there is a value.
QString text(const std::optional<QString>& value)
{
    return value.value_or(QString());
}

// "Due today", "Due tomorrow", "Due in <days> days".
QString duePhrase(qint64 days)
{
    // Counts the days still left, so 0 is the due day itself; from 2 on the number is put in for
    // %1.
    if (days == 0)
        return tr2(QStringLiteral("Due today"), QStringLiteral("آج واپسی"));
    if (days == 1)
        return tr2(QStringLiteral("Due tomorrow"), QStringLiteral("کل واپسی"));
    return tr2(QStringLiteral("Due in %1 days"), QStringLiteral("%1 دن میں واپسی")).arg(days);
}

// "Overdue", "Overdue by 1 day", "Overdue by <days> days", for the days past due.
QString overduePhrase(qint64 days)
{
    // Zero also stands for an unknown number of days, as bannerText passes 0 when the loan has
    // none; the phrase then names no count.
    if (days == 0)
        return tr2(QStringLiteral("Overdue"), QStringLiteral("تاخیر شدہ"));
    if (days == 1)
        return tr2(QStringLiteral("Overdue by 1 day"), QStringLiteral("1 دن کی تاخیر"));
    return tr2(QStringLiteral("Overdue by %1 days"), QStringLiteral("%1 دن کی تاخیر")).arg(days);
}

// A label with a date: "Borrowed: 3 Dec 2026"; the date keeps its own order in Urdu.
QString dated(const QString& english, const QString& urdu, const std::optional<QString>& date)
{
    // The language is chosen first and the date filled in after, so both texts must contain %1.
    return tr2(english, urdu).arg(ownReadingOrder(LoanLooks::dateText(date)));
}

TextStyle mutedLine()
{
    return appTextStyle(TypeScale::label, {.color = AppColors::muted});
}

}  // namespace

QString LoanLooks::dateText(const std::optional<QString>& value)
{
    // No pattern is passed, so the cards and the loan sheet share the default form of formatDate.
    return Utils::formatDate(value);
}

QString LoanLooks::bannerText(const Loan& loan)
{
    const QString status = loan.status();
    if (status == QLatin1String("return_requested"))
        return QStringLiteral("Return requested — Hand the book in at the library. Staff will confirm the return.");
    // With no day count a loan due soon reads "Due today" and an overdue one plain "Overdue".
    const qint64 days = loan.dueInDays().value_or(0);
    const QString due = ownReadingOrder(dateText(loan.dueOn));
    if (status == QLatin1String("due_soon"))
        return duePhrase(days) + QStringLiteral(" — ") + due;
    // qAbs drops the sign of a day count below zero: -3 becomes "Overdue by 3 days".
    if (status == QLatin1String("overdue"))
        return overduePhrase(qAbs(days)) + QStringLiteral(" — ") + due;
    // An empty text for every other status; buildBanner takes it as the sign to make no banner.
    return {};
}

LoanCard::LoanCard(std::shared_ptr<ImageLoader> loader, const Loan& loan, QWidget* parent)
    : QWidget(parent),
      m_loan(loan)
{
    setObjectName(QStringLiteral("loanCard"));
    auto* column = new QVBoxLayout(this);
    // Children paint over their parent, so the content keeps clear of the border that paintEvent
    // draws. Rounding up turns a width of 1.4 into an inset of 2 and 1.0 into 1. The loan is
    // already set here, which borderWidth needs.
    const int inset = qCeil(borderWidth());
    column->setContentsMargins(inset, inset, inset, inset);
    column->setSpacing(0);
    if (QWidget* banner = buildBanner())
        column->addWidget(banner);
    column->addWidget(buildBody(std::move(loader)));
}

// Sets the banner, its label and its fill together. When it returns null, the pointers stay null,
// and paintEvent and bannerText rely on that.
QWidget* LoanCard::buildBanner()
{
    const QString banner = LoanLooks::bannerText(m_loan);
    if (banner.isEmpty())
        return nullptr;
    const QString status = m_loan.status();
    // These first colours are the ones a return request keeps, the only status with a banner that
    // neither branch below changes.
    QColor ink = AppColors::primary;
    m_bannerFill = AppColors::sage;
    if (status == QLatin1String("due_soon")) {
        ink = AppColors::warning;
        m_bannerFill = pillToneLook(PillTone::Amber).fill;
    } else if (status == QLatin1String("overdue")) {
        ink = AppColors::error;
        m_bannerFill = AppColors::errorFill;
    }
    m_banner = new QWidget(this);
    m_banner->setObjectName(QStringLiteral("loanBanner"));
    auto* row = new QHBoxLayout(m_banner);
    row->setContentsMargins(int(14_w), int(8_h), int(14_w), int(8_h));
    m_bannerLabel
        = new AppLabel(banner, appTextStyle(TypeScale::label, {.color = ink, .fontWeight = QFont::DemiBold}), m_banner);
    m_bannerLabel->setObjectName(QStringLiteral("loanBannerText"));
    m_bannerLabel->setWordWrap(true);
    // This text is English in both languages, unlike the translated due phrases, so its label
    // follows the direction of its own text.
    if (status == QLatin1String("return_requested"))
        readInOwnDirection(m_bannerLabel);
    row->addWidget(m_bannerLabel);
    return m_banner;
}

QWidget* LoanCard::buildBody(std::shared_ptr<ImageLoader> loader)
{
    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(int(14_w), int(14_h), int(14_w), int(14_h));
    column->setSpacing(int(12_h));

    auto* row = new QHBoxLayout;
    row->setSpacing(int(12_w));
    auto* cover = new BookCover(std::move(loader), m_loan.book, 60_w, 88_h, body);
    cover->setObjectName(QStringLiteral("loanCover"));
    // Holds the cover at the top when the details beside it grow taller.
    row->addWidget(cover, 0, Qt::AlignTop);

    m_details = new QWidget(body);
    auto* lines = bareColumn(m_details, int(3_h));
    // A loan without a book gets an empty one, so the title is blank and the author and
    // availability lines drop out.
    const Book book = m_loan.book.value_or(Book{});
    auto* title = new AppLabel(ownReadingOrder(text(book.title)),
                               appTextStyle(TypeScale::cardTitle, {.color = AppColors::ink, .fontWeight = QFont::Bold}),
                               m_details);
    title->setObjectName(QStringLiteral("loanTitle"));
    title->setWordWrap(true);
    title->setMaxLines(2);
    lines->addWidget(title);
    lines->addSpacing(int(2_h));

    // The property marks a line for detailLines(), which must tell it from the title in the same
    // parent. Lines appear in the order of the calls.
    const auto addLine = [&](const char* name, const QString& value, const TextStyle& style, bool ownOrder = false) {
        auto* line = new AppLabel(ownOrder ? ownReadingOrder(value) : value, style, m_details);
        line->setObjectName(QString::fromLatin1(name));
        line->setProperty("detailLine", true);
        lines->addWidget(line);
        return line;
    };
    if (!text(book.author).isEmpty())
        addLine("loanAuthor", *book.author, mutedLine(), true);
    if (!text(m_loan.libraryDisplayName).isEmpty())
        addLine("loanLibrary", *m_loan.libraryDisplayName, mutedLine(), true);
    // The same date field serves two meanings: the day of borrowing for a loan, and the day of
    // adding for a wishlist entry, shown further down as "Added".
    if (!m_loan.isWishlist && !text(m_loan.borrowedOn).isEmpty())
        addLine("loanBorrowed", dated(QStringLiteral("Borrowed: %1"), QStringLiteral("مستعار: %1"), m_loan.borrowedOn),
                mutedLine());
    // Only a loan still out with a known date gets this line. Otherwise dueLine() stays null and
    // dueColor() is an invalid colour.
    if (!m_loan.isWishlist && !m_loan.isReturned() && !text(m_loan.dueOn).isEmpty()) {
        m_dueColor = m_loan.isOverdue() ? AppColors::error : m_loan.isDueSoon() ? AppColors::warning : AppColors::ink;
        m_due = addLine("loanDue", dated(QStringLiteral("Due: %1"), QStringLiteral("واپسی: %1"), m_loan.dueOn),
                        appTextStyle(TypeScale::label, {.color = m_dueColor, .fontWeight = QFont::DemiBold}));
    }
    if (m_loan.status() == QLatin1String("returned"))
        addLine("loanReturned",
                dated(QStringLiteral("Returned: %1"), QStringLiteral("واپس کی گئی: %1"), m_loan.returnedOn),
                mutedLine());
    if (m_loan.isWishlist && !text(m_loan.borrowedOn).isEmpty())
        addLine("loanAdded", dated(QStringLiteral("Added: %1"), QStringLiteral("شامل کی گئی: %1"), m_loan.borrowedOn),
                mutedLine());
    // Needs the total number of copies; a missing number of available copies counts as 0.
    if (m_loan.isWishlist && book.copiesTotal) {
        const BookAvailability availability = BookAvailability::of(book.availableCopies.value_or(0), *book.copiesTotal);
        addLine("loanAvailability", availability.text,
                appTextStyle(TypeScale::label,
                             {.color = availability.onLoan ? AppColors::muted : AppColors::primary,
                              .fontWeight = QFont::Medium}));
    }
    lines->addStretch(1);
    row->addWidget(m_details, 1);
    column->addLayout(row);

    // Only the wording differs. Both buttons emit the same signal, so the receiver has to look at
    // loan() to decide what to open.
    const bool viewsTitle = m_loan.isWishlist || m_loan.isReturned();
    m_open = new AppButton(viewsTitle ? tr2(QStringLiteral("View Title"), QStringLiteral("عنوان دیکھیں"))
                                      : tr2(QStringLiteral("View Loan Details"), QStringLiteral("قرض کی تفصیل دیکھیں")),
                           m_loan.isDueSoon() ? AppButtonStyle::Amber : AppButtonStyle::Sage,
                           {.trailingIcon = AppIcon::ArrowForward, .height = 44_h}, body);
    m_open->setObjectName(QStringLiteral("loanOpenButton"));
    connect(m_open, &QAbstractButton::clicked, this, guarded("LoanCard open", [this] { Q_EMIT openRequested(); }));
    column->addWidget(m_open);
    return body;
}

QString LoanCard::bannerText() const
{
    return m_bannerLabel ? m_bannerLabel->text() : QString();
}

QStringList LoanCard::detailLines() const
{
    QStringList shown;
    // children() lists objects in the order they were made, which is top to bottom because addLine
    // creates and appends in one step. Calling raise() or lower() on a line would change that
    // order.
    for (const QObject* child : m_details->children()) {
        const auto* label = qobject_cast<const AppLabel*>(child);
        if (label && label->property("detailLine").toBool())
            shown << label->text();
    }
    return shown;
}

QColor LoanCard::borderColor() const
{
    if (m_loan.isDueSoon())
        return AppColors::warningBorder;
    if (m_loan.isOverdue())
        return withOpacity(AppColors::error, 0.5);
    return AppColors::outline;
}

// Used for both the painted line and the layout inset, so the two cannot drift apart.
qreal LoanCard::borderWidth() const
{
    return m_loan.isDueSoon() || m_loan.isOverdue() ? 1.4 : 1.0;
}

void LoanCard::paintEvent(QPaintEvent*)
{
    runGuarded("LoanCard::paintEvent", [&] {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal stroke = borderWidth();
        const QRectF box = insideStroke(rect(), stroke);
        const qreal radius = cardRadius;
        QPainterPath shape;
        shape.addRoundedRect(box, radius, radius);
        painter.fillPath(shape, AppColors::surface);
        // The banner is a direct child of the card, so its geometry is already in the card's
        // coordinates.
        if (m_banner) {
            // The banner runs to the card's edges, inside its rounded corners.
            painter.save();
            painter.setClipPath(shape);
            // QRect::bottom() is one less than the real edge, hence the + 1. A banner at y 2 with
            // height 30 has bottom 31, and the fill ends at 32, where the body begins.
            painter.fillRect(QRectF(box.left(), box.top(), box.width(), m_banner->geometry().bottom() + 1 - box.top()),
                             m_bannerFill);
            painter.restore();
        }
        // The border comes last so that it lies over the edge of the banner's fill.
        painter.setPen(QPen(borderColor(), stroke));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(shape);
    });
}
