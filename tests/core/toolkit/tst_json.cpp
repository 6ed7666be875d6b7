#include <QtTest>
#include "toolkit/json.h"

class TestJson : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void keepsKeyOrderAndNumberKind()
    {
        const auto value = parseJson(R"({"z": 12, "a": 12.0})");
        QVERIFY(value.has_value());
        QCOMPARE(toJsonBytes(*value), QByteArray(R"({"z":12,"a":12.0})"));
    }
    void rejectsText() { QVERIFY(!parseJson("<html>").has_value()); }
};

QTEST_GUILESS_MAIN(TestJson)
#include "tst_json.moc"
