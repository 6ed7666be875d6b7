#pragma once

// The small controls and helpers the circulation screens share: dates and condition
// labels, the card, info row and sheet header, the jacket and avatar, the copy and
// loan rows with the status pill and barcode tag, the filter chips and the load-more
// footer of the paged staff lists.
#include "models/staff/staff_copy.h"
#include "models/staff/staff_loan.h"
#include "models/staff/staff_person.h"
#include "theme/app_colors.h"
#include "theme/app_icons.h"
#include "widgets/badges.h"
#include "widgets/kit_interaction.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class AppButton;
class AppChoiceChip;
class AppLabel;
class ImageLoader;
class QPainter;
class QScrollArea;

// A date of a circulation record in the active language ("Jul 10, 1996", Urdu
// "10 جولائی، 1996"), on the local calendar; "" without one.
QString staffDate(const std::optional<QDateTime>& date);

// "Good", "Fair", "Damaged" or "Lost" in the active language for those conditions in
// any letter case; any other value as it came.
QString staffConditionLabel(const QString& condition);

// A code, ISBN or number set inside a text so that it reads left to right also in an
// Urdu sentence.
QString staffLeftToRight(const QString& text);

// The overdue count of a loan: "1 day overdue" / "N days overdue".
QString staffDaysOverdue(qint64 days);

// The text, tone and icon of a copy's status pill.
struct StaffCopyPillLook
{
    QString text;
    PillTone tone = PillTone::Outline;
    std::optional<AppIcon> icon = std::nullopt;

    bool operator==(const StaffCopyPillLook&) const = default;
};
StaffCopyPillLook staffCopyPillLook(const StaffCopy& copy);

// The small status pill of a copy: available, on loan, overdue, asked back, or its
// own status.
class StaffCopyStatusPill : public PillBadge
{
    Q_OBJECT

public:
    explicit StaffCopyStatusPill(const StaffCopy& copy, QWidget* parent = nullptr);
};

// A card of the circulation screens: rounded, with a thin border, the content inside
// its padding. With a tap action it is one button that Enter and Space press too;
// without one, the group of what it holds.
class StaffCard : public KitInteraction<QAbstractButton>
{
    Q_OBJECT

public:
    static constexpr qreal defaultPadding = 14;

    // Takes content over.
    StaffCard(QWidget* content, std::function<void()> onTap = {}, qreal padding = defaultPadding,
              const QColor& background = AppColors::surface, QWidget* parent = nullptr);

    bool isTappable() const { return bool(m_onTap); }
    QColor background() const { return m_background; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;

private:
    std::function<void()> m_onTap;
    QColor m_background;
};

// A label and its value on one line of a detail page, the labels in one column so
// that the values align. A blank value shows nothing at all.
class StaffInfoRow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int labelWidth = 104;

    StaffInfoRow(AppIcon icon, const QString& label, const QString& value, QWidget* parent = nullptr);

    QString value() const { return m_value; }

private:
    QString m_value;
};

// The large title of a sheet and, when not empty, a grey line under it.
class StaffSheetHeader : public QWidget
{
    Q_OBJECT

public:
    explicit StaffSheetHeader(const QString& title, const QString& subtitle = {}, QWidget* parent = nullptr);

    AppLabel* subtitleLabel() const { return m_subtitle; }  // null without a subtitle

private:
    AppLabel* m_subtitle = nullptr;
};

// A small book cover with rounded corners: the cover picture, else a jacket drawn
// from the title and authors.
class StaffJacket : public QWidget
{
    Q_OBJECT

public:
    StaffJacket(std::shared_ptr<ImageLoader> loader, const std::optional<QString>& title, const QStringList& authors,
                const std::optional<QString>& coverUrl, qreal width, qreal height, QWidget* parent = nullptr);
};

// A person as a circle: the photo, else the initials in teal, "?" without a person.
class StaffAvatar : public QWidget
{
    Q_OBJECT

public:
    StaffAvatar(std::shared_ptr<ImageLoader> loader, const std::optional<StaffPerson>& person, qreal size,
                QWidget* parent = nullptr);

    QString initials() const { return m_initials; }
    QSize sizeHint() const override;

    // Draws an avatar in box (a list row draws it so); requester repaints when the
    // photo arrives.
    static void paint(QPainter& painter, const QRectF& box, const std::optional<StaffPerson>& person,
                      ImageLoader& loader, QWidget* requester);
    static void paint(QPainter& painter, const QRectF& box, const QString& initials,
                      const std::optional<QString>& photo, ImageLoader& loader, QWidget* requester);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::shared_ptr<ImageLoader> m_loader;
    std::optional<QString> m_photo;
    QString m_initials;
    qreal m_size;
};

// A barcode on a small beige tag, its digits in cells of one width so that codes
// line up, read left to right in both languages, cut with an ellipsis.
class StaffBarcodeTag : public QWidget
{
    Q_OBJECT

public:
    explicit StaffBarcodeTag(const QString& barcode, QWidget* parent = nullptr);

    QString barcode() const { return m_barcode; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Where each character of text starts, with digits in equal cells; the last
    // entry is the end of the text.
    static QList<qreal> characterPositions(const QString& text, const QFont& font, qreal letterSpacing);
    // The size of the tag of a barcode, and the tag drawn in box (as a list row draws it).
    static QSizeF sizeFor(const QString& barcode);
    static void paint(QPainter& painter, const QRectF& box, const QString& barcode, Qt::LayoutDirection direction);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_barcode;
};

// The detail line of a copy row: where it stands, or who has it until when.
struct StaffCopyDetailLine
{
    AppIcon icon = AppIcon::Place;
    QString text;
    bool alarming = false;  // overdue: red and heavier
};
std::optional<StaffCopyDetailLine> staffCopyDetailLine(const StaffCopy& copy);

// One copy in a list: jacket, title, authors, status pill and barcode, and the line
// of where it is or who has it.
class StaffCopyTile : public StaffCard
{
    Q_OBJECT

public:
    StaffCopyTile(std::shared_ptr<ImageLoader> loader, const StaffCopy& copy, std::function<void()> onTap,
                  QWidget* parent = nullptr);
};

// The state line of a loan row and its colour.
struct StaffLoanStateLine
{
    QString text;
    QColor color;
    AppIcon icon = AppIcon::CalendarToday;
};
StaffLoanStateLine staffLoanStateLine(const StaffLoan& loan);

// One loan in the loans list: jacket, title, borrower and the state line, and
// "Confirm return" when the list offers it and the loan is not back yet.
class StaffLoanTile : public StaffCard
{
    Q_OBJECT

public:
    StaffLoanTile(std::shared_ptr<ImageLoader> loader, const StaffLoan& loan, std::function<void()> onTap,
                  std::function<void()> onConfirmReturn = {}, QWidget* parent = nullptr);

    AppButton* confirmReturnButton() const { return m_confirm; }  // null when not offered

private:
    AppButton* m_confirm = nullptr;
};

// A row of choice chips that scrolls sideways: one chip per label, "label · count"
// when a count is given, the selected one marked. A click reports its position, also
// for the chip already selected.
class StaffFilterChipRow : public QWidget
{
    Q_OBJECT

public:
    StaffFilterChipRow(const QStringList& labels, std::optional<int> selected, std::function<void(int)> onChoose,
                       QWidget* parent = nullptr);

    QList<AppChoiceChip*> chips() const { return m_chips; }
    QScrollArea* scrollArea() const { return m_scroll; }

private:
    QList<AppChoiceChip*> m_chips;
    QScrollArea* m_scroll;
};

// A filter chip's label: "label · count" when there is a count, the count written as
// every count is.
QString staffFilterChipLabel(const QString& label, std::optional<qint64> count);

// The chips of a list's filter values, labelled by labelOf and counted by countOf.
template <class T>
StaffFilterChipRow* makeStaffFilterChips(const QList<T>& values, const std::optional<T>& selected,
                                         const std::function<QString(const T&)>& labelOf,
                                         const std::function<std::optional<qint64>(const T&)>& countOf,
                                         const std::function<void(const T&)>& onChoose, QWidget* parent = nullptr)
{
    QStringList labels;
    std::optional<int> selectedAt;
    for (int i = 0; i < values.size(); ++i) {
        labels << staffFilterChipLabel(labelOf(values[i]), countOf ? countOf(values[i]) : std::nullopt);
        if (selected && values[i] == *selected && !selectedAt)
            selectedAt = i;
    }
    return new StaffFilterChipRow(
        labels, selectedAt, [values, onChoose](int at) { onChoose(values.at(at)); }, parent);
}

// The last item of a paged staff list: a spinner while more loads, nothing on the
// last page, else "Load more" (or after a failure "Couldn't load more. Try again").
class StaffLoadMoreFooter : public QWidget
{
    Q_OBJECT

public:
    enum class Shows
    {
        Nothing,
        Spinner,
        LoadMore,
        Retry
    };

    StaffLoadMoreFooter(qint64 page, qint64 lastPage, bool loadingMore, bool loadMoreFailed,
                        std::function<void()> onLoadMore, QWidget* parent = nullptr);

    Shows shows() const { return m_shows; }
    AppButton* button() const { return m_button; }

private:
    Shows m_shows = Shows::Nothing;
    AppButton* m_button = nullptr;
};
