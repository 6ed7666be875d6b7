#include "toolkit/worker_thread.h"

#include <QtGlobal>

namespace {

#if defined(Q_OS_WIN) && defined(__MINGW32__)
// Qt built by MinGW's GCC keeps each thread's JIT stack for regular expressions in a
// thread_local, in GCC's emulated TLS. When a thread ends, the runtime frees that
// storage before the thread_local's destructor runs, so the destructor of a pool thread
// that had matched a pattern read freed memory: a crash there left a lock of the thread
// runtime held, and the process hung at exit. Without the JIT no such stack is made.
// Set before main, so before the first pattern is compiled (Qt reads it then, once),
// and whatever the environment says: the JIT would bring the fault back.
[[maybe_unused]] const bool regularExpressionsOffJit = qputenv("QT_ENABLE_REGEXP_JIT", "0");
#endif

}  // namespace

QThreadPool* workerThreads()
{
    return QThreadPool::globalInstance();
}
