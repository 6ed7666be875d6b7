#pragma once

#include "models/area.h"
#include "providers/api_states.h"
#include "toolkit/after_first_frame.h"
#include "toolkit/latest_search.h"
#include "toolkit/provider.h"
#include "widgets/kit_interaction.h"

#include <QAbstractButton>
#include <QList>
#include <QStringList>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <optional>

class AppButton;
class AppChoiceChip;
class AppLabel;
class AppSearchField;
class BoxIconButton;
class FlowLayout;
class LibraryMap;
class ProgressSpinner;

// A white field with a border and a down arrow showing the chosen label; pressing it
// lists the labels in the option picker, and a choice emits chosen() with its place.
// Closing the picker without a choice changes nothing.
class DropdownField : public KitInteraction<QAbstractButton>
{
    Q_OBJECT

public:
    DropdownField(const QString& title, const QStringList& labels, int current, QWidget* parent = nullptr);

    void setCurrent(int index);
    int current() const { return m_current; }
    QString currentLabel() const { return m_labels.value(m_current); }

    QSize sizeHint() const override;

Q_SIGNALS:
    void chosen(int index);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QCoro::Task<void> pick();

    QString m_title;
    QStringList m_labels;
    int m_current;
};

// Where the reader looks for libraries: one of the suggested cities, or the device's
// position, with a distance. "Explore this area" writes the shared area (home and the
// directory reload from it) and closes the page; "Use current location" does so with
// the device's position, or gives way to the location-unavailable page when none can
// be read. The search field asks for suggestions on Enter or when cleared.
class AreaSelectionScreen : public QWidget
{
    Q_OBJECT

public:
    // The distances offered, in kilometres, in this order.
    static const QList<qint64>& distances();

    AreaSelectionScreen(ProviderContainer& container, const std::optional<QString>& initialSearch,
                        QWidget* parent = nullptr);
    ~AreaSelectionScreen() override;

    AppSearchField* searchField() const { return m_search; }
    QList<AppChoiceChip*> chips() const;
    AppLabel* noMatchLabel() const { return m_noMatch; }
    DropdownField* distanceField() const { return m_distance; }
    AppButton* exploreButton() const { return m_explore; }
    QAbstractButton* useLocationRow() const { return m_useLocation; }
    QAbstractButton* resetButton() const { return m_reset; }
    BoxIconButton* locateButton() const { return m_locate; }
    LibraryMap* map() const { return m_map; }
    QString areaChipText() const;
    const std::optional<Area>& selectedArea() const { return m_selectedArea; }
    qint64 distanceKm() const { return m_distanceKm; }
    bool isLocating() const { return m_locating; }
    bool hasAnswer() const { return m_lastAnswer.has_value(); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildMapCard();
    QWidget* buildFiltersCard();
    void load();
    void onState(const ApiStatesModel<AreaSelectionResponse>& state);
    void onData(const AreaSelectionResponse& answer);
    void applySelection();
    QCoro::Task<void> useCurrentLocation();
    void resetFilters();
    void showSuggestions();
    void showMap();
    void setLocating(bool locating);
    void leave();

    ProviderContainer& m_container;
    AppSearchField* m_search = nullptr;
    LatestSearch m_latestSearch;
    QWidget* m_chipBox = nullptr;
    FlowLayout* m_chipFlow = nullptr;
    AppLabel* m_noMatch = nullptr;
    DropdownField* m_distance = nullptr;
    AppButton* m_explore = nullptr;
    QAbstractButton* m_useLocation = nullptr;
    QAbstractButton* m_reset = nullptr;
    BoxIconButton* m_locate = nullptr;
    ProgressSpinner* m_spinner = nullptr;
    LibraryMap* m_map = nullptr;
    AppLabel* m_areaChip = nullptr;
    std::optional<AreaSelectionResponse> m_lastAnswer;
    std::optional<Area> m_selectedArea;
    qint64 m_distanceKm = 10;
    bool m_locating = false;
    Subscription m_state;
    Subscription m_area;
    AfterFirstFrame m_firstFrame;
};
