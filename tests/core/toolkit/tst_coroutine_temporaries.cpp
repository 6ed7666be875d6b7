#include <QtTest>

#include "support/test_helpers.h"

#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>

// GCC 12 miscompiles a braced temporary with non-trivial members written inside a
// co_await expression: one member is released twice, so a string the caller still
// holds is freed under it. AddressSanitizer misses it (the second release is inside
// Qt); an optimised build with glibc's heap checks aborts, and the values below no
// longer read back. The shapes are those of the dialog helpers: options passed by
// value into a coroutine, and by reference into a function that returns a task.

namespace {

struct Texts
{
    QString objectName;
    QString title;
    QString message;
};

QCoro::Task<QString> joinNow(Texts texts)
{
    co_return texts.objectName + QLatin1Char('|') + texts.title + QLatin1Char('|') + texts.message;
}

QCoro::Task<QString> joinLater(Texts texts)
{
    QTimer turn;
    turn.setSingleShot(true);
    turn.start(0);
    co_await turn;
    co_return texts.objectName + QLatin1Char('|') + texts.title + QLatin1Char('|') + texts.message;
}

QCoro::Task<QString> joinByReference(const Texts& texts)
{
    return joinLater(texts);
}

enum class Callee
{
    ByValueNow,
    ByValueLater,
    ByReference
};

QCoro::Task<QString> showDialog(Callee callee, QString title, QString message)
{
    switch (callee) {
    case Callee::ByValueNow:
        co_return co_await joinNow({.objectName = QStringLiteral("messageDialog"), .title = title, .message = message});
    case Callee::ByValueLater:
        co_return co_await joinLater(
            {.objectName = QStringLiteral("messageDialog"), .title = title, .message = message});
    case Callee::ByReference:
        co_return co_await joinByReference(
            {.objectName = QStringLiteral("messageDialog"), .title = title, .message = message});
    }
    co_return QString();
}

// Heap-allocated on purpose: a string literal is never freed, so it would hide the fault.
QString heapText(const char* text)
{
    return QString::fromUtf8(text);
}

}  // namespace

Q_DECLARE_METATYPE(Callee)

class TestCoroutineTemporaries : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void bracedOptionsSurviveTheAwait_data()
    {
        QTest::addColumn<Callee>("callee");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");

        const QString title = heapText("Update available");
        const QString message = heapText("Your application is under review. We will let you know.");
        QTest::newRow("by value, ready at once") << Callee::ByValueNow << title << message;
        QTest::newRow("by value, after a turn") << Callee::ByValueLater << title << message;
        QTest::newRow("by reference, after a turn") << Callee::ByReference << title << message;
    }

    void bracedOptionsSurviveTheAwait()
    {
        QFETCH(Callee, callee);
        QFETCH(QString, title);
        QFETCH(QString, message);
        const QString titleBefore = heapText(title.toUtf8().constData());
        const QString messageBefore = heapText(message.toUtf8().constData());
        const QString expected = QStringLiteral("messageDialog|") + titleBefore + QLatin1Char('|') + messageBefore;

        // Many rounds, so that a doubled release reaches the allocator's checks (or valgrind)
        // instead of only lowering a reference count that something else still holds.
        for (int round = 0; round < 200; ++round) {
            const QString shown = runTask(showDialog(callee, title, message));
            QCOMPARE(shown, expected);
            QCOMPARE(title, titleBefore);
            QCOMPARE(message, messageBefore);
        }
    }
};

QTEST_GUILESS_MAIN(TestCoroutineTemporaries)
#include "tst_coroutine_temporaries.moc"
