#pragma once

#include "models/area.h"
#include "models/library.h"
#include "providers/api_states.h"
#include "toolkit/after_first_frame.h"
#include "toolkit/provider.h"
#include "widgets/library_map.h"

#include <QList>
#include <QPointer>
#include <QScrollArea>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

class AppButton;
class AppLabel;
class AppSearchField;
class AppTopBar;
class BoxIconButton;
class ImageLoader;
class NearbyLibraryCard;
class ProgressSpinner;
class QAbstractButton;
class QPropertyAnimation;
class QStackedLayout;

// The horizontal strip of library cards. A mouse wheel turned up or down scrolls it
// sideways, as it has nowhere else to go.
class CardStrip : public QScrollArea
{
    Q_OBJECT

public:
    explicit CardStrip(QWidget* parent = nullptr);

    // Replaces the cards; the strip takes them over.
    void setCards(const QList<NearbyLibraryCard*>& cards);
    const QList<NearbyLibraryCard*>& cards() const { return m_cards; }
    // Scrolls to offset over 300 ms (ease-out cubic), never past the end.
    void animateTo(int offset);

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    QList<NearbyLibraryCard*> m_cards;
    QPropertyAnimation* m_animation;
};

// The white sheet along the bottom of home: "Libraries Near You", the count, "View
// all", and the strip of cards, or the way to another area when an answer held none.
class NearbySheet : public QWidget
{
    Q_OBJECT

public:
    explicit NearbySheet(QWidget* parent = nullptr);

    // showEmpty: an answer has arrived and it lists no library.
    void showLibraries(const QList<NearbyLibraryCard*>& cards, bool showEmpty);
    CardStrip* strip() const { return m_strip; }
    AppLabel* countLabel() const { return m_count; }
    AppButton* viewAllButton() const { return m_viewAll; }
    AppButton* emptyButton() const { return m_empty; }
    bool showsEmpty() const;

    // "1 library around you", "<count> libraries around you".
    static QString countText(qsizetype count);

Q_SIGNALS:
    void viewAllRequested();
    void chooseAreaRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppLabel* m_count;
    AppButton* m_viewAll;
    QStackedLayout* m_body;
    CardStrip* m_strip;
    AppButton* m_empty;
};

// Tab 0 of the reader shell: the libraries of the reader's area on a map, and a sheet
// of their cards below it. Over the map float the area pill (to the area selection),
// "Use my location", the search box (to the directory) and the links to the catalogue
// and the marketplace. It reloads whenever the shared area changes, whoever changed
// it, and keeps what it shows while a request runs or after one failed. Embedded by
// the shell without a page frame of its own; it takes only the container.
class HomeScreen : public QWidget
{
    Q_OBJECT

public:
    explicit HomeScreen(ProviderContainer& container, QWidget* parent = nullptr);
    ~HomeScreen() override;

    // The pill's text for a filter: "Near you", the area's name and region, or
    // "All libraries".
    static QString areaLabel(const AreaFilter& filter);

    AppTopBar* topBar() const { return m_topBar; }
    QAbstractButton* areaPill() const { return m_areaPill; }
    QString areaPillText() const;
    BoxIconButton* locateButton() const { return m_locate; }
    bool isLocating() const { return m_locating; }
    AppSearchField* searchBox() const { return m_search; }
    LibraryMap* map() const { return m_map; }
    NearbySheet* sheet() const { return m_sheet; }
    QList<NearbyLibraryCard*> cards() const;
    const std::optional<HomeResponse>& lastAnswer() const { return m_lastAnswer; }
    // The library marked on the map and in the strip.
    std::optional<QString> selectedId() const;

    // Selects a library (a card's face, a pin) and brings its card into view.
    void selectLibrary(const QString& id);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildMapArea();
    QCoro::Task<void> start();
    QCoro::Task<bool> openLinkedLibrary(qint64 libraryId);
    QCoro::Task<void> useDeviceLocation();
    void load();
    void onHomeState(const ApiStatesModel<HomeResponse>& state);
    void showLibraries();
    void showSelection();
    void showArea();
    void updateMap();
    void setLocating(bool locating);
    void push(const QString& route, const QVariant& argument = {});
    const QList<Library>& libraries() const;

    ProviderContainer& m_container;
    std::shared_ptr<ImageLoader> m_loader;
    AppTopBar* m_topBar = nullptr;
    LibraryMap* m_map = nullptr;
    QAbstractButton* m_areaPill = nullptr;
    BoxIconButton* m_locate = nullptr;
    ProgressSpinner* m_spinner = nullptr;
    AppSearchField* m_search = nullptr;
    NearbySheet* m_sheet = nullptr;
    std::optional<HomeResponse> m_lastAnswer;
    bool m_locating = false;
    bool m_locationGranted = false;
    std::optional<MapPosition> m_mapTarget;
    Subscription m_area;
    Subscription m_homeState;
    Subscription m_selected;
    AfterFirstFrame m_firstFrame;
};
