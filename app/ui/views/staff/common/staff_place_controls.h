#pragma once

// The list and status controls the staff screens share, and their one reaction to a
// refused token.
#include "theme/app_icons.h"
#include "toolkit/after_first_frame.h"
#include "toolkit/provider.h"
#include "widgets/badges.h"
#include "widgets/kit_interaction.h"

#include <QAbstractButton>
#include <QCoro/QCoroTask>
#include <QStringList>
#include <QWidget>

#include <exception>
#include <functional>
#include <optional>

class AppButton;
class DataException;
class MessageStateView;
class QVariantAnimation;

// The failure as a DataException, or none when it is another kind of failure.
std::optional<DataException> dataExceptionOf(std::exception_ptr error);

// "1 Rack" / "N Racks", "1 Book" / "N Books" in the active language.
QString staffRackCount(int racks);
QString staffBookCount(int books);

// The error view of a failed load with "Try again". A refused token (401) also starts
// the session-expired flow once, after the view is first shown.
class StaffLoadError : public QWidget
{
    Q_OBJECT

public:
    StaffLoadError(ProviderContainer& container, std::exception_ptr error, std::function<void()> onRetry,
                   QWidget* parent = nullptr);

    MessageStateView* view() const { return m_view; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    MessageStateView* m_view;
    AfterFirstFrame m_sessionCheck;
};

// The loading view of staff lists and detail screens: the book loader, centred.
class StaffListLoading : public QWidget
{
    Q_OBJECT

public:
    explicit StaffListLoading(QWidget* parent = nullptr);
};

// A section title with an optional "+" action at its end.
class StaffSectionHeader : public QWidget
{
    Q_OBJECT

public:
    StaffSectionHeader(const QString& title, const QString& actionLabel = {}, std::function<void()> onAction = {},
                       QWidget* parent = nullptr);

    AppButton* actionButton() const { return m_action; }  // null without a label

private:
    AppButton* m_action = nullptr;
};

// The kit's pill in pale amber with a status word, its first letter upper-cased.
class StaffStatusBadge : public PillBadge
{
    Q_OBJECT

public:
    explicit StaffStatusBadge(const QString& status, QWidget* parent = nullptr);
    // Compact: the small size, beside a small pill.
    StaffStatusBadge(const QString& status, bool compact, QWidget* parent);

    // The size of the badge of a status, without making one.
    static QSize sizeFor(const QString& status, bool compact = false);
};

// The counts of a room or rack: racks (when given) and books, the books chip
// highlighted while there are any.
class StaffCountChips : public QWidget
{
    Q_OBJECT

public:
    StaffCountChips(std::optional<int> racks, int books, QWidget* parent = nullptr);

    QStringList labels() const { return m_labels; }
    // Whether the books chip is highlighted.
    bool booksHighlighted() const { return m_booksHighlighted; }

private:
    QStringList m_labels;
    bool m_booksHighlighted = false;
};

struct StaffPlaceCardOptions
{
    AppIcon icon = AppIcon::MeetingRoom;
    QString title = {};
    QStringList lines = {};  // secondary lines; blank ones are left out
    std::function<void()> onTap = {};  // none: the card ignores taps, no chevron
    std::function<void()> onEdit = {};
    QString editTooltip = {};  // "Edit Room", "Edit Rack"
    std::optional<int> racks = std::nullopt;
    int books = 0;
    // Asked when the card is swiped away or deleted with the Delete key; true
    // removes it.
    std::function<QCoro::Task<bool>()> onDelete = {};
    QString dismissKey = {};  // "room-7", "shelf-3"
};

// The card of a room or a rack: its tile, name, lines and counts, an edit button and,
// when it opens something, a chevron. Swiped from its end towards its start (right to
// left, left to right under Urdu) it shows a red "Delete" behind it; past the
// threshold the deletion is asked and the card goes only when it is confirmed, else
// it slides back. A focused card is deleted the same way with the Delete key.
class StaffPlaceCard : public KitInteraction<QAbstractButton>
{
    Q_OBJECT

public:
    // A swipe past this share of the card's width asks for the deletion.
    static constexpr qreal dismissThreshold = 0.4;

    explicit StaffPlaceCard(const StaffPlaceCardOptions& options, QWidget* parent = nullptr);

    QString dismissKey() const { return m_options.dismissKey; }
    bool hasChevron() const;
    QAbstractButton* editButton() const { return m_edit; }
    QWidget* face() const { return m_face; }
    // How far the card is dragged now, in pixels towards its start (0 at rest).
    qreal dragOffset() const { return m_offset; }
    bool isDeleting() const { return m_deleting; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

Q_SIGNALS:
    // The deletion was confirmed: the card is gone from view; its list drops it.
    void dismissed(const QString& dismissKey);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setOffset(qreal offset);
    void slideBack();
    QCoro::Task<void> askToDelete();

    StaffPlaceCardOptions m_options;
    QWidget* m_face;
    QAbstractButton* m_edit;
    QVariantAnimation* m_slide;
    qreal m_offset = 0;
    std::optional<QPointF> m_pressAt;
    bool m_dragging = false;
    bool m_deleting = false;
};
