/*
 * Checks how a system name and version are joined into one line of text and shortened to fit.
 * Lengths are counted in UTF-16 units, as QString does, which matters where the cut meets a letter
 * made of two units.
 */
#include <QtTest>

#include "utils/device_text.h"

// Optional types serve as table columns below, so the meta-type system has to know them.
Q_DECLARE_METATYPE(std::optional<OperatingSystem>)
Q_DECLARE_METATYPE(std::optional<QString>)

// What feedback tells of the device: the system's name and version, at most 120 characters.
class TestDeviceText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void text_data()
    {
        QTest::addColumn<std::optional<OperatingSystem>>("system");
        QTest::addColumn<std::optional<QString>>("expected");
        const auto system = [](const QString& name, const QString& version) {
            return std::optional<OperatingSystem>(OperatingSystem{.name = name, .version = version});
        };
        QTest::newRow("windows") << system("windows", "10") << std::optional<QString>("Windows 10");
        QTest::newRow("already capitalised") << system("Debian", "12") << std::optional<QString>("Debian 12");
        // The blank between name and version stays even when the version is empty.
        QTest::newRow("no version") << system("windows", "") << std::optional<QString>("Windows ");
        QTest::newRow("unreadable") << std::optional<OperatingSystem>() << std::optional<QString>();
        // A version without a name is worth nothing: the result is absent, just as for a system
        // that could not be read.
        QTest::newRow("no name") << system("", "10") << std::optional<QString>();
        const QString version130(130, QLatin1Char('9'));
        // "Windows " takes 8 of the 120 characters, which leaves 112 for the version.
        QTest::newRow("a version of 130 characters")
            << system("windows", version130)
            << std::optional<QString>(QStringLiteral("Windows ") + version130.left(112));
        // 119 characters, then a letter outside the basic plane: it is not split in half.
        const QString astral = QString(111, QLatin1Char('1')) + QString::fromUcs4(U"\U0001F4DA");
        // The full text has 8 + 111 + 2 = 121 units. A cut at 120 would keep the first half of the
        // pair, so the whole letter goes and 119 remain.
        QTest::newRow("a cut inside a surrogate pair")
            << system("windows", astral) << std::optional<QString>(QStringLiteral("Windows ") + astral.left(111));
    }

    void text()
    {
        QFETCH(std::optional<OperatingSystem>, system);
        QFETCH(std::optional<QString>, expected);
        const std::optional<QString> text = deviceText(system);
        QCOMPARE(text, expected);
        // The limit is checked again on the result itself, independently of the expected texts.
        if (text)
            QVERIFY(text->size() <= 120);
    }
};

QTEST_GUILESS_MAIN(TestDeviceText)
#include "tst_device_text.moc"
