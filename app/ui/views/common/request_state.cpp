#include "views/common/request_state.h"

#include "network/session_expiry.h"
#include "toolkit/async.h"
#include "widgets/custom_toast.h"

#include <QWidget>

QString requestFailureText(const QString& message)
{
    return message.trimmed().isEmpty() ? QStringLiteral("Something went wrong") : message;
}

void showRequestFailure(QWidget* screen, ProviderContainer& container, States state, const QString& message)
{
    if (state == States::Error)
        CustomToast::showSnack(screen, requestFailureText(message), true);
    else if (state == States::SessionExpired)
        spawn(container.read(sessionExpiryProvider)->show(), QStringLiteral("request state session expired"));
}
