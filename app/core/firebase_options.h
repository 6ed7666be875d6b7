#pragma once

#include <QString>
#include <stdexcept>

// The options Firebase is brought up with on one platform.
struct FirebaseOptions
{
    QString apiKey;
    QString appId;
    QString messagingSenderId;
    QString projectId;
    QString storageBucket;
};

// Raised when Firebase has no options for the platform the program runs on.
class UnsupportedPlatformError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class DefaultFirebaseOptions
{
public:
    // Firebase is set up for the Android application only: on every platform this edition
    // runs on there are no options, and unsupportedReason() says why.
    static bool existForCurrentPlatform();
    static QString unsupportedReason();
    // The options of the running platform; UnsupportedPlatformError where there are none.
    static FirebaseOptions currentPlatform();
};
