/*
 * Drives the staff area as a user would and checks that the content page opens inside it and
 * refreshes from the keyboard. Each test gets a new StaffCirculationFixture whose fake service has
 * its answers scripted before a page asks for them. A test then sizes the window, clicks or types,
 * and polls until the expected page is on top and shows its document. The fixture's two route
 * lists tell the root stack apart from the staff area's own.
 */
#include <QtTest>

#include "models/content_page_type.h"
#include "providers/staff_state.h"
#include "support/hardware_keyboard.h"
#include "support/staff_circulation_fixture.h"
#include "support/test_helpers.h"
#include "support/widget_test_helpers.h"
#include "toolkit/navigator.h"
#include "views/account/content_pages/content_page_screen.h"
#include "views/account/profile/profile_screen.h"
#include "views/staff/more/staff_more_tab.h"
#include "views/staff/shell/staff_shell_screen.h"
#include "views/staff/shell/staff_sidebar.h"
#include "views/staff/shell/staff_tabs.h"
#include "widgets/menu_tile.h"

namespace {

const QString contentPath = QStringLiteral("/api/system/content");

Json document(const QString& html, const Json& title)
{
    return Json{{"title", title}, {"html", html.toStdString()}};
}

}  // namespace

// The ways in from the staff area: the More tab and the profile open the real page on
// the staff area's own stack on both sides of the 900 breakpoint; F5 refreshes it.
class TestContentPageEntries : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<StaffCirculationFixture> app;

    // Gives null while the shell or its tab is not there yet, so that waitUntil can poll it. Index
    // 4 matches the value the tests put in staffNavigationIndexProvider.
    StaffMoreTab* more() const
    {
        return app->shell() ? qobject_cast<StaffMoreTab*>(app->shell()->tabs()->content(4)) : nullptr;
    }

    // One request brings both documents, so both are in each answer. Calling this again changes
    // what the next request gets, which is how the refresh test tells one load from another.
    void answerContent(const QString& title)
    {
        Json data{{"terms_conditions", document(QStringLiteral("<h2>1. Use</h2>"), title.toStdString())},
                  {"privacy_policy", document(QStringLiteral("<h2>1. Data</h2>"), "Privacy")}};
        app->fake.reply(QStringLiteral("GET"), contentPath,
                        FakeReply::json(200, Json{{"success", true}, {"data", data}}));
    }

private Q_SLOTS:
    void init()
    {
        useKitTheme();
        app = std::make_unique<StaffCirculationFixture>();
        app->fake.reply(QStringLiteral("GET"), QStringLiteral("me"),
                        FakeReply::json(200, Json{{"success", true}, {"data", Json::object()}}));
        answerContent(QStringLiteral("Terms"));
    }

    // The fixture is dropped after each test, so window, stacks and scripted replies do not leak
    // into the next one.
    void cleanup() { app.reset(); }

    void theMoreTabAndTheProfileOpenThePage_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("fromProfile");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("title");
        // The two widths sit on either side of the breakpoint: 899 is the last narrow one and 900
        // the first wide one. With four ways in, that makes eight rows.
        for (int width : {899, 900}) {
            const QByteArray side = width >= 900 ? "wide" : "narrow";
            QTest::addRow("More, terms, %s", side.constData())
                << width << false << "termsEntry" << int(ContentPageType::Terms) << "Terms";
            QTest::addRow("More, privacy, %s", side.constData())
                << width << false << "privacyEntry" << int(ContentPageType::Privacy) << "Privacy";
            QTest::addRow("profile, terms, %s", side.constData())
                << width << true << "termsRow" << int(ContentPageType::Terms) << "Terms";
            QTest::addRow("profile, privacy, %s", side.constData())
                << width << true << "privacyRow" << int(ContentPageType::Privacy) << "Privacy";
        }
    }

    void theMoreTabAndTheProfileOpenThePage()
    {
        QFETCH(int, width);
        QFETCH(bool, fromProfile);
        QFETCH(QString, entry);
        QFETCH(int, type);
        QFETCH(QString, title);
        // The size is set before the tab is chosen, so the tab is looked up in the layout the row
        // is about.
        app->window.resize(width, 800);
        app->container.set(staffNavigationIndexProvider, 4);
        QVERIFY(waitUntil([&] { return more() && more()->isVisible(); }));
        settle();
        // The More tab is the opener unless the row goes by the profile, which is itself reached
        // through a tile of that tab.
        QWidget* opener = more();
        if (fromProfile) {
            more()->tile(QStringLiteral("editProfileEntry"))->click();
            QVERIFY(waitUntil([&] { return app->top<ProfileScreen>() && app->top<ProfileScreen>()->isVisible(); }));
            opener = app->top<ProfileScreen>();
        }
        auto* button = findByName<QAbstractButton>(opener, entry);
        QVERIFY(button);
        button->click();
        // The page can be on top while its request is still running, so the wait also asks for the
        // Document state before title and type are read.
        QVERIFY(waitUntil([&] {
            auto* page = app->top<ContentPageScreen>();
            return page && page->isVisible() && page->shows() == ContentPageScreen::Shows::Document;
        }));
        auto* page = app->top<ContentPageScreen>();
        QCOMPARE(int(page->type()), type);
        QCOMPARE(page->title(), title);
        // The root stack still holds just "/staff_home": the page went on the inner stack, which
        // pageRoutes lists.
        QCOMPARE(app->routes(), QStringList{QStringLiteral("/staff_home")});
        QCOMPARE(app->pageRoutes().last(), QStringLiteral("/content_page"));
        // At 900 the sidebar stays beside the open page; at 899 there is none.
        QCOMPARE(app->shell()->sidebar()->isVisible(), width >= 900);
    }

    void f5RefreshesThePageInTheWideArea()
    {
        app->window.resize(1280, 800);
        app->shell()->pages()->pushNamed(QStringLiteral("/content_page"), QVariant::fromValue(ContentPageType::Terms));
        QVERIFY(waitUntil([&] {
            auto* page = app->top<ContentPageScreen>();
            return page && page->shows() == ContentPageScreen::Shows::Document;
        }));
        auto* page = app->top<ContentPageScreen>();
        QCOMPARE(page->title(), QStringLiteral("Terms"));
        // The new answer is scripted before the key press, so the changed title proves that a
        // second request was made and shown.
        answerContent(QStringLiteral("Terms, revised"));
        // The keys go to the native window rather than to a chosen widget, so the result does not
        // depend on the test picking the right receiver.
        HardwareKeyboard keyboard(app->window.windowHandle());
        keyboard.press(Qt::Key_F5);
        QVERIFY(waitUntil([&] { return page->title() == QLatin1String("Terms, revised"); }));
        answerContent(QStringLiteral("Terms, third"));
        // Ctrl+R has to refresh as F5 does. The text sent with it is the control character a
        // keyboard gives for that chord: R is 0x52, and its low five bits are 0x12.
        keyboard.send(QEvent::KeyPress, Qt::Key_R, Qt::ControlModifier, HardwareKeyboard::scanCodeOf('r'), "\x12");
        keyboard.send(QEvent::KeyRelease, Qt::Key_R, Qt::ControlModifier, HardwareKeyboard::scanCodeOf('r'), "\x12");
        QVERIFY(waitUntil([&] { return page->title() == QLatin1String("Terms, third"); }));
        // Three requests: one to open the page, one for F5 and one for Ctrl+R, so neither shortcut
        // loads twice.
        QCOMPARE(app->fake.requestsTo(QStringLiteral("GET"), contentPath).size(), 3);
        // Escape goes back to the tabs.
        keyboard.press(Qt::Key_Escape);
        QVERIFY(waitUntil([&] { return app->pageRoutes() == QStringList{QStringLiteral("/")}; }));
    }
};

QTEST_MAIN(TestContentPageEntries)
#include "tst_content_page_entries.moc"
