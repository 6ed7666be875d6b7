#pragma once

#include "models/staff_profile.h"
#include "toolkit/provider.h"
#include "widgets/kit_interaction.h"

#include <QAbstractButton>
#include <QList>
#include <QWidget>

#include <optional>

class AppLabel;
class QGridLayout;
class ZarvoWordmark;

// The title of a staff tab with an optional subtitle. On narrow windows the product
// wordmark stands at its end (the sidebar shows the logo on wide ones); it follows a
// resize across the breakpoint.
class StaffTabHeader : public QWidget
{
    Q_OBJECT

public:
    explicit StaffTabHeader(const QString& title, const std::optional<QString>& subtitle = std::nullopt,
                            QWidget* parent = nullptr);

    ZarvoWordmark* wordmark() const { return m_wordmark; }

private:
    ZarvoWordmark* m_wordmark;
};

// The library the staff member works in, and the way to switch it: a box with the
// selected library's name ("All libraries" when none) that opens the option picker.
// Absent for staff with fewer than two libraries. A new choice sets the selection and
// reloads the dashboard; the lists that depend on it follow by themselves.
class StaffLibrarySwitcher : public KitInteraction<QAbstractButton>
{
    Q_OBJECT

public:
    StaffLibrarySwitcher(ProviderContainer& container, bool onDark, QWidget* parent = nullptr);

    // The label shown: the selected library's name, or "All libraries".
    QString shownLabel() const { return text(); }
    // The label as drawn at the current width, cut with an ellipsis when it has no room.
    QString drawnLabel() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showState();
    QCoro::Task<void> pick();

    ProviderContainer& m_container;
    bool m_onDark;
    Subscription m_profile;
    Subscription m_selected;
};

// What a staff member without a library sees: the owner is asked to create one
// (when allowed to), a librarian to ask the owner.
class StaffNoLibraryView : public QWidget
{
    Q_OBJECT

public:
    explicit StaffNoLibraryView(ProviderContainer& container, QWidget* parent = nullptr);
};

// Tiles in two equal columns on wide windows (each pair as tall as the taller, an
// odd last tile beside an empty half) and one under the other on narrow ones, `gap`
// apart and each row followed by a gap. It lays the same tiles out again when the
// window crosses the breakpoint.
class StaffTileRows : public QWidget
{
    Q_OBJECT

public:
    StaffTileRows(const QList<QWidget*>& tiles, int gap, QWidget* parent = nullptr);

    // Rows of (first, second) tiles as laid out now; the second is null for an
    // empty half or a narrow row.
    QList<QPair<QWidget*, QWidget*>> rows() const;

private:
    void layOut(bool wide);

    QList<QWidget*> m_tiles;
    QGridLayout* m_grid;
    bool m_wide = false;
};
