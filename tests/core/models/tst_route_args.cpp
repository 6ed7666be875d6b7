/*
 * Wraps the structs that pages take as arguments in a QVariant and checks that they come out equal
 * and of the same type, then pins the defaults and the enum mappings that go with them. The
 * template checkTravelsInAVariant() holds the shared checks, and three slots feed it filled-in
 * structs. The other slots compare defaults, actions and names directly. Qt Test runs a slot once
 * for each row of the _data slot that shares its name, and no slot here relies on state left by
 * another.
 */
#include "models/membership_route_args.h"
#include "models/staff/staff_route_args.h"

#include <QtTest>

namespace {

// The argument arrives at the page as it was given, and is told apart by its type.
template <class Args>
void checkTravelsInAVariant(const Args& args)
{
    // A failed check returns from this function only, so the calling slot goes on with its next
    // struct.
    const QVariant argument = QVariant::fromValue(args);
    QCOMPARE(argument.metaType(), QMetaType::fromType<Args>());
    QVERIFY(argument.canConvert<Args>());
    QVERIFY(argument.value<Args>() == args);
    // Two variants of the same custom type are compared with that type's own operator==, so Args
    // must have one.
    QVERIFY(argument == QVariant::fromValue(args));
    // Callers must set at least one member to a value other than its default, or this check fails.
    QVERIFY(argument != QVariant::fromValue(Args()));
    // No other argument type may convert to the scan or room type. The is_same_v half lets the
    // check pass when Args is that type itself, and the extra parentheses keep its comma from
    // splitting the macro's argument.
    QVERIFY((!argument.canConvert<StaffScanArgs>() || std::is_same_v<Args, StaffScanArgs>));
    QVERIFY((!argument.canConvert<StaffRoomArgs>() || std::is_same_v<Args, StaffRoomArgs>));
}

}  // namespace

class TestRouteArgs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void staffArgsTravelInAVariant()
    {
        checkTravelsInAVariant(StaffRoomArgs{.libraryId = 7, .roomId = 2});
        checkTravelsInAVariant(StaffPlaceFormArgs{
            .shelf = StaffShelf{.id = 5, .roomId = 2, .name = QStringLiteral("R-3")},
            .isShelf = true,
            .libraryId = 7,
            .roomId = 2,
        });
        // The room form of the same struct: shelf, isShelf and roomId stay at their defaults.
        checkTravelsInAVariant(
            StaffPlaceFormArgs{.room = StaffRoom{.id = 2, .name = QStringLiteral("Fiction")}, .libraryId = 7});
        checkTravelsInAVariant(StaffScanArgs{.mode = StaffScanMode::Member, .code = QStringLiteral("M-1007")});
        checkTravelsInAVariant(StaffCopyArgs{
            .copyId = 41,
            .copy = StaffCopy{.id = 41, .title = QStringLiteral("Emma"), .canIssue = true},
            .autoAction = StaffCopyAutoAction::Issue,
        });
    }

    void membershipArgsTravelInAVariant()
    {
        const MembershipPlan gold{.id = QStringLiteral("2"), .name = QStringLiteral("Gold"), .price = 12.5};
        Membership membership;
        membership.status = QStringLiteral("active");
        membership.plan = gold;
        membership.library.name = QStringLiteral("Central");
        checkTravelsInAVariant(MembershipCardArgs{.membership = membership, .memberName = QStringLiteral("Ayesha")});
        // The planId "2" is the id of gold, the second plan in the list.
        checkTravelsInAVariant(SubscribeArgs{
            .libraryId = 7,
            .libraryDisplayName = QStringLiteral("Central"),
            .plans = {MembershipPlan{.id = QStringLiteral("1")}, gold},
            .planId = QStringLiteral("2"),
        });
    }

    void recordsThatPagesReceiveOrReturnTravelToo()
    {
        checkTravelsInAVariant(StaffCopy{.id = 41});
        checkTravelsInAVariant(StaffManagedLibrary{.id = 7});
    }

    void scanDefaultIsCopyAnyNoCode()
    {
        const StaffScanArgs args;
        QCOMPARE(args.mode, StaffScanMode::Copy);
        QCOMPARE(args.intent, StaffScanIntent::Any);
        QCOMPARE(args.code, std::nullopt);
        // A page given another argument type falls back to this default.
        QCOMPARE(QVariant::fromValue(StaffRoomArgs{1, 2}).value<StaffScanArgs>(), args);
        // An empty variant has no type to convert from, so value() hands back a default-made
        // StaffScanArgs instead of failing.
        QCOMPARE(QVariant().value<StaffScanArgs>(), args);
    }

    void copyArgsWithoutACopy()
    {
        const StaffCopyArgs args{.copyId = 41};
        QCOMPARE(args.copy, std::nullopt);
        QCOMPARE(args.autoAction, StaffCopyAutoAction::None);
    }

    void intentGivesTheCopyPagesAction_data()
    {
        QTest::addColumn<StaffScanIntent>("intent");
        QTest::addColumn<StaffCopyAutoAction>("action");
        QTest::addColumn<QString>("intentName");
        QTest::addColumn<QString>("actionName");
        QTest::newRow("any") << StaffScanIntent::Any << StaffCopyAutoAction::None << QStringLiteral("any")
                             << QStringLiteral("none");
        QTest::newRow("issue") << StaffScanIntent::Issue << StaffCopyAutoAction::Issue << QStringLiteral("issue")
                               << QStringLiteral("issue");
        QTest::newRow("return") << StaffScanIntent::ReturnCopy << StaffCopyAutoAction::ReturnCopy
                                << QStringLiteral("returnCopy") << QStringLiteral("returnCopy");
    }
    void intentGivesTheCopyPagesAction()
    {
        QFETCH(StaffScanIntent, intent);
        QFETCH(StaffCopyAutoAction, action);
        QFETCH(QString, intentName);
        QFETCH(QString, actionName);
        // The action's name is checked on the row's expected action, so the mapping and the two
        // naming functions are tested apart.
        QCOMPARE(staffCopyAutoActionFor(intent), action);
        QCOMPARE(staffScanIntentName(intent), intentName);
        QCOMPARE(staffCopyAutoActionName(action), actionName);
    }

    void modeNames()
    {
        QCOMPARE(staffScanModeName(StaffScanMode::Copy), QStringLiteral("copy"));
        QCOMPARE(staffScanModeName(StaffScanMode::Member), QStringLiteral("member"));
        QCOMPARE(staffScanModeName(StaffScanMode::Isbn), QStringLiteral("isbn"));
    }
};

QTEST_GUILESS_MAIN(TestRouteArgs)
#include "tst_route_args.moc"
