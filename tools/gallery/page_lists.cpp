/*
 * Shows paged book lists in their different states, together with the badge that marks a refresh.
 * A state is chosen by the fetch function given to sampleList: pages answers with made-up books,
 * never stays waiting, and failing throws. sampleList ties that function to a controller, a
 * delegate and a view, and starts the first load. Steps that need a laid-out list, such as
 * scrolling or refreshing, are put off until the canvas has been shown.
 */
#include "gallery.h"
#include "sample_book_delegate.h"

#include "l10n/app_localizations.h"
#include "models/book.h"
#include "network/data_exception.h"
#include "widgets/app_refresh_indicator.h"
#include "widgets/paged_list_view.h"
#include "widgets/pictures.h"
#include "widgets/search_field.h"

#include <QScrollBar>
#include <QTimer>

namespace {

using BookPage = PageResult<Book>;
using Fetch = PagedListController<Book>::Fetch;

// One loader for the whole run, shared by the delegates of the lists on these pages.
std::shared_ptr<ImageLoader> galleryLoader()
{
    static const auto loader = std::make_shared<ImageLoader>();
    return loader;
}

// Repeats seven titles for as long as needed. At i = 7 the title wraps round to the first, the id
// is 8 and 7 % 3 gives 1 available copy. Available copies run 0, 1, 2 and stay below the total of
// 3, so some rows have none to lend. A count of 0 gives an empty list.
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
        books << Book{
            .id = QString::number(i + 1), .title = title, .author = author, .copiesTotal = 3, .availableCopies = i % 3};
    }
    return books;
}

// A list of 420 × 330 over pages that fetch gives, started at once.
PagedListView* sampleList(Fetch fetch, QList<QWidget*> headers = {})
{
    // The delegate and the view both need the controller when they are made, so it starts without
    // a parent. It is given to the view afterwards and is destroyed with it.
    auto* controller = new PagedListController<Book>(std::move(fetch));
    auto* view
        = new PagedListView(controller, new SampleBookDelegate(controller, galleryLoader()),
                            {.emptyIcon = AppIcon::MenuBook,
                             .emptyTitle = tr2(QStringLiteral("No books found"), QStringLiteral("کوئی کتاب نہیں ملی")),
                             .emptyMessage = tr2(QStringLiteral("Try another search or filter."),
                                                 QStringLiteral("کوئی اور تلاش یا فلٹر آزمائیں۔")),
                             .headers = std::move(headers)});
    controller->setParent(view);
    view->setFixedSize(420, 330);
    // Starts the load without waiting for it; the view is returned while the first page may still
    // be on its way.
    spawn(controller->reset());
    return view;
}

// The page number is ignored, so each page brings the same books with the same ids. pages(20, 3,
// 60) stands for three pages of 20; pages(0, 1, 0) is an empty result.
Fetch pages(int perPage, qint64 lastPage, qint64 total)
{
    return [=](qint64) -> QCoro::Task<BookPage> { co_return BookPage{sampleBooks(perPage), lastPage, total}; };
}

// Waits on a completer that nobody else holds, so nothing can complete it and the list stays in
// its loading state. The co_return is there for the result type and is not reached.
Fetch never()
{
    return [](qint64) -> QCoro::Task<BookPage> {
        co_await Completer<void>();
        co_return BookPage{};
    };
}

// The co_return after the throw is not reached but must stay: it makes the lambda a coroutine, so
// the exception travels in the task. Without it the call itself would throw. The exception pointer
// lets one helper carry different error types.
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
    auto* search
        = new AppSearchField({.hint = tr2(QStringLiteral("Search books"), QStringLiteral("کتابیں تلاش کریں"))});
    search->setFixedHeight(52);
    auto* withHeader = sampleList(pages(20, 3, 60), {search});
    auto* loading = sampleList(never());
    canvas->addRow(QStringLiteral("a header row and records, more pages to come; the first page loading"),
                   {withHeader, loading});

    // A DataException brings a text meant for the reader. The runtime_error below has only an
    // internal word, so that list shows its title alone.
    auto* failed = sampleList(failing(std::make_exception_ptr(
        DataException(0, QStringLiteral("No internet connection. Please check your connection and try again.")))));
    auto* failedQuietly = sampleList(failing(std::make_exception_ptr(std::runtime_error("parse"))));
    canvas->addRow(QStringLiteral("failed with the service's message; failed with another error (title alone)"),
                   {failed, failedQuietly});

    auto* empty = sampleList(pages(0, 1, 0));
    auto* ended = sampleList(pages(7, 1, 7));
    canvas->addRow(QStringLiteral("empty; the whole list of 7 shown (scrolled to its end)"), {empty, ended});
    // The scroll range is known only after layout; earlier the maximum could still be 0 and the
    // list would stay at its top.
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
    // Jumps to the end of the badge's animation, so the grab catches the final look and not a
    // moment on the way.
    armed->finishTransitions();
    auto* snapped = new QWidget;
    snapped->setFixedSize(200, 80);
    auto* refreshing = new RefreshBadge(snapped);
    refreshing->setLook(true, 1.0);
    refreshing->finishTransitions();
    canvas->addRow(QStringLiteral("the badge: armed by a pull (0.9); refreshing (1.0)"), {armedStrip, snapped});

    auto* list = sampleList(pages(20, 3, 60));
    canvas->add(QStringLiteral("a list refreshing (F5): the badge over its top until the first page is in"), list);
    // The cast holds because sampleList always makes a controller of Book. The endless fetch must
    // be in place before refreshNow; with the original pages the refresh would finish and the
    // badge would leave.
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
