#pragma once

// Push messaging: registering the device's push token with the service, foreground
// messages, taps and sign-out clean-up. It runs only where Firebase is up; this
// edition never brings Firebase up (firebaseReady() is false), so every operation
// returns at once without effect.
#include <QCoro/QCoroTask>

class ProviderContainer;

class FirebaseNotificationService
{
public:
    // Called by the entry only when Firebase is up.
    static void init(ProviderContainer& container);
    // After every sign-in; not awaited.
    static void requestPermission();
    // Registers the device's current push token for the signed-in user.
    static QCoro::Task<void> syncToken();
    // At sign-out: asks the service to forget this device's token.
    static QCoro::Task<void> unregister();
    // At sign-out: drops the device's push token.
    static QCoro::Task<void> forgetDevice();
};
