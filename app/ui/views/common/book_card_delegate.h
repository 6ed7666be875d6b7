#pragma once

#include "models/book.h"
#include "theme/app_text_style.h"
#include "widgets/badges.h"
#include "widgets/paged_list_delegate.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class ImageLoader;

// What a book's card in a list shows: the cover, lines of text beside it, an optional
// badge under them, and a chevron when the card opens a page.
struct BookCard
{
    struct Line
    {
        QString text;
        TextStyle style;
        int maxLines = 1;
        qreal gapAbove = 4;  // ignored for the first line
    };

    Book cover;
    QList<Line> lines;
    QString badge;  // none when empty
    PillTone badgeTone = PillTone::Sage;
    bool opens = false;
};

// Lays out and paints a BookCard on a white rounded card. Lines of service text read
// in their own direction, set at the start of the page.
class BookCardPainter
{
public:
    static int height(const BookCard& card, int width);
    static void paint(QPainter* painter, const QStyleOptionViewItem& option, const BookCard& card, ImageLoader& loader,
                      QWidget* repaintTarget);
};

// A paged list's rows as book cards, each record turned into its card by cardOf.
template <class T>
class BookCardDelegate : public RecordDelegate<T>
{
public:
    using CardOf = std::function<BookCard(const T&)>;
    using TextOf = std::function<QString(const T&)>;

    BookCardDelegate(const PagedListController<T>* controller, std::shared_ptr<ImageLoader> loader, CardOf cardOf,
                     TextOf accessibleTextOf, QObject* parent)
        : RecordDelegate<T>(controller, parent),
          m_loader(std::move(loader)),
          m_cardOf(std::move(cardOf)),
          m_accessibleTextOf(std::move(accessibleTextOf))
    { }

    int recordHeight(const T& record, int width) const override
    {
        return BookCardPainter::height(m_cardOf(record), width);
    }

    void paintRecord(QPainter* painter, const QStyleOptionViewItem& option, const T& record) const override
    {
        BookCardPainter::paint(painter, option, m_cardOf(record), *m_loader, PagedListDelegate::repaintTarget(option));
    }

    QString accessibleText(const T& record) const override { return m_accessibleTextOf(record); }

private:
    std::shared_ptr<ImageLoader> m_loader;
    CardOf m_cardOf;
    TextOf m_accessibleTextOf;
};
