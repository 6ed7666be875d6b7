#include "toolkit/async.h"

#include <QCoreApplication>
#include <QTimer>

namespace {

// Completes its result when it is dropped: after its turn of the event loop ran, or
// when the turn is thrown away unrun because the application is ending. Either way no
// awaiter stays suspended (its coroutine frame would never be freed).
struct CompleteWhenDropped
{
    void operator()(Completer<QVariant>* result) const
    {
        result->complete(QVariant());
        delete result;
    }
};

}  // namespace

void completeLater(std::vector<Completer<QVariant>> pending)
{
    QCoreApplication* application = QCoreApplication::instance();
    for (auto& result : pending) {
        if (!application) {
            result.complete(QVariant());  // no event loop will ever turn
            continue;
        }
        std::unique_ptr<Completer<QVariant>, CompleteWhenDropped> held(new Completer<QVariant>(std::move(result)));
        QTimer::singleShot(0, application, [held = std::move(held)]() mutable { held.reset(); });
    }
}
