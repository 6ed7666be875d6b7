#pragma once

// The search field of the staff lists, the scan call-to-action, the near-end rule of
// the staff lists, and the key reader of scan fields.
#include "widgets/kit_interaction.h"
#include "providers/paged_list_controller.h"
#include "widgets/paged_list_view.h"

#include <QAbstractButton>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class AppSearchField;
class QLineEdit;
class QTimer;
class QVariantAnimation;

// Makes a line edit type every printable key as the character a US keyboard has at
// that key's position, as a barcode scanner means it, whatever layout the system
// uses. While refusing, it swallows every editing key but keeps the focus, so a
// second scan goes nowhere (a disabled field would give the focus away).
class UsLayoutKeyReader : public QObject
{
    Q_OBJECT

public:
    explicit UsLayoutKeyReader(QLineEdit* field);

    void setRefusing(bool refusing) { m_refusing = refusing; }
    bool isRefusing() const { return m_refusing; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_field;
    bool m_refusing = false;
};

// The search input of the staff lists: reports the trimmed text 400 ms after typing
// stops, at once on Enter; the clear button empties it (reported 400 ms later). A
// scanner's burst (keys at most 60 ms apart, ended by Enter) is read by key position
// as in scan fields, while a person's slower typing keeps the layout's letters.
// Ctrl+F in the staff area focuses it and selects its text, when it is shown on the
// current page and nothing lies over it.
class StaffSearchField : public QWidget
{
    Q_OBJECT

public:
    static constexpr int debounceMs = 400;

    StaffSearchField(const QString& hint, const QString& initialText, std::function<void(const QString&)> onChanged,
                     QWidget* parent = nullptr);

    AppSearchField* field() const { return m_field; }
    QLineEdit* lineEdit() const;
    QString text() const;
    bool isReportPending() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void changed(const QString& text);
    void report(const QString& text);
    void desktopSearch();
    bool readBurstKey(QKeyEvent* event);

    AppSearchField* m_field;
    QTimer* m_debounce;
    QString m_pendingText;
    std::function<void(const QString&)> m_onChanged;
    // The burst being typed: the text before it, where it started, the characters by
    // key position and the time of its last key.
    struct Burst
    {
        QString before;
        int at = 0;
        QString usText;
        qint64 lastKeyAt = 0;
    };
    std::optional<Burst> m_burst;
};

// The large "scan a book" banner: one button, a QR tile with an amber line sweeping
// across it, the title and subtitle, and a round scanner badge at the end.
class StaffScanHero : public KitInteraction<QAbstractButton>
{
    Q_OBJECT

public:
    static constexpr int sweepMs = 1800;

    StaffScanHero(const QString& title, const QString& subtitle, std::function<void()> onTap,
                  QWidget* parent = nullptr);

    // Where the line is now, 0 (top) to 1 (bottom).
    qreal linePosition() const;
    QString subtitle() const { return m_subtitle; }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_subtitle;
    QVariantAnimation* m_line;
};

// The staff lists ask for their next page when less than this remains below.
constexpr int staffNearEndDistance = 600;

// Options of a staff list's view: the staff lists' near-end distance.
PagedListViewOptions staffListViewOptions(PagedListViewOptions options = {});

// Calls action on every vertical scroll (or attempt to scroll a list too short to
// scroll) of view that leaves less than staffNearEndDistance below.
void staffOnScrollNearEnd(PagedListView* view, std::function<void()> action);
