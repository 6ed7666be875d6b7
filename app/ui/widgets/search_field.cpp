/*
 * Lays out a search box as one row: search icon, line edit, then an end that depends on the text.
 * Edits reach the line edit first; its textChanged signal refreshes the end through updateEnd()
 * and is then passed on as the box's own signal. The box also filters the line edit's events,
 * which is how it learns of taps and of the focus that decides whether paintEvent() draws the
 * ring.
 */
#include "widgets/search_field.h"

#include "l10n/app_localizations.h"
#include "theme/app_colors.h"
#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "toolkit/uncaught_errors.h"
#include "widgets/bare_layout.h"
#include "widgets/buttons.h"
#include "widgets/field_editors.h"
#include "widgets/focus_ring.h"
#include "widgets/icon_view.h"
#include "widgets/text_fields.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <cmath>

namespace {

constexpr qreal boxHeight = 44_h;
constexpr qreal radius = 12_r;

BoxDecoration searchBox(bool shadow)
{
    BoxDecoration decoration{AppColors::surface, AppColors::outline, 1, radius};
    if (shadow)
        decoration.shadow = BoxShadow{withOpacity(AppColors::ink, 26 / 255.0), QPointF(0, 4), 14};
    return decoration;
}

}  // namespace

AppSearchField::AppSearchField(const AppSearchFieldOptions& options, QWidget* parent)
    : DecoratedBox(searchBox(options.shadow), QMarginsF(), parent),
      m_options(options),
      m_input(new FieldLineEdit(this)),
      m_clear(new PlainIconButton(AppIcon::Cancel, tr2(QStringLiteral("Clear"), QStringLiteral("صاف کریں")),
                                  {.iconSize = 18_r, .color = AppColors::hint, .boxSize = 32_r}, this)),
      m_endGap(new QWidget(this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* row = bareRow(this, 0);
    row->addSpacing(int(12_w));
    row->addWidget(new IconView(AppIcon::Search, 20_r, AppColors::bodyText, this));
    row->addSpacing(int(8_w));

    m_input->setObjectName(QStringLiteral("input"));
    m_input->setFrame(false);
    m_input->setReadOnly(options.readOnly);
    m_input->setPlaceholderText(options.hint);
    m_input->setAccessibleName(options.hint);
    styleFieldEditor(m_input, appTextStyle(TypeScale::body), AppColors::muted);
    // Focus and mouse events go to the input, not to this box, so without the filter neither
    // tapped() nor the repaint of the ring would happen.
    m_input->installEventFilter(this);
    // The input takes the box's whole height: Urdu hints need the room.
    m_input->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    row->addWidget(m_input, 1);

    m_clear->setObjectName(QStringLiteral("clearButton"));
    row->addWidget(m_clear);
    if (options.trailingIcon) {
        m_trailing = new IconView(*options.trailingIcon, 20_r, AppColors::bodyText, this);
        row->addWidget(m_trailing);
    }
    m_endGap->setFixedWidth(int(12_w));
    row->addWidget(m_endGap);

    const QMargins room = contentsMargins();
    // The margins are added to the box height, so the 44-high box itself is not squeezed by them.
    setFixedHeight(int(boxHeight) + room.top() + room.bottom());
    setFocusProxy(m_input);

    connect(m_input, &QLineEdit::textChanged, this, guarded("AppSearchField text", [this](const QString& text) {
                // The end is brought up to date first, so a listener already finds
                // showsClearButton() matching the text.
                updateEnd();
                Q_EMIT textChanged(text);
            }));
    connect(m_input, &QLineEdit::returnPressed, this,
            guarded("AppSearchField submit", [this] { Q_EMIT submitted(m_input->text()); }));
    connect(m_clear, &QAbstractButton::clicked, this, guarded("AppSearchField clear", [this] {
                // Clearing emits textChanged() with an empty text before cleared() follows. It
                // also hides this button, so the focus is put back in the input for further
                // typing.
                m_input->clear();
                m_input->setFocus(Qt::OtherFocusReason);
                Q_EMIT cleared();
            }));
    updateEnd();
}

QString AppSearchField::text() const
{
    return m_input->text();
}

// A text that differs from the current one also emits textChanged(), just as typing does.
void AppSearchField::setText(const QString& text)
{
    m_input->setText(text);
}

bool AppSearchField::showsClearButton() const
{
    return !m_options.readOnly && !m_input->text().isEmpty();
}

// Either the clear button shows, or the trailing icon (if there is one) with the 12-wide gap after
// it. A read-only box keeps the second form even with text in it.
void AppSearchField::updateEnd()
{
    const bool clear = showsClearButton();
    m_clear->setVisible(clear);
    if (m_trailing)
        m_trailing->setVisible(!clear);
    m_endGap->setVisible(!clear);
}

bool AppSearchField::eventFilter(QObject* watched, QEvent* event)
{
    return runGuarded(
        "AppSearchField::eventFilter",
        [&] {
            // The ring is painted by this box, and a focus change in the input does not by itself
            // repaint it.
            if (watched == m_input && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
                update();
            if (watched == m_input && isEnabled()) {
                if (event->type() == QEvent::MouseButtonRelease)
                    Q_EMIT tapped();
                // A read-only box acts like a button: the activation key counts as a tap and is
                // swallowed. In an editable box the key goes on to the input.
                if (m_options.readOnly && isActivationKey(event)) {
                    Q_EMIT tapped();
                    return true;
                }
            }
            return QWidget::eventFilter(watched, event);
        },
        false);
}

void AppSearchField::paintEvent(QPaintEvent* event)
{
    // The box comes first, so that the ring lies on top of its fill and border.
    DecoratedBox::paintEvent(event);
    runGuarded("AppSearchField::paintEvent", [&] {
        if (!m_input->hasFocus())
            return;
        QPainter painter(this);
        FocusRing::paint(painter, {boxRect(), radius});
    });
}
