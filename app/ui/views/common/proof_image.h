#pragma once

#include <QCoro/QCoroTask>
#include <QString>

// What came of asking the reader for a picture of a payment.
struct ProofImagePick
{
    enum class Outcome
    {
        Chosen,  // `path` holds the prepared JPEG to preview and send
        Cancelled,  // the reader closed the picker: keep what was chosen before
        Unreadable,  // the chosen file is not a picture that can be read
    };
    Outcome outcome = Outcome::Cancelled;
    QString path;
};

// Opens the platform's picker on the gallery for a proof of payment. The picture comes
// back with its orientation applied, scaled down (never up) to `maxWidth` and written as
// a JPEG at `quality` to a file named after the original with ".jpg".
QCoro::Task<ProofImagePick> pickProofImage(int quality, int maxWidth);

// Whether a prepared proof can still be read: checked just before it is sent, since the
// temporary file may have been cleared away while the form was open.
bool proofImageStillReadable(const QString& path);

// The message in a proof's error place when its picture can't be read (English; the
// bilingual forms use `unreadableProofImageTextLocalised`).
QString unreadableProofImageText();
QString unreadableProofImageTextLocalised();
