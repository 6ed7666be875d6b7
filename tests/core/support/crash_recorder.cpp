/*
 * Installs itself as the crash reporter's observer and keeps what arrives; nested recorders must
 * end in reverse order of creation.
 */
#include "support/crash_recorder.h"

CrashRecorder::CrashRecorder()
{
    // The lambdas capture this, so the recorder must stay in place until its destructor restores
    // the previous observer.
    m_previous = CrashReporter::setObserver({
        [this](const RecordedError& error) { m_errors.append(error); },
        [this](const RecordedUser& user) { m_users.append(user); },
    });
}

CrashRecorder::~CrashRecorder()
{
    CrashReporter::setObserver(std::move(m_previous));
}

QStringList CrashRecorder::reasons() const
{
    QStringList reasons;
    for (const RecordedError& error : m_errors)
        reasons.append(error.reason.value_or(QString()));
    return reasons;
}

QStringList CrashRecorder::fatalErrors() const
{
    QStringList texts;
    for (const RecordedError& error : m_errors) {
        if (error.fatal)
            texts.append(error.error);
    }
    return texts;
}

void CrashRecorder::clear()
{
    m_errors.clear();
    m_users.clear();
}
