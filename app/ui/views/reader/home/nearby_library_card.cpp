/*
 * Lays out and paints a library card whose face and pill can be clicked separately. The card is a
 * button holding a logo, a CardText and a ViewLibraryPill; the first two let the mouse through, so
 * clicks on them become tapped(), while the pill's click becomes viewRequested(). One number from
 * 0 to 1, m_emphasis, drives shadow and border together: setSelected() animates it and
 * paintEvent() reads it. Inside the card's methods width() and height() are its static design
 * sizes, which hide the QWidget ones.
 */
#include "views/reader/home/nearby_library_card.h"

#include "l10n/app_localizations.h"
#include "theme/app_colors.h"
#include "theme/app_icons.h"
#include "theme/app_text_style.h"
#include "theme/shadows.h"
#include "toolkit/uncaught_errors.h"
#include "utils/utils.h"
#include "views/reader/home/reader_page_parts.h"
#include "widgets/app_label.h"
#include "widgets/library_labels.h"
#include "widgets/pictures.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace {

constexpr qreal cardRadius = 16_r;
constexpr qreal logoLimit = 64_r;
// Extra height below the face for the shadow. It is added in sizeHint() and again in the layout's
// bottom margin, and the two must stay equal for the contents to stay centred on the face.
constexpr qreal shadowRoom = 6_h;
constexpr int selectionMs = 220;

constexpr qreal pillHeight = 24_h;
constexpr qreal pillIcon = 14_r;

QString viewLabel()
{
    return tr2(QStringLiteral("View Library"), QStringLiteral("لائبریری دیکھیں"));
}

TextStyle pillTextStyle()
{
    return appTextStyle(TypeScale::caption, {.color = AppColors::primary, .fontWeight = QFont::DemiBold});
}

// The name, the detail line and the holdings, one line each, drawn smaller as a whole
// when they do not fit the card's height (Urdu lines are taller).
class CardText : public QWidget
{
public:
    CardText(const Library& library, QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        m_rows
            = {{library.name.value_or(QString()),
                appTextStyle(TypeScale::bodyLarge, {.color = AppColors::ink, .fontWeight = QFont::Bold})},
               {NearbyLibraryCard::detailLine(library), appTextStyle(TypeScale::caption, {.color = AppColors::muted})},
               {LibraryLabels::holdings(library),
                appTextStyle(TypeScale::caption, {.color = AppColors::secondary, .fontWeight = QFont::Medium})}};
        // The name keeps its line even when empty; the others only when they say something.
        m_rows.erase(
            std::remove_if(m_rows.begin() + 1, m_rows.end(), [](const Row& row) { return row.text.isEmpty(); }),
            m_rows.end());
    }

    QStringList texts() const
    {
        QStringList list;
        for (const Row& row : m_rows)
            if (!row.text.isEmpty())
                list << row.text;
        return list;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        runGuarded("CardText::paintEvent", [&] {
            QPainter painter(this);
            const TextBlock::Options options{.wrap = false, .maxLines = 1, .direction = layoutDirection()};
            const auto heightAt = [&](qreal width) {
                qreal total = 0;
                for (const Row& row : m_rows) {
                    TextBlock block(row.text, row.style, options);
                    block.layout(width);
                    total += block.size().height();
                }
                // One gap fewer than rows. The name's row is always there, so the unsigned size
                // never drops below zero here.
                return total + gap * (m_rows.size() - 1);
            };
            const qreal natural = heightAt(width());
            // Rows 80 high in a widget 60 high give 60 / 80 = 0.75. Below the floor of 0.5 the
            // rows run past the bottom edge instead of shrinking further; the floor also keeps the
            // division below away from zero.
            const qreal scale = natural > height() ? qMax<qreal>(0.5, height() / natural) : 1.0;
            painter.scale(scale, scale);
            // The painter shrinks everything, so rows are laid out wider to fill the widget again:
            // 210 wide at 0.75 gives 280, drawn as 210. Without this, right-to-left rows would
            // stop short of the right edge.
            const qreal width = this->width() / scale;
            qreal top = 0;
            for (const Row& row : m_rows) {
                TextBlock block(row.text, row.style, options);
                block.layout(width);
                block.draw(painter, QPointF(0, top));
                top += block.size().height() + gap;
            }
        });
    }

private:
    struct Row
    {
        QString text;
        TextStyle style;
    };
    static constexpr qreal gap = 2_h;
    std::vector<Row> m_rows;
};

}  // namespace

// --- ViewLibraryPill

ViewLibraryPill::ViewLibraryPill(QWidget* parent) : KitInteraction(parent)
{
    setObjectName(QStringLiteral("viewLibraryPill"));
    setLabelText(viewLabel());
    setFixedSize(sizeHint());
}

QSize ViewLibraryPill::sizeHint() const
{
    TextBlock label(text(), pillTextStyle(), {.wrap = false, .direction = layoutDirection()});
    label.layout(-1);
    // With one pixel per unit and a label 80 wide this is 12 + 80 + 4 + 14 + 10 = 120, so 122 with
    // the 2 added. paintEvent() loses 1 to its half-pixel inset and 40 to the same paddings and
    // icon, which leaves 81 for the text. Both sums must change together, or the label is cut
    // short.
    const qreal width = 12_w + label.size().width() + 4_w + pillIcon + 10_w;
    return QSize(qCeil(width) + 2, qCeil(pillHeight));
}

void ViewLibraryPill::paintEvent(QPaintEvent*)
{
    runGuarded("ViewLibraryPill::paintEvent", [&] {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppColors::sage);
        painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
        if (const qreal tint = stateLayerOpacity(); tint > 0) {
            painter.setBrush(withOpacity(AppColors::primary, tint));
            painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
        }
        const Qt::LayoutDirection direction = layoutDirection();
        const bool rtl = direction == Qt::RightToLeft;
        const qreal textWidth = qMax<qreal>(0, box.width() - 12_w - 4_w - pillIcon - 10_w);
        const qreal textLeft = rtl ? box.right() - 12_w - textWidth : box.left() + 12_w;
        drawLineIn(painter, text(), pillTextStyle(), QRectF(textLeft, box.top(), textWidth, box.height()), direction);
        const qreal iconLeft = rtl ? box.left() + 10_w : box.left() + 12_w + textWidth + 4_w;
        paintIcon(painter, QRectF(iconLeft, box.center().y() - pillIcon / 2, pillIcon, pillIcon), AppIcon::ArrowForward,
                  pillIcon, AppColors::primary, direction);
    });
}

// --- NearbyLibraryCard

NearbyLibraryCard::NearbyLibraryCard(std::shared_ptr<ImageLoader> loader, const Library& library, bool selected,
                                     QWidget* parent)
    : KitInteraction(parent),
      m_library(library),
      m_selected(selected),
      m_emphasis(selected ? 1 : 0),
      m_animation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("nearbyLibraryCard"));
    const QString name = library.name.value_or(QString());
    setLabelText(name);
    setFixedSize(sizeHint());

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(int(12_w), int(10_h), int(12_w), int(10_h + shadowRoom));
    row->setSpacing(int(12_w));
    const qreal logoSize = qMin(logoLimit, height() - 20_h);
    auto* logo = new LibraryLogo(std::move(loader), name, library.imageUrl, logoSize, false, this);
    logo->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(logo, 0, Qt::AlignVCenter);

    auto* column = new QVBoxLayout;
    column->setSpacing(int(4_h));
    m_text = new CardText(library, this);
    column->addWidget(m_text, 1);
    m_view = new ViewLibraryPill(this);
    column->addWidget(m_view, 0, Qt::AlignLeading);
    row->addLayout(column, 1);

    connect(this, &QAbstractButton::clicked, this, guarded("NearbyLibraryCard tap", [this] { Q_EMIT tapped(); }));
    connect(m_view, &QAbstractButton::clicked, this,
            guarded("NearbyLibraryCard view", [this] { Q_EMIT viewRequested(); }));

    m_animation->setDuration(selectionMs);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_emphasis = value.toReal();
        update();
    });
}

QString NearbyLibraryCard::detailLine(const Library& library)
{
    QStringList parts;
    if (library.kilometresAway)
        parts << tr2(QStringLiteral("%1 km"), QStringLiteral("%1 کلومیٹر"))
                     .arg(Utils::formatDistance(library.kilometresAway));
    // An empty location counts as absent, so the separator never dangles after the distance.
    if (const QString location = library.location.value_or(QString()); !location.isEmpty())
        parts << location;
    return parts.join(QStringLiteral(" · "));
}

QStringList NearbyLibraryCard::lines() const
{
    // m_text is a plain QWidget pointer in the header because CardText is local to this file; the
    // constructor stores nothing else in it, so the cast holds.
    return static_cast<const CardText*>(m_text)->texts();
}

QSize NearbyLibraryCard::sizeHint() const
{
    return QSize(qRound(width()), qRound(height() + shadowRoom));
}

void NearbyLibraryCard::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    // Stopped before the branch so that a running animation cannot overwrite the value set
    // directly for a hidden card.
    m_animation->stop();
    if (!isVisible()) {
        m_emphasis = selected ? 1 : 0;
        update();
        return;
    }
    // Starts from the current value, so a change halfway does not jump: deselected at 0.6, the
    // card eases from 0.6 to 0, still over the full duration. Both ends are doubles because the
    // animation interpolates between values of one type.
    m_animation->setStartValue(m_emphasis);
    m_animation->setEndValue(selected ? 1.0 : 0.0);
    m_animation->start();
}

QRectF NearbyLibraryCard::faceRect() const
{
    // One pixel in on each side of the static design size, not of the widget, so the strip of
    // shadowRoom stays free below the face.
    return QRectF(1, 1, width() - 2, height() - 2);
}

void NearbyLibraryCard::paintEvent(QPaintEvent*)
{
    runGuarded("NearbyLibraryCard::paintEvent", [&] {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF face = faceRect();
        const BoxShadow shadow{withOpacity(AppColors::ink, 0.06 + 0.10 * m_emphasis),
                               QPointF(0, 2_h + 1_h * m_emphasis), 4_r + 2_r * m_emphasis};
        paintBoxShadow(painter, face, cardRadius, shadow);
        const qreal borderWidth = 1 + m_emphasis;
        painter.setPen(QPen(lerpColor(AppColors::outline, AppColors::gold, m_emphasis), borderWidth));
        painter.setBrush(AppColors::surface);
        // A pen straddles its path, so the path moves in by half the border: 0.5 at width 1, 1 at
        // width 2. The outer edge then stays on the face while the border grows inward.
        const qreal inset = borderWidth / 2;
        painter.drawRoundedRect(face.adjusted(inset, inset, -inset, -inset), cardRadius, cardRadius);
        if (const qreal tint = stateLayerOpacity(); tint > 0) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(withOpacity(AppColors::primary, tint / 2));
            painter.drawRoundedRect(face, cardRadius, cardRadius);
        }
    });
}
