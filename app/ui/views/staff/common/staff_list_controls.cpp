/*
 * Builds the chip row above a list and the footer below it, each wholly from the values its
 * constructor gets. Clicks go through a guarded handler to the caller's callback, and the
 * filtering or loading itself is left to that caller. The chip row sizes itself from its finished
 * chips, so they have to be in place before its height is fixed.
 */
#include "views/staff/common/staff_list_controls.h"

#include "l10n/app_localizations.h"
#include "theme/app_colors.h"
#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "toolkit/uncaught_errors.h"
#include "utils/utils.h"
#include "views/staff/common/staff_list_controls.h"
#include "widgets/bare_layout.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/progress_spinner.h"

#include <QBoxLayout>
#include <QScrollArea>
#include <QScrollBar>

// --- StaffFilterChipRow

QString staffFilterChipLabel(const QString& label, std::optional<qint64> count)
{
    // A count of zero is still shown; only a missing one leaves the label bare.
    return count ? label + QStringLiteral(" · ") + Utils::formatCount(*count) : label;
}

StaffFilterChipRow::StaffFilterChipRow(const QStringList& labels, std::optional<int> selected,
                                       std::function<void(int)> onChoose, QWidget* parent)
    : QWidget(parent),
      m_scroll(new QScrollArea(this))
{
    setObjectName(QStringLiteral("staffFilterChips"));
    auto* strip = new QWidget;
    auto* row = bareRow(strip);
    row->setSpacing(8);
    for (int i = 0; i < labels.size(); ++i) {
        // With no selection the comparison is false for every position, so no chip is marked.
        auto* chip = new AppChoiceChip(labels[i], selected == i, strip);
        chip->setObjectName(QStringLiteral("staffFilterChip"));
        // The position is captured by value, as the loop moves on before any click. onChoose is
        // called unchecked and must not be empty.
        connect(chip, &QAbstractButton::clicked, this,
                guarded("StaffFilterChips choose", [onChoose, i] { onChoose(i); }));
        row->addWidget(chip);
        m_chips << chip;
    }
    // The strip grows with a wide row; the stretch takes the surplus so that the chips stay
    // together at the leading edge.
    row->addStretch();
    // A tall Urdu letter makes its chip taller; the row keeps one height for all.
    int chipHeight = 0;
    for (const AppChoiceChip* chip : std::as_const(m_chips))
        chipHeight = qMax(chipHeight, chip->sizeHint().height());
    for (AppChoiceChip* chip : std::as_const(m_chips))
        chip->setFixedHeight(chipHeight);
    // The strip was made without a parent; the scroll area owns it from here on.
    m_scroll->setWidget(strip);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A hidden bar takes no height, so the row can be exactly as tall as its chips.
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->viewport()->setAutoFillBackground(false);
    // Has to follow setWidget, which turns the strip's background filling on.
    strip->setAutoFillBackground(false);
    auto* layout = bareRow(this);
    layout->addWidget(m_scroll);
    // Read only after the chips got their common height, or the row could be too low for them.
    setFixedHeight(strip->sizeHint().height());
}

// --- StaffLoadMoreFooter

StaffLoadMoreFooter::StaffLoadMoreFooter(qint64 page, qint64 lastPage, bool loadingMore, bool loadMoreFailed,
                                         std::function<void()> onLoadMore, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("staffLoadMoreFooter"));
    auto* row = bareRow(this);
    row->setContentsMargins(0, 8, 0, 8);
    // Loading is tested first, so a retry under way shows the spinner even if the last failure is
    // still flagged. The button stays null here and on the last page.
    if (loadingMore) {
        m_shows = Shows::Spinner;
        auto* spinner = new ProgressSpinner(AppColors::primary, this);
        spinner->setFixedSize(20, 20);
        row->addWidget(spinner, 0, Qt::AlignCenter);
        return;
    }
    // Page 3 of 3 leaves the footer empty, also after a failure; page 2 of 3 goes on to the
    // button.
    if (page >= lastPage)
        return;
    m_shows = loadMoreFailed ? Shows::Retry : Shows::LoadMore;
    const QString label = loadMoreFailed
        ? tr2(QStringLiteral("Couldn't load more. Try again"), QStringLiteral("مزید لوڈ نہیں ہو سکا۔ دوبارہ کوشش کریں"))
        : tr2(QStringLiteral("Load more"), QStringLiteral("مزید دکھائیں"));
    const QColor colour = loadMoreFailed ? AppColors::errorText : AppColors::primary;
    m_button = new AppButton(label, AppButtonStyle::Plain,
                             AppButtonOptions{.icon = loadMoreFailed ? AppIcon::Refresh : AppIcon::ArrowDownward,
                                              .height = 40_h,
                                              .fontSize = TypeScale::body,
                                              .expand = false,
                                              .look = AppButtonLook{Qt::transparent, colour, {}, 0}},
                             this);
    m_button->setObjectName(QStringLiteral("staffLoadMore"));
    connect(m_button, &QAbstractButton::clicked, this, guarded("StaffLoadMoreFooter", [onLoadMore] {
                // The callback may be empty; a click then does nothing.
                if (onLoadMore)
                    onLoadMore();
            }));
    row->addWidget(m_button, 0, Qt::AlignCenter);
}
