#include "firebase_options.h"

FirebaseOptions DefaultFirebaseOptions::currentPlatform()
{
    // The Android options are a secret of the Android build and are not shipped
    // with this edition.
    throw UnsupportedPlatformError(
        "Firebase options exist for Android only. Register this platform with the Firebase project "
        "and add its options here before using Firebase on it.");
}
