#pragma once

#include "utils/crash_reporter.h"

#include <QList>
#include <QStringList>

// Collects what the code under test reports to CrashReporter while it lives. It
// takes the reporter's single observer slot and gives it back to whoever had it.
class CrashRecorder
{
public:
    CrashRecorder();
    ~CrashRecorder();
    CrashRecorder(const CrashRecorder&) = delete;
    CrashRecorder& operator=(const CrashRecorder&) = delete;

    const QList<RecordedError>& errors() const { return m_errors; }
    const QList<RecordedUser>& users() const { return m_users; }
    // The reasons of the recorded errors in order (absent ones as null texts).
    QStringList reasons() const;
    // The texts of the errors recorded as fatal, in order.
    QStringList fatalErrors() const;
    void clear();

private:
    CrashReporterObserver m_previous;
    QList<RecordedError> m_errors;
    QList<RecordedUser> m_users;
};
