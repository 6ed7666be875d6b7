#include "views/home/reader_page_parts.h"

#include "l10n/app_localizations.h"
#include "network/session_expiry.h"
#include "toolkit/async.h"
#include "toolkit/navigator.h"
#include "widgets/app_label.h"
#include "widgets/custom_toast.h"

#include <QWidget>

QString nearYourLocationText()
{
    return tr2(QStringLiteral("Showing libraries near your location."),
               QStringLiteral("آپ کے مقام کے قریب لائبریریاں دکھائی جا رہی ہیں۔"));
}

void showRequestFailure(QWidget* screen, ProviderContainer& container, States state, const QString& message)
{
    if (state == States::Error) {
        // A request state's message, or the standard one when the service gave none.
        CustomToast::showSnack(screen, message.trimmed().isEmpty() ? QStringLiteral("Something went wrong") : message, true);
    } else if (state == States::SessionExpired) {
        spawn(container.read(sessionExpiryProvider)->show(), QStringLiteral("reader page session expired"));
    }
}

bool stillOpen(const QWidget* page)
{
    return !Navigator::of(page) || Navigator::isRouted(page);
}

void drawLineIn(QPainter& painter, const QString& text, const TextStyle& style, const QRectF& rect,
                Qt::LayoutDirection direction)
{
    TextBlock line(text, style, {.wrap = false, .maxLines = 1, .direction = direction});
    line.layout(rect.width());
    line.draw(painter, QPointF(rect.left(), rect.center().y() - line.size().height() / 2));
}
