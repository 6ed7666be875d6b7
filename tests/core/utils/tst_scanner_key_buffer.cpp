/*
 * Checks how a stream of timed key strokes is split into scanner codes, and how key positions
 * become the characters of a US keyboard. Tables describe strokes in a short text notation that
 * keyOf() turns into ScannerKey values. These are fed one by one to a fresh ScannerKeyBuffer, and
 * the codes it gives are collected. The times matter as much as the keys, because the gap between
 * two characters decides whether they belong to one burst. The position tests call
 * usLayoutCharacter() directly and need no buffer.
 */
#include "utils/scanner_key_buffer.h"
#include "utils/us_key_positions.h"

#include <QtTest>

namespace {

// A key as a test table writes it: "A" a character, "\n" Enter, "" a key without
// text (Shift, an arrow), "~A" a repeat, "^A" a release; each with its time.
struct Stroke
{
    QString key;
    qint64 at;
};

ScannerKey keyOf(const Stroke& stroke)
{
    ScannerKey key{.timestampMs = stroke.at};
    QString text = stroke.key;
    // The length check lets a lone "~" or "^" stand for that character itself, since there is no
    // key after it to mark.
    if (text.startsWith(QLatin1Char('~')) && text.size() > 1) {
        key.kind = ScannerKey::Kind::Repeat;
        text.remove(0, 1);
    } else if (text.startsWith(QLatin1Char('^')) && text.size() > 1) {
        key.kind = ScannerKey::Kind::Up;
        text.remove(0, 1);
    }
    // Tested after the mark is removed, so "^\n" would be the release of Enter. The text of an
    // Enter key is left unset.
    key.isEnter = text == QLatin1String("\n");
    if (!key.isEnter)
        key.text = text;
    return key;
}

// Keys typed `gap` ms apart from 1000 on.
QList<Stroke> typed(const QStringList& keys, qint64 gap = 10)
{
    // With the default gap, the strokes for A, B, 1, 2 and Enter fall at 1000, 1010, 1020, 1030
    // and 1040.
    QList<Stroke> strokes;
    qint64 at = 1000;
    for (const QString& key : keys) {
        strokes.append({key, at});
        at += gap;
    }
    return strokes;
}

QStringList chars(const QString& text)
{
    QStringList keys;
    for (QChar c : text)
        keys << QString(c);
    return keys;
}

}  // namespace

// A table column needs a type known to Qt's meta-type system. The macro has to stand at global
// scope, outside the unnamed namespace that holds Stroke.
Q_DECLARE_METATYPE(QList<Stroke>)

class TestScannerKeyBuffer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void bursts_data()
    {
        QTest::addColumn<QList<Stroke>>("strokes");
        QTest::addColumn<QStringList>("codes");  // every code given, in order

        const QString enter = QStringLiteral("\n");
        QTest::newRow("A B 1 2 Enter, 10 ms apart") << typed(chars("AB12") << enter) << QStringList{"AB12"};
        // Together with the row above this sets the shortest code at four characters.
        QTest::newRow("three characters are no code") << typed(chars("ABC") << enter) << QStringList{};
        QTest::newRow("spaces around are trimmed") << typed(chars(" AB12 ") << enter) << QStringList{"AB12"};
        // The last character came at 30 and Enter at 90: a gap of exactly 60 ms still belongs to
        // the burst.
        QTest::newRow("Enter 60 ms after the last key")
            << QList<Stroke>{{"A", 0}, {"B", 10}, {"1", 20}, {"2", 30}, {enter, 90}} << QStringList{"AB12"};
        // The gap is 91 - 30 = 61 ms. The second Enter follows 4 ms later and still gives nothing,
        // so the late Enter must have emptied the buffer and not merely been ignored.
        QTest::newRow("Enter 61 ms after throws the code away")
            << QList<Stroke>{{"A", 0}, {"B", 10}, {"1", 20}, {"2", 30}, {enter, 91}, {enter, 95}} << QStringList{};
        // Between "2" at 10 and "3" at 210 lie 200 ms, so the first two characters are dropped and
        // the code starts at "3".
        QTest::newRow("a pause starts afresh")
            << QList<Stroke>{{"1", 0}, {"2", 10}, {"3", 210}, {"4", 220}, {"5", 230}, {"6", 240}, {enter, 250}}
            << QStringList{"3456"};
        QTest::newRow("keys without text change nothing")
            << QList<Stroke>{{"A", 0}, {"", 30}, {"B", 60}, {"1", 70}, {"2", 80}, {enter, 90}} << QStringList{"AB12"};
        // From A to B are 100 ms. If the key at 50 counted as typing, both gaps would be 50 ms and
        // the code would be AB123.
        QTest::newRow("a key without text does not bridge a pause")
            << QList<Stroke>{{"A", 0}, {"", 50}, {"B", 100}, {"1", 110}, {"2", 120}, {"3", 130}, {enter, 140}}
            << QStringList{"B123"};
        // Counting the repeat would give AAB12.
        QTest::newRow("repeats and releases are not typing")
            << QList<Stroke>{{"A", 0}, {"^A", 5}, {"~A", 10}, {"B", 20}, {"^B", 25}, {"1", 30}, {"2", 40}, {enter, 50}}
            << QStringList{"AB12"};
        QTest::newRow("control characters do not count")
            << QList<Stroke>{{"A", 0}, {"\t", 5}, {"B", 10}, {"1", 20}, {"2", 30}, {enter, 40}} << QStringList{"AB12"};
        // If the first Enter left its characters behind, the second would give AB12CD. CD alone is
        // too short.
        QTest::newRow("the buffer is empty after every Enter")
            << typed(chars("AB12") << enter << chars("CD") << enter) << QStringList{"AB12"};
        // From 500 back to 0 the difference is -500, which a bare "at most 60" test would accept.
        // X has to be dropped all the same.
        QTest::newRow("a clock going back is a pause")
            << QList<Stroke>{{"X", 500}, {"A", 0}, {"B", 10}, {"1", 20}, {"2", 30}, {enter, 40}} << QStringList{"AB12"};
        QTest::newRow("two scans in a row")
            << typed(chars("AB12") << enter << chars("CD34") << enter) << QStringList{"AB12", "CD34"};
    }

    void bursts()
    {
        QFETCH(QList<Stroke>, strokes);
        QFETCH(QStringList, codes);
        ScannerKeyBuffer buffer;
        QStringList given;
        for (const Stroke& stroke : strokes) {
            // Every stroke's answer is collected, so a code given too early or twice fails the row
            // as well as a missing one.
            if (const std::optional<QString> code = buffer.add(keyOf(stroke)))
                given << *code;
        }
        QCOMPARE(given, codes);
    }

    void resetForgetsTheBurst()
    {
        ScannerKeyBuffer buffer;
        for (const Stroke& stroke : typed(chars("AB12")))
            buffer.add(keyOf(stroke));
        QVERIFY(buffer.continuesAt(1040));
        buffer.reset();
        QVERIFY(buffer.isEmpty());
        QVERIFY(!buffer.continuesAt(1040));
        // The last character came at 1030, so Enter at 1045 would be in time to complete AB12.
        // Only the reset explains that no code comes.
        QCOMPARE(buffer.add(keyOf({"\n", 1045})), std::nullopt);
    }

    // Scanners send key positions: the characters are read as a US keyboard types them.
    void usPositions_data()
    {
        // The set travels as an int, which needs no meta-type declaration for the enum, and is
        // cast back in the test.
        QTest::addColumn<int>("set");
        QTest::addColumn<QList<quint32>>("scanCodes");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<QString>("typed");
        const int xkb = int(ScanCodeSet::Xkb);
        const int windows = int(ScanCodeSet::Windows);
        // A, B, 1, 2 as X11 numbers them (evdev + 8), with Shift for the letters.
        QTest::newRow("X11 letters with Shift") << xkb << QList<quint32>{38, 56} << true << "AB";
        QTest::newRow("X11 digits") << xkb << QList<quint32>{10, 11, 18, 19} << false << "1290";
        QTest::newRow("X11 punctuation and space") << xkb << QList<quint32>{20, 47, 61, 65, 51} << false << "-;/ \\";
        QTest::newRow("X11 shifted punctuation") << xkb << QList<quint32>{11, 20, 47} << true << "@_:";
        // These are the X11 numbers less 8: A is 38 there and 38 - 8 = 30 = 0x1E here.
        QTest::newRow("Windows letters") << windows << QList<quint32>{0x1E, 0x30, 0x10, 0x2C} << false << "abqz";
        QTest::newRow("Windows digits") << windows << QList<quint32>{0x02, 0x0B} << false << "10";
        QTest::newRow("Windows shifted") << windows << QList<quint32>{0x1E, 0x02, 0x35} << true << "A!?";
    }

    void usPositions()
    {
        QFETCH(int, set);
        QFETCH(QList<quint32>, scanCodes);
        QFETCH(bool, shift);
        QFETCH(QString, typed);
        QString read;
        for (quint32 code : scanCodes) {
            const std::optional<QChar> c = usLayoutCharacter(ScanCodeSet(set), code, shift);
            // Stops at the first position without a character and names its code in decimal,
            // before the empty optional would be read.
            QVERIFY2(c, qPrintable(QString::number(code)));
            read += *c;
        }
        QCOMPARE(read, typed);
    }

    void keysOutsideTheMainBlockHaveNoPosition()
    {
        // Enter, the keypad's 1, F5, the arrows, 0 for "unknown".
        for (quint32 code : {36u, 87u, 71u, 113u, 0u})
            QCOMPARE(usLayoutCharacter(ScanCodeSet::Xkb, code, false), std::nullopt);
        // The same Enter, keypad 1 and F5 in Windows numbering: 36 - 8 = 28 = 0x1C, 87 - 8 = 79 =
        // 0x4F and 71 - 8 = 63 = 0x3F.
        for (quint32 code : {0x1Cu, 0x4Fu, 0x3Fu, 0u})
            QCOMPARE(usLayoutCharacter(ScanCodeSet::Windows, code, false), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestScannerKeyBuffer)
#include "tst_scanner_key_buffer.moc"
