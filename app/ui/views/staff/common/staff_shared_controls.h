#pragma once

#include "models/staff_profile.h"
#include "theme/app_text_style.h"
#include "theme/screen_util.h"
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

// The one look of a library choice in the staff area: a box as tall as the search
// field, with the library icon, the label on one line and, when it opens a picker, a
// down arrow. It is as wide as its label needs and stands at the start of its row
// (added with Qt::AlignLeading); only a narrower row makes it narrower and cuts the
// label with an ellipsis. The dark look, for the teal of the dashboard's hero, keeps
// the shape and the metrics.
class StaffLibraryBox : public KitInteraction<QAbstractButton>
{
    Q_OBJECT

public:
    static constexpr qreal boxHeight = 44_h;

    explicit StaffLibraryBox(bool onDark = false, QWidget* parent = nullptr);

    bool isOnDark() const { return m_onDark; }
    // A library's name, or a hint (in hint grey) when no library is chosen.
    void setLabel(const QString& label, bool hint = false);
    QString shownLabel() const { return text(); }
    bool showsHint() const { return m_hint; }
    // Without a choice to make the box only shows the library: no arrow, no tap.
    void setChoosable(bool choosable);
    bool isChoosable() const { return m_choosable; }
    // A red border while the choice has an error.
    void setError(bool error);
    bool hasError() const { return m_error; }
    // Whether the label is cut at the box's present width.
    bool isLabelCut() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TextStyle labelStyle() const;
    // The widths of the box around its label: before it and after it.
    qreal labelStart() const;
    qreal labelEnd() const;

    bool m_onDark;
    bool m_hint = false;
    bool m_choosable = true;
    bool m_error = false;
};

// The library the staff member works in, and the way to switch it: the library box with
// the selected library's name ("All libraries" when none) that opens the option picker.
// Absent for staff with fewer than two libraries. A new choice sets the selection and
// reloads the dashboard; the lists that depend on it follow by themselves.
class StaffLibrarySwitcher : public StaffLibraryBox
{
    Q_OBJECT

public:
    StaffLibrarySwitcher(ProviderContainer& container, bool onDark, QWidget* parent = nullptr);

private:
    void showState();
    QCoro::Task<void> pick();

    ProviderContainer& m_container;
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
