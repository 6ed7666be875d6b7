/*
 * Connects to AppRequests signals and appends each emission to a list; using the recorder as
 * context ends the connections when it is destroyed.
 */
#include "support/app_requests_recorder.h"

AppRequestsRecorder::AppRequestsRecorder(ProviderContainer& container)
{
    const auto requests = container.read(appRequestsProvider);
    connect(requests.get(), &AppRequests::restartRequested, this, [this](const QString& route) { restarts << route; });
    connect(requests.get(), &AppRequests::noticeRequested, this, [this](const QString& message, bool isError) {
        notices.append({message, isError});
    });
}
