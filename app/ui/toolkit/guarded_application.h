#pragma once

#include <QApplication>

#include <exception>
#include <functional>

// A QApplication that turns an exception escaping an event handler or a slot into a
// reported error instead of ending the process. The program's first part makes it
// before the application is loaded, so it knows nothing of the application: the
// application's start tells it where errors go.
class GuardedApplication : public QApplication
{
    Q_OBJECT
public:
    using ErrorReporter = std::function<void(std::exception_ptr error, const QString& where)>;

    GuardedApplication(int& argc, char** argv);
    // Until a reporter is set, such an error is one line on standard error.
    void setErrorReporter(ErrorReporter reporter);
    bool notify(QObject* receiver, QEvent* event) override;

private:
    ErrorReporter m_reportError;
};
