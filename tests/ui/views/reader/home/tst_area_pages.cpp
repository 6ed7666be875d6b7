/*
 * Drives the area pages with clicks and key presses, then checks the route stack, the toast, the
 * requests sent and the filter held by selectedAreaProvider. init() builds a new window with
 * scripted service answers before each data row and puts "/books" at the bottom of the stack, so a
 * page that closes leaves just that route. A test that needs an earlier choice writes it to the
 * provider before it opens the page. Location tests script the device with deviceGives(), press
 * the control, and answer the prompt or the waiting read where there is one. Settling between
 * these steps lets queued work finish before anything is compared.
 */
#include <QtTest>

#include "providers/area_state.h"
#include "support/app_window_fixture.h"
#include "support/navigator_test_helpers.h"
#include "support/test_helpers.h"
#include "support/widget_test_helpers.h"
#include "toolkit/overlay_host.h"
#include "views/reader/home/area_selection_screen.h"
#include "views/reader/home/location_unavailable_screen.h"
#include "widgets/app_label.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/custom_toast.h"
#include "widgets/headers.h"
#include "widgets/option_picker.h"
#include "widgets/search_field.h"

#include <QLineEdit>
#include <QListView>

// QTest::addColumn and QFETCH carry these types as metatypes. The macro specialises a Qt template,
// so it has to stand at global scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(AreaFilter)
Q_DECLARE_METATYPE(std::optional<Area>)
Q_DECLARE_METATYPE(std::optional<AreaFilter>)

namespace {

// Pakistan: Lahore (2 libraries), Karachi (1), Quetta (none); the United Kingdom:
// Leeds (none).
const Json options
    = {{"countries",
        {{{"id", 1},
          {"name", "Pakistan"},
          {"city_options",
           {{{"id", 10}, {"name", "Lahore"}}, {{"id", 12}, {"name", "Karachi"}}, {{"id", 13}, {"name", "Quetta"}}}}},
         {{"id", 2}, {"name", "United Kingdom"}, {"city_options", {{{"id", 21}, {"name", "Leeds"}}}}}}}};

// Each city_id refers to an id in city_options, and the pages' area ids are built on it: city 10
// becomes "city:10" and its chip is named "areaChip_city:10". No entry uses 13 or 21, which is
// what leaves Quetta and Leeds without libraries. The same three entries answer every search, so a
// search that narrows the chips does so in the application and not in the fake service.
const Json libraries = {{"success", true},
                        {"data",
                         {{{"id", 1}, {"city_id", 10}, {"latitude", 31.5}, {"longitude", 74.3}},
                          {{"id", 2}, {"city_id", 10}, {"latitude", 31.7}, {"longitude", 74.5}},
                          {{"id", 4}, {"city_id", 12}, {"latitude", 24.8}, {"longitude", 67.0}}}}};

// Only id, cityId and name are filled in here, so tests that open with this area compare it by id
// or expect the stored filter back unchanged. An area picked from a chip also carries region,
// coordinates and a library count, as applyRules_data() spells out.
const Area karachi{.id = QStringLiteral("city:12"), .cityId = 12, .name = QStringLiteral("Karachi")};
const Area leeds{.id = QStringLiteral("city:21"), .cityId = 21, .name = QStringLiteral("Leeds")};
// Differs from every library's coordinates, so a filter holding the device's position cannot be
// mistaken for one holding a city's.
const DevicePosition device{33.7, 73.1};

// Returns the object names of the selected chips in the order shown. A list rather than a single
// name lets a comparison catch two chips marked at once, as well as none.
QStringList selectedChips(const AreaSelectionScreen* screen)
{
    QStringList ids;
    for (const AppChoiceChip* chip : screen->chips())
        if (chip->isSelected())
            ids << chip->objectName();
    return ids;
}

}  // namespace

// The area selection and the location-unavailable page in the real root stack over
// the fake service: which area is selected after an answer, what applying writes,
// reset, the three outcomes of a location request, retries and the typed search.
class TestAreaPages : public QObject
{
    Q_OBJECT

private:
    // Rebuilt by init() and dropped by cleanup() around every data row, so provider values, routes
    // and request counts do not carry over from one row to the next.
    std::unique_ptr<AppWindowFixture> app;

    ScriptedPositionSource& source() { return *app->services.position; }
    QString toastText() const { return app->toast() ? app->toast()->text() : QString(); }
    // Counts the library requests since init(). Opening the area selection accounts for the first
    // one, so tests count further searches from 1 upwards.
    qsizetype libraryLists() const
    {
        return app->fake.requestsTo(QStringLiteral("GET"), QStringLiteral("libraries")).size();
    }

    // Gives null when the page on top is of another type, so callers can check both that a page
    // opened and that it is the right one.
    template <class Screen>
    Screen* top() const
    {
        return qobject_cast<Screen*>(app->navigator->currentPage());
    }

    // Pushes the page with the search as its route argument and returns once the first answer is
    // in, so chips and the selected area can be read straight away. The default is an invalid
    // QVariant, meaning no argument. Returns null if another page ended up on top, and in that
    // case skips the wait, which would need the screen.
    AreaSelectionScreen* openSelection(const QVariant& search = {})
    {
        app->navigator->pushNamed(QStringLiteral("/area_selection"), search);
        settle();
        auto* screen = top<AreaSelectionScreen>();
        if (screen)
            waitUntil([screen] { return screen->hasAnswer(); });
        settle();
        return screen;
    }

    // How the device answers a request for its position.
    void deviceGives(const QString& outcome)
    {
        // "none" removes the position source, while "declined" leaves it present but switched off.
        // Permission is granted in every case, so the prompt that declineIfAsked() cancels comes
        // from the switched-off source and not from a missing permission.
        source().available = outcome != QLatin1String("none");
        source().enabled = outcome != QLatin1String("declined");
        source().granted = PositionPermission::Granted;
        // The outer optional says whether a read is answered at once, the inner one whether that
        // answer holds a position. "nothing read" therefore assigns an empty inner optional, which
        // is an answer without a position. Assigning std::nullopt would clear the outer one
        // instead and leave the read waiting. The other outcomes do not touch readAnswer.
        if (outcome == QLatin1String("position"))
            source().readAnswer = std::optional<DevicePosition>(device);
        else if (outcome == QLatin1String("nothing read"))
            source().readAnswer = std::optional<DevicePosition>();
    }
    // Does nothing unless the outcome is "declined", so callers can run it after every press. It
    // has to come after the press, because it waits for the prompt that the press opens and then
    // cancels it.
    void declineIfAsked(const QString& outcome)
    {
        if (outcome != QLatin1String("declined"))
            return;
        OverlayHost* host = OverlayHost::of(&app->window);
        QVERIFY(waitUntil([host] { return host->hasOpenOverlay(); }));
        host->topOverlay()->findChild<AppButton*>(QStringLiteral("cancelButton"))->click();
    }

private Q_SLOTS:
    // The order matters: both replies are registered before any page can ask for them, and
    // "/books" is pushed first so that the page under test has something to return to.
    void init()
    {
        useKitTheme();
        app = std::make_unique<AppWindowFixture>();
        app->fake.reply(QStringLiteral("GET"), QStringLiteral("auth/base-data"), FakeReply::json(200, options));
        app->fake.reply(QStringLiteral("GET"), QStringLiteral("libraries"), FakeReply::json(200, libraries));
        app->navigator->pushNamed(QStringLiteral("/books"));
        settle();
    }

    // Settles first, so that events still queued run while the window and navigator exist, and
    // then destroys them.
    void cleanup()
    {
        settle();
        app.reset();
    }

    void selectionAfterTheAnswer_data()
    {
        QTest::addColumn<QVariant>("search");
        QTest::addColumn<std::optional<Area>>("chosen");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QStringList>("marked");
        QTest::addColumn<QString>("mapChip");

        // "pakistan" names no city: it matches through the country, giving Lahore and Karachi.
        // With nothing chosen before, the first match, city 10, becomes the selected area.
        QTest::newRow("typed: the first match") << QVariant(QStringLiteral("pakistan")) << std::optional<Area>()
                                                << "city:10" << QStringList{"areaChip_city:10"} << "Lahore";
        QTest::newRow("typed: the chosen area is among the matches")
            << QVariant(QStringLiteral("pakistan")) << std::optional<Area>(karachi) << "city:12"
            << QStringList{"areaChip_city:12"} << "Karachi";
        // Leeds has no libraries and so gets no chip. The marked list is empty although the area
        // stays selected and the map chip still names it.
        QTest::newRow("nothing typed: a chosen city without libraries stays")
            << QVariant() << std::optional<Area>(leeds) << "city:21" << QStringList{} << "Leeds";
        QTest::newRow("nothing typed, nothing chosen: the first suggestion")
            << QVariant() << std::optional<Area>() << "city:10" << QStringList{"areaChip_city:10"} << "Lahore";
        QTest::newRow("an argument that is not a text counts as none")
            << QVariant(42) << std::optional<Area>() << "city:10" << QStringList{"areaChip_city:10"} << "Lahore";
    }

    void selectionAfterTheAnswer()
    {
        QFETCH(QVariant, search);
        QFETCH(std::optional<Area>, chosen);
        QFETCH(QString, selected);
        QFETCH(QStringList, marked);
        QFETCH(QString, mapChip);
        // Written before the page opens, so that the earlier choice is in place when the answer
        // arrives and the selection is decided.
        app->container.set(selectedAreaProvider, AreaFilter{.area = chosen});
        AreaSelectionScreen* screen = openSelection(search);
        QVERIFY(screen);
        // A text argument must appear in the field. For the row with 42 the type is int, so the
        // expected text is empty and not "42".
        QCOMPARE(screen->searchField()->text(), search.typeId() == QMetaType::QString ? search.toString() : QString());
        QVERIFY(screen->selectedArea());
        QCOMPARE(screen->selectedArea()->id, selected);
        QCOMPARE(selectedChips(screen), marked);
        QCOMPARE(screen->areaChipText(), mapChip);
        // Opening with a search sends one request, not an unfiltered one followed by a filtered
        // one.
        QCOMPARE(libraryLists(), 1);
    }

    void searchSendsOnEnterAndWhenCleared()
    {
        AreaSelectionScreen* screen = openSelection();
        QCOMPARE(screen->chips().size(), 2);  // Lahore and Karachi have libraries
        QTest::keyClicks(screen->searchField()->lineEdit(), QStringLiteral("  zzz "));
        // Gives a search started by typing alone time to go out; the count must still be 1
        // afterwards.
        QTest::qWait(600);
        QCOMPARE(libraryLists(), 1);
        QTest::keyClick(screen->searchField()->lineEdit(), Qt::Key_Return);
        QTRY_COMPARE(libraryLists(), 2);
        QTRY_VERIFY(screen->noMatchLabel()->isVisible());
        // "  zzz " was typed with spaces around it, and the message shows it trimmed.
        QCOMPARE(screen->noMatchLabel()->text(), QStringLiteral("No areas match “zzz”."));
        QVERIFY(screen->chips().isEmpty());
        // Clearing searches at once, without Enter: one request from opening, one from Enter and
        // one from here make 3.
        screen->searchField()->clearButton()->click();
        QTRY_COMPARE(libraryLists(), 3);
        QTRY_COMPARE(screen->chips().size(), 2);
        QVERIFY(screen->noMatchLabel()->isHidden());
    }

    // "Explore this area": the chosen area with the chosen distance; else the device's
    // position kept with it; else a refusal. Applying closes the page.
    void applyRules_data()
    {
        QTest::addColumn<AreaFilter>("before");
        QTest::addColumn<bool>("chooseKarachi");
        QTest::addColumn<std::optional<AreaFilter>>("after");

        // The filter starts with the device's position, and the expected result holds none: a
        // chosen area replaces it. The remaining area fields come from the service's data: region
        // is the country's name, and the coordinates are those of Karachi's one library.
        QTest::newRow("an area chosen with a chip")
            << AreaFilter{.deviceLatitude = device.latitude, .deviceLongitude = device.longitude} << true
            << std::optional<AreaFilter>(AreaFilter{.area = Area{.id = QStringLiteral("city:12"),
                                                                 .cityId = 12,
                                                                 .name = QStringLiteral("Karachi"),
                                                                 .region = QStringLiteral("Pakistan"),
                                                                 .latitude = 24.8,
                                                                 .longitude = 67.0,
                                                                 .librariesCount = 1},
                                                    .distanceKm = 50});
        // Starts at 5 km and ends at 50, which shows that the distance picked on the page is the
        // one written while the position stays.
        QTest::newRow("no area, the device's position: kept with the new distance")
            << AreaFilter{.deviceLatitude = device.latitude, .deviceLongitude = device.longitude, .distanceKm = 5}
            << false
            << std::optional<AreaFilter>(AreaFilter{
                   .deviceLatitude = device.latitude, .deviceLongitude = device.longitude, .distanceKm = 50});
        // An empty "after" marks the refusal; applyRules() then expects the filter to stay as it
        // was.
        QTest::newRow("neither: refused") << AreaFilter{} << false << std::optional<AreaFilter>();
    }

    void applyRules()
    {
        QFETCH(AreaFilter, before);
        QFETCH(bool, chooseKarachi);
        QFETCH(std::optional<AreaFilter>, after);
        app->container.set(selectedAreaProvider, before);
        // A search that matches nothing leaves nothing selected.
        AreaSelectionScreen* screen = openSelection(QStringLiteral("zzz"));
        QVERIFY(!screen->selectedArea());
        QCOMPARE(screen->areaChipText(), QStringLiteral("Current location"));
        // Clearing the search brings back both suggestions, Lahore at 0 and Karachi at 1. Waiting
        // for two chips keeps at(1) within range.
        if (chooseKarachi) {
            screen->searchField()->clearButton()->click();
            QTRY_COMPARE(screen->chips().size(), 2);
            screen->chips().at(1)->click();
            QCOMPARE(screen->areaChipText(), QStringLiteral("Karachi"));
        }
        screen->distanceField()->click();
        OverlayHost* host = OverlayHost::of(&app->window);
        QTRY_VERIFY(host->hasOpenOverlay());
        // The picker may be the overlay itself or a widget inside it, so both are tried.
        auto* picker = qobject_cast<OptionPickerSheet*>(host->topOverlay());
        if (!picker)
            picker = host->topOverlay()->findChild<OptionPickerSheet*>();
        QVERIFY(picker);
        QCOMPARE(picker->visibleLabels().size(), 7);
        QCOMPARE(picker->visibleLabels().at(5), QStringLiteral("Within 50 km"));
        // Rows count from 0, so the sixth label, checked just above, is row 5. visualRect() gives
        // its place in viewport coordinates, which is why the click goes to the viewport and not
        // to the list.
        const QModelIndex fifty = picker->list()->model()->index(5, 0);
        QTest::mouseClick(picker->list()->viewport(), Qt::LeftButton, {}, picker->list()->visualRect(fifty).center());
        QTRY_COMPARE(screen->distanceField()->currentLabel(), QStringLiteral("Within 50 km"));

        screen->exploreButton()->click();
        settle();
        // A refusal must leave all three alone: the page stays open, the filter is unchanged and
        // the toast says why. Returning here also keeps the empty optional from being dereferenced
        // below.
        if (!after) {
            QCOMPARE(toastText(), QStringLiteral("Choose an area to explore."));
            QCOMPARE(app->navigator->currentRoute().name, QStringLiteral("/area_selection"));
            QCOMPARE(app->container.read(selectedAreaProvider), before);
            return;
        }
        QCOMPARE(app->container.read(selectedAreaProvider), *after);
        QCOMPARE(routeNames(*app->navigator), QStringList{QStringLiteral("/books")});
    }

    void resetTouchesOnlyTheDistance()
    {
        // 25 km differs from the 10 km that reset shows, so the change is visible. The provider
        // must still hold 25 afterwards, because reset changes the page and nothing is stored
        // until the area is applied.
        const AreaFilter before{.area = karachi, .distanceKm = 25};
        app->container.set(selectedAreaProvider, before);
        AreaSelectionScreen* screen = openSelection();
        QCOMPARE(screen->distanceField()->currentLabel(), QStringLiteral("Within 25 km"));
        screen->resetButton()->click();
        QCOMPARE(screen->distanceField()->currentLabel(), QStringLiteral("Within 10 km"));
        QCOMPARE(screen->distanceKm(), 10);
        QCOMPARE(toastText(), QStringLiteral("Filters reset."));
        QCOMPARE(screen->selectedArea()->id, karachi.id);
        QCOMPARE(app->container.read(selectedAreaProvider), before);
    }

    // A stored distance that is not among the options, here 250 km, makes the field fall back to
    // its 10 km label.
    void aDistanceNotOfferedShowsTen()
    {
        app->container.set(selectedAreaProvider, AreaFilter{.area = karachi, .distanceKm = 250});
        AreaSelectionScreen* screen = openSelection();
        QCOMPARE(screen->distanceField()->currentLabel(), QStringLiteral("Within 10 km"));
    }

    // "Use current location": a declined prompt leaves the page as it was; no
    // position read gives way to the location-unavailable page; a position closes it
    // with the device as the area.
    void locationOutcomes_data()
    {
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QStringList>("routes");
        QTest::newRow("declined") << "declined" << QStringList{"/books", "/area_selection"};
        // The area selection is gone from the expected stack: the unavailable page takes its place
        // instead of lying on top of it, so going back leads to "/books".
        QTest::newRow("no position source") << "none" << QStringList{"/books", "/location_unavailable"};
        QTest::newRow("a position") << "position" << QStringList{"/books"};
    }

    void locationOutcomes()
    {
        QFETCH(QString, outcome);
        QFETCH(QStringList, routes);
        // Both a city and a distance other than 10 are set, so the position outcome can show that
        // the first is dropped and the second kept.
        const AreaFilter before{.area = karachi, .distanceKm = 25};
        app->container.set(selectedAreaProvider, before);
        AreaSelectionScreen* screen = openSelection();
        deviceGives(outcome);
        screen->useLocationRow()->click();
        declineIfAsked(outcome);
        QTRY_COMPARE(routeNames(*app->navigator), routes);
        settle();
        if (outcome == QLatin1String("position")) {
            QCOMPARE(
                app->container.read(selectedAreaProvider),
                (AreaFilter{.deviceLatitude = device.latitude, .deviceLongitude = device.longitude, .distanceKm = 25}));
            QCOMPARE(toastText(), QStringLiteral("Showing libraries near your location."));
            return;
        }
        QCOMPARE(app->container.read(selectedAreaProvider), before);
        // The screen pointer is used again only for this outcome, since the other two have taken
        // the page off the stack. After a refusal the row must be ready for another try.
        if (outcome == QLatin1String("declined")) {
            QVERIFY(!screen->isLocating());
            QVERIFY(screen->useLocationRow()->isEnabled());
        }
    }

    // No readAnswer is set here, so the read stays open and the page can be inspected while it is
    // locating.
    void whileLocatingTheRowWaits()
    {
        AreaSelectionScreen* screen = openSelection();
        source().available = true;
        source().granted = PositionPermission::Granted;
        screen->useLocationRow()->click();
        QTRY_COMPARE(source().waitingReads(), 1);
        QVERIFY(screen->isLocating());
        QVERIFY(!screen->useLocationRow()->isEnabled());
        QVERIFY(screen->locateButton()->isHidden());
        // Both ways to ask for the position are pressed while the first read waits. The count
        // staying at 1 shows that neither starts a second one.
        screen->useLocationRow()->click();
        screen->locateButton()->click();
        QCOMPARE(source().reads, 1);
        // Ends the wait with a position, which closes the page just as an immediate answer would.
        source().answerReads(device);
        QTRY_COMPARE(routeNames(*app->navigator), QStringList{QStringLiteral("/books")});
    }

    // Escape, Alt+Left and the mouse's back button do what the header's back does.
    void backGesturesCloseThePage_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("gesture");
        // Two routes times three gestures give six rows, with names such as "/area_selection,
        // escape".
        for (const char* route : {"/area_selection", "/location_unavailable"}) {
            for (const char* gesture : {"escape", "alt+left", "mouse back"})
                QTest::addRow("%s, %s", route, gesture) << route << gesture;
        }
    }

    void backGesturesCloseThePage()
    {
        QFETCH(QString, route);
        QFETCH(QString, gesture);
        app->navigator->pushNamed(route);
        settle();
        QWidget* page = app->navigator->currentPage();
        // Only the area selection loads an answer to wait for; on the other page the cast gives
        // null and the wait is skipped.
        if (auto* selection = qobject_cast<AreaSelectionScreen*>(page))
            QVERIFY(waitUntil([selection] { return selection->hasAnswer(); }));
        settle();
        auto* search = page->findChild<AppSearchField*>();
        // The text field holds the focus and receives Escape itself, so the row shows that a
        // focused search field does not keep the page from closing.
        search->lineEdit()->setFocus();
        if (gesture == QLatin1String("escape"))
            QTest::keyClick(search->lineEdit(), Qt::Key_Escape);
        else if (gesture == QLatin1String("alt+left"))
            QTest::keyClick(page, Qt::Key_Left, Qt::AltModifier);
        else
            QTest::mouseClick(page->findChild<SubPageHeader*>(), Qt::BackButton, {}, QPoint(200, 20));
        settle();
        QCOMPARE(routeNames(*app->navigator), QStringList{QStringLiteral("/books")});
    }

    // "Try location again" reads "Finding your location…" and cannot be pressed
    // while it waits, whatever the outcome.
    void retryStates_data()
    {
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<QStringList>("routes");
        QTest::newRow("a position: back to the page below")
            << "position"
            << "Showing libraries near your location." << QStringList{"/books"};
        QTest::newRow("still none") << "nothing read"
                                    << "Location is still unavailable. Choose an area instead."
                                    << QStringList{"/books", "/location_unavailable"};
        // An empty toast text means that no message is expected: the user refused, so nothing is
        // announced.
        QTest::newRow("declined") << "declined"
                                  << "" << QStringList{"/books", "/location_unavailable"};
    }

    void retryStates()
    {
        QFETCH(QString, outcome);
        QFETCH(QString, toast);
        QFETCH(QStringList, routes);
        const AreaFilter before{.area = karachi, .distanceKm = 25};
        app->container.set(selectedAreaProvider, before);
        app->navigator->pushNamed(QStringLiteral("/location_unavailable"));
        settle();
        auto* screen = top<LocationUnavailableScreen>();
        QVERIFY(screen);
        deviceGives(outcome);
        // Keeps the scripted answer aside and clears it from the source, so the waiting state can
        // be checked before the answer is given by hand. For "declined" no answer was scripted,
        // which is why *answer is read only inside the branch for the other outcomes.
        const std::optional<std::optional<DevicePosition>> answer = source().readAnswer;
        source().readAnswer.reset();  // the read waits until answered below

        screen->retryButton()->click();
        declineIfAsked(outcome);
        if (outcome != QLatin1String("declined")) {
            QTRY_COMPARE(source().waitingReads(), 1);
            QCOMPARE(screen->retryButton()->label(), QStringLiteral("Finding your location…"));
            QVERIFY(!screen->retryButton()->isEnabled());
            // A press on the disabled button must not start a second read, so the count stays at
            // 1.
            screen->retryButton()->click();
            QCOMPARE(source().reads, 1);
            source().answerReads(*answer);
        }
        QTRY_COMPARE(routeNames(*app->navigator), routes);
        settle();
        QCOMPARE(toastText(), toast);
        // A position closes the page, so the checks on its button further down apply only to the
        // outcomes that leave it open.
        if (outcome == QLatin1String("position")) {
            // The city is dropped, the distance kept.
            QCOMPARE(
                app->container.read(selectedAreaProvider),
                (AreaFilter{.deviceLatitude = device.latitude, .deviceLongitude = device.longitude, .distanceKm = 25}));
            return;
        }
        // Once the wait is over without a position, the button has its first label back and can be
        // pressed again, and the earlier choice is untouched.
        QCOMPARE(screen->retryButton()->label(), QStringLiteral("Try location again"));
        QVERIFY(screen->retryButton()->isEnabled());
        QCOMPARE(app->container.read(selectedAreaProvider), before);
    }

    // Every way to choose by hand replaces this page with the area selection, with
    // the typed search (trimmed) or none.
    void chooseByHandHandsTheSearchOn_data()
    {
        // "way" is either the word "search", for pressing Enter in the field, or the object name
        // of the button to click.
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("search");
        QTest::newRow("search submitted") << "search"
                                          << " lah "
                                          << "lah";
        QTest::newRow("only spaces submitted") << "search"
                                               << "   "
                                               << "";
        // Text typed but not submitted is not handed on: "lah" is in the field, yet the area
        // selection opens with an empty search.
        QTest::newRow("choose area manually") << "locationChooseButton"
                                              << "lah"
                                              << "";
        QTest::newRow("header's filters button") << "locationChooseFilterButton"
                                                 << "lah"
                                                 << "";
    }

    void chooseByHandHandsTheSearchOn()
    {
        QFETCH(QString, way);
        QFETCH(QString, typed);
        QFETCH(QString, search);
        app->navigator->pushNamed(QStringLiteral("/location_unavailable"));
        settle();
        auto* screen = top<LocationUnavailableScreen>();
        QTest::keyClicks(screen->searchField()->lineEdit(), typed);
        if (way == QLatin1String("search"))
            QTest::keyClick(screen->searchField()->lineEdit(), Qt::Key_Return);
        else
            screen->findChild<QAbstractButton*>(way)->click();
        settle();
        // Two routes and not three: the unavailable page has been replaced, so back from the area
        // selection does not return to it.
        QCOMPARE(routeNames(*app->navigator), (QStringList{"/books", "/area_selection"}));
        auto* selection = top<AreaSelectionScreen>();
        QVERIFY(selection);
        QCOMPARE(selection->searchField()->text(), search);
    }
};

// Supplies main() with the application object that widgets need. The test class is declared in a
// source file, so its moc output has to be included after it.
QTEST_MAIN(TestAreaPages)
#include "tst_area_pages.moc"
