/*
 * Sorts failed requests into two answers: the session dialog or an error toast. Failures arrive
 * either as an exception with a status code or as a shared request's state, and both routes end in
 * the same two helpers.
 */
#include "views/common/request_state.h"

#include "network/data_exception.h"
#include "network/session_expiry.h"
#include "toolkit/async.h"
#include "widgets/custom_toast.h"

#include <QWidget>

QString requestFailureText(const QString& message)
{
    // Trimming serves only the test: a message of blanks gives the fallback, while any other is
    // returned with its own spaces.
    return message.trimmed().isEmpty() ? QStringLiteral("Something went wrong") : message;
}

void showSessionExpired(ProviderContainer& container)
{
    spawn(container.read(sessionExpiryProvider)->show(), QStringLiteral("session expired"));
}

bool showSessionExpiredOn401(ProviderContainer& container, const DataException& failure)
{
    if (failure.statusCode() != 401)
        return false;
    showSessionExpired(container);
    return true;
}

void showRequestFailure(QWidget* screen, ProviderContainer& container, const DataException& failure,
                        const QString& text)
{
    // The test itself opens the dialog on a 401, so the toast must hang on its result or both
    // would appear.
    if (!showSessionExpiredOn401(container, failure))
        CustomToast::showSnack(screen, requestFailureText(text), true);
}

void showRequestFailure(QWidget* screen, ProviderContainer& container, States state, const QString& message)
{
    if (state == States::Error)
        CustomToast::showSnack(screen, requestFailureText(message), true);
    else if (state == States::SessionExpired)
        showSessionExpired(container);
}
