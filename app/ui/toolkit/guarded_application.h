#pragma once

#include <QApplication>

// A QApplication that turns an exception escaping an event handler or a slot into a
// reported error instead of ending the process. Also installs the std::terminate hook.
class GuardedApplication : public QApplication
{
    Q_OBJECT
public:
    GuardedApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
