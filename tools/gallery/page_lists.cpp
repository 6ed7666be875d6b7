#include "gallery.h"

#include "l10n/app_localizations.h"
#include "models/book.h"
#include "network/data_exception.h"
#include "theme/app_text_style.h"
#include "widgets/app_label.h"
#include "widgets/app_refresh_indicator.h"
#include "widgets/badges.h"
#include "widgets/paged_list_delegate.h"
#include "widgets/paged_list_view.h"
#include "widgets/pictures.h"
#include "widgets/search_field.h"

#include <QPainter>

#include <cmath>
#include <QScrollBar>
#include <QTimer>

namespace {

using BookPage = PageResult<Book>;
using Fetch = PagedListController<Book>::Fetch;

std::shared_ptr<ImageLoader> galleryLoader()
{
    static const auto loader = std::make_shared<ImageLoader>();
    return loader;
}

QList<Book> sampleBooks(int count)
{
    const QList<std::pair<QString, QString>> english{
        {QStringLiteral("The River Between Us"), QStringLiteral("Amina Qureshi")},
        {QStringLiteral("A Short History of Paper"), QStringLiteral("Daniel Okafor")},
        {QStringLiteral("Gardens of the Old City"), QStringLiteral("Hira Baig, Tom Ellis")},
        {QStringLiteral("Night Trains"), QStringLiteral("Lena Marsh")},
        {QStringLiteral("Letters to a Young Librarian"), QStringLiteral("Sara Malik")},
        {QStringLiteral("Salt and Stone"), QStringLiteral("Imran Chaudhry")},
        {QStringLiteral("Counting Stars"), QStringLiteral("Noor Hassan")},
    };
    const QList<std::pair<QString, QString>> urdu{
        {QStringLiteral("دریا کے اس پار"), QStringLiteral("آمنہ قریشی")},
        {QStringLiteral("کاغذ کی مختصر تاریخ"), QStringLiteral("دانیال اوکافور")},
        {QStringLiteral("پرانے شہر کے باغ"), QStringLiteral("حرا بیگ")},
        {QStringLiteral("رات کی ریل گاڑیاں"), QStringLiteral("لینا مارش")},
        {QStringLiteral("ایک نوجوان لائبریرین کے نام خط"), QStringLiteral("سارہ ملک")},
        {QStringLiteral("نمک اور پتھر"), QStringLiteral("عمران چوہدری")},
        {QStringLiteral("ستاروں کی گنتی"), QStringLiteral("نور حسن")},
    };
    const auto& texts = loc().isUrdu() ? urdu : english;
    QList<Book> books;
    for (int i = 0; i < count; ++i) {
        const auto& [title, author] = texts[i % texts.size()];
        books << Book{.id = QString::number(i + 1), .title = title, .author = author, .copiesTotal = 3,
                      .availableCopies = i % 3};
    }
    return books;
}

// A catalogue row as the reader screens will draw it: the cover or its jacket, the
// title, the author and how many copies are free.
class SampleBookDelegate : public RecordDelegate<Book>
{
public:
    using RecordDelegate<Book>::RecordDelegate;

    int fixedRowHeight() const override { return loc().isUrdu() ? 124 : 104; }

    void paintRecord(QPainter* painter, const QStyleOptionViewItem& option, const Book& book) const override
    {
        const QRect row = option.rect;
        if (option.state & QStyle::State_MouseOver)
            painter->fillRect(row, withOpacity(AppColors::primary, 0.05));
        const QRect cover = mirroredRect(option, QRect(row.left() + 4, row.top() + 15, 52, 78));
        BookCover::paint(*painter, cover, book, *galleryLoader(), nullptr);

        const int textLeft = row.left() + 72;
        const int textWidth = row.width() - 76;
        // Title, author and badge one under the other: Urdu lines are taller.
        const auto drawText = [&](const QString& text, const TextStyle& style, int top) {
            TextBlock block(text, style, {.wrap = false, .direction = option.direction});
            block.layout(textWidth);
            // The block aligns its lines within the width for its direction.
            block.draw(*painter, mirroredRect(option, QRect(textLeft, top, textWidth, 1)).topLeft());
            return top + int(std::ceil(block.size().height()));
        };
        int top = drawText(book.title.value_or(QString()),
                           appTextStyle(15_sp, {.color = AppColors::ink, .fontWeight = QFont::DemiBold}), row.top() + 8);
        top = drawText(book.author.value_or(QString()), appTextStyle(13_sp, {.color = AppColors::muted}), top);

        const bool free = book.availableCopies.value_or(0) > 0;
        const QString badge = free ? tr2(QStringLiteral("%1 available").arg(*book.availableCopies),
                                         QStringLiteral("%1 دستیاب").arg(*book.availableCopies))
                                   : tr2(QStringLiteral("On loan"), QStringLiteral("جاری شدہ"));
        const PillToneLook look = pillToneLook(free ? PillTone::Sage : PillTone::Amber);
        const TextStyle style = appTextStyle(11_sp, {.color = look.foreground, .fontWeight = QFont::DemiBold});
        TextBlock label(badge, style, {.wrap = false, .direction = option.direction});
        label.layout(-1);
        const QRectF pill = mirroredRect(option, QRect(textLeft, top + 4, int(label.size().width()) + 20,
                                                       int(label.size().height()) + 6));
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(look.fill);
        painter->drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
        label.draw(*painter, pill.topLeft() + QPointF(10, 3));
        painter->fillRect(QRect(row.left(), row.bottom(), row.width(), 1), AppColors::divider);
    }

    QString accessibleText(const Book& book) const override
    {
        return book.title.value_or(QString()) + QStringLiteral(", ") + book.author.value_or(QString());
    }
};

// A list of 420 × 330 over pages that fetch gives, started at once.
PagedListView* sampleList(Fetch fetch, QList<QWidget*> headers = {})
{
    auto* controller = new PagedListController<Book>(std::move(fetch));
    auto* view = new PagedListView(controller, new SampleBookDelegate(controller),
                                   {.emptyIcon = AppIcon::MenuBook,
                                    .emptyTitle = tr2(QStringLiteral("No books found"), QStringLiteral("کوئی کتاب نہیں ملی")),
                                    .emptyMessage = tr2(QStringLiteral("Try another search or filter."),
                                                        QStringLiteral("کوئی اور تلاش یا فلٹر آزمائیں۔")),
                                    .headers = std::move(headers)});
    controller->setParent(view);
    view->setFixedSize(420, 330);
    spawn(controller->reset());
    return view;
}

Fetch pages(int perPage, qint64 lastPage, qint64 total)
{
    return [=](qint64) -> QCoro::Task<BookPage> { co_return BookPage{sampleBooks(perPage), lastPage, total}; };
}

Fetch never()
{
    return [](qint64) -> QCoro::Task<BookPage> {
        co_await Completer<void>();
        co_return BookPage{};
    };
}

Fetch failing(std::exception_ptr failure)
{
    return [failure](qint64) -> QCoro::Task<BookPage> {
        std::rethrow_exception(failure);
        co_return BookPage{};
    };
}

void scrollToEnd(PagedListView* view)
{
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
}

QWidget* footersPage()
{
    auto* canvas = new GalleryCanvas(920);
    canvas->section(QStringLiteral("PagedListView: records and footers"));
    auto* search = new AppSearchField({.hint = tr2(QStringLiteral("Search books"), QStringLiteral("کتابیں تلاش کریں"))});
    search->setFixedHeight(52);
    auto* withHeader = sampleList(pages(20, 3, 60), {search});
    auto* loading = sampleList(never());
    canvas->addRow(QStringLiteral("a header row and records, more pages to come; the first page loading"), {withHeader, loading});

    auto* failed = sampleList(failing(std::make_exception_ptr(
        DataException(0, QStringLiteral("No internet connection. Please check your connection and try again.")))));
    auto* failedQuietly = sampleList(failing(std::make_exception_ptr(std::runtime_error("parse"))));
    canvas->addRow(QStringLiteral("failed with the service's message; failed with another error (title alone)"),
                   {failed, failedQuietly});

    auto* empty = sampleList(pages(0, 1, 0));
    auto* ended = sampleList(pages(7, 1, 7));
    canvas->addRow(QStringLiteral("empty; the whole list of 7 shown (scrolled to its end)"), {empty, ended});
    canvas->afterShow([ended] { scrollToEnd(ended); });
    return canvas;
}

// A list whose refresh never ends, so the badge stays for the grab.
QWidget* refreshPage()
{
    auto* canvas = new GalleryCanvas(920);
    canvas->section(QStringLiteral("AppRefreshIndicator"));
    auto* armedStrip = new QWidget;
    armedStrip->setFixedSize(200, 80);
    auto* armed = new RefreshBadge(armedStrip);
    armed->setLook(true, 0.9);
    armed->finishTransitions();
    auto* snapped = new QWidget;
    snapped->setFixedSize(200, 80);
    auto* refreshing = new RefreshBadge(snapped);
    refreshing->setLook(true, 1.0);
    refreshing->finishTransitions();
    canvas->addRow(QStringLiteral("the badge: armed by a pull (0.9); refreshing (1.0)"), {armedStrip, snapped});

    auto* list = sampleList(pages(20, 3, 60));
    canvas->add(QStringLiteral("a list refreshing (F5): the badge over its top until the first page is in"), list);
    canvas->afterShow([list] {
        // The first page of the new run never answers here, so the badge stays.
        spawn(static_cast<PagedListController<Book>*>(list->controller())->reset(never()));
        list->refreshIndicator()->refreshNow();
    });
    return canvas;
}

const GalleryRegistration footers{QStringLiteral("paged-list"), footersPage};
const GalleryRegistration refresh{QStringLiteral("refresh-badge"), refreshPage};

}  // namespace
