#pragma once

#include "models/book.h"
#include "widgets/image_loader.h"
#include "widgets/paged_list_delegate.h"

#include <memory>

// A catalogue row as the reader screens will draw it: the cover or its jacket, the
// title, the author and how many copies are free. The gallery shows it; the paged
// list's benchmark scrolls it.
class SampleBookDelegate : public RecordDelegate<Book>
{
public:
    SampleBookDelegate(const PagedListController<Book>* controller, std::shared_ptr<ImageLoader> loader,
                       QObject* parent = nullptr);

    int fixedRowHeight() const override;
    void paintRecord(QPainter* painter, const QStyleOptionViewItem& option, const Book& book) const override;
    QString accessibleText(const Book& book) const override;

private:
    std::shared_ptr<ImageLoader> m_loader;
};
