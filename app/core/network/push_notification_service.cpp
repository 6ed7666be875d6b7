#include "network/push_notification_service.h"

// Firebase never comes up in this edition: there is no push token, no message and
// nothing to register or forget, so every operation is empty.

void FirebaseNotificationService::init(ProviderContainer&)
{ }

void FirebaseNotificationService::requestPermission()
{ }

QCoro::Task<void> FirebaseNotificationService::syncToken()
{
    co_return;
}

QCoro::Task<void> FirebaseNotificationService::unregister()
{
    co_return;
}

QCoro::Task<void> FirebaseNotificationService::forgetDevice()
{
    co_return;
}
