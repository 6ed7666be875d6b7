/*
 * Table-driven checks of the two helpers that turn the signed-in user and the staff profile into
 * display text. A _data slot fills a table, and the slot of the same name runs once per row and
 * reads the columns back by name. The role label also depends on the installed localizations,
 * which outlive a single row, so that test installs the row's language before it asks for the
 * label and installs English after.
 */
#include "l10n/app_localizations.h"
#include "utils/staff_names.h"

#include <QtTest>

class TestStaffNames : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstName_data()
    {
        QTest::addColumn<std::optional<QString>>("name");
        QTest::addColumn<QString>("first");
        // Leading blanks are skipped before the name is cut, so this gives "Amina" and not the
        // empty piece that lies before the first space.
        QTest::newRow("leading spaces, several between") << std::optional<QString>("   Amina    Qureshi ") << "Amina";
        QTest::newRow("one word") << std::optional<QString>("Amina") << "Amina";
        QTest::newRow("only spaces") << std::optional<QString>("    ") << "";
        QTest::newRow("a tab between") << std::optional<QString>(QStringLiteral("Sara\tKhan")) << "Sara";
        QTest::newRow("Urdu") << std::optional<QString>(QStringLiteral("عائشہ خان")) << QStringLiteral("عائشہ");
        // An absent name and a blank one both give empty text; QCOMPARE takes a null and an empty
        // QString as equal.
        QTest::newRow("no name") << std::optional<QString>() << "";
    }

    void firstName()
    {
        QFETCH(std::optional<QString>, name);
        QFETCH(QString, first);
        QCOMPARE(staffFirstName(User{.name = name}), first);
    }

    void nobodySignedInHasNoFirstName() { QCOMPARE(staffFirstName(std::nullopt), QString()); }

    void roleLabel_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<std::optional<StaffProfile>>("profile");
        QTest::addColumn<QString>("label");
        const auto profile = [](const char* role) {
            return std::optional<StaffProfile>(StaffProfile{.role = QString::fromLatin1(role)});
        };
        QTest::newRow("owner") << "en" << profile("owner") << "Library owner";
        QTest::newRow("librarian") << "en" << profile("librarian") << "Librarian";
        // Just "owner" has a label of its own here: "manager" and a missing profile both fall back
        // to the librarian's.
        QTest::newRow("another role") << "en" << profile("manager") << "Librarian";
        QTest::newRow("no profile") << "en" << std::optional<StaffProfile>() << "Librarian";
        QTest::newRow("owner, Urdu") << "ur" << profile("owner") << QStringLiteral("لائبریری مالک");
        QTest::newRow("librarian, Urdu") << "ur" << std::optional<StaffProfile>() << QStringLiteral("لائبریرین");
    }

    void roleLabel()
    {
        QFETCH(QString, language);
        QFETCH(std::optional<StaffProfile>, profile);
        QFETCH(QString, label);
        AppLocalizations::install(AppLocalizations::load(language));
        QCOMPARE(staffRoleLabel(profile), label);
        AppLocalizations::install(AppLocalizations::load(QStringLiteral("en")));
    }
};

QTEST_GUILESS_MAIN(TestStaffNames)
#include "tst_staff_names.moc"
