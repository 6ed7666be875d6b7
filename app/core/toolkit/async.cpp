#include "toolkit/async.h"

#include <QCoreApplication>
#include <QTimer>

void completeLater(std::vector<Completer<QVariant>> pending)
{
    for (auto& result : pending)
        QTimer::singleShot(0, QCoreApplication::instance(), [result]() mutable { result.complete(QVariant()); });
}
