/*
 * Fills a page with a centred title above a message that has one button, all inside a scrolling
 * page. The constructor does the whole layout; afterwards only the title can be read back and the
 * background painted. Pressing the button passes the container to StaffView::toStaff, which is the
 * only way control leaves this widget.
 */
#include "widgets/staff_reader_notice.h"

#include "l10n/app_localizations.h"
#include "theme/app_colors.h"
#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "toolkit/uncaught_errors.h"
#include "utils/staff_view.h"
#include "widgets/app_label.h"
#include "widgets/bare_layout.h"
#include "widgets/message_state_view.h"
#include "widgets/page_scaffolds.h"

#include <QPainter>
#include <QVBoxLayout>

StaffReaderNotice::StaffReaderNotice(ProviderContainer& container, const QString& title, QWidget* parent)
    : QWidget(parent)
{
    auto* page = new ScrollingPage(this);
    auto* column = new QWidget(page);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(int(24_w), int(24_h), int(24_w), int(24_h));
    layout->setSpacing(0);
    // This stretch and the one after the message share the spare height equally, so the block sits
    // in the middle of a tall window and starts at the top margin of a low one.
    layout->addStretch();

    m_title = new AppLabel(title, displayTextStyle(TypeScale::headlineLarge), column);
    m_title->setObjectName(QStringLiteral("noticeTitle"));
    m_title->setWordWrap(true);
    m_title->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_title);
    layout->addSpacing(int(18_h));

    // The button's callback holds a guarded pointer, not the reference, because it can run long
    // after this constructor returns. If the container is gone by then, the press does nothing.
    const QPointer<ProviderContainer> shared = &container;
    m_message = new MessageStateView(
        AppIcon::LocalLibrary,
        tr2(QStringLiteral("Reader features need a member account"),
            QStringLiteral("قاری کی سہولیات کے لیے ممبر اکاؤنٹ درکار ہے")),
        {.message
         = tr2(QStringLiteral("Borrowing books and joining libraries are for member accounts, as on the "
                              "website. In this view you can browse libraries, books, events and the "
                              "marketplace."),
               QStringLiteral("کتابیں ادھار لینا اور لائبریریوں میں شامل ہونا ممبر اکاؤنٹس کے لیے ہے، جیسا کہ "
                              "ویب سائٹ پر۔ اس ویو میں آپ لائبریریاں، کتابیں، تقریبات اور مارکیٹ پلیس دیکھ سکتے ہیں۔")),
         .actionLabel = tr2(QStringLiteral("Back to staff area"), QStringLiteral("اسٹاف ایریا پر واپس جائیں")),
         .onAction =
             [shared] {
                 if (shared)
                     StaffView::toStaff(*shared);
             }},
        column);
    m_message->setObjectName(QStringLiteral("readerNotice"));
    layout->addWidget(m_message);
    layout->addStretch();
    page->setContent(column);

    // Nothing is kept clear at the bottom edge: a desktop window has no system bars.
    auto* outer = bareColumn(this);
    outer->addWidget(page);
}

QString StaffReaderNotice::title() const
{
    return m_title->text();
}

void StaffReaderNotice::paintEvent(QPaintEvent*)
{
    // The whole rectangle is filled, so the margins around the column have the same colour.
    runGuarded("StaffReaderNotice::paintEvent", [&] { QPainter(this).fillRect(rect(), AppColors::sand); });
}
