#include "firebase_options.h"

bool DefaultFirebaseOptions::existForCurrentPlatform()
{
    // The Android options are a secret of the Android build and are not shipped
    // with this edition.
    return false;
}

QString DefaultFirebaseOptions::unsupportedReason()
{
    return QStringLiteral("Firebase options exist for Android only. Register this platform with the Firebase "
                          "project and add its options here before using Firebase on it.");
}

FirebaseOptions DefaultFirebaseOptions::currentPlatform()
{
    throw UnsupportedPlatformError(unsupportedReason().toStdString());
}
