/*
 * Defines the light and dark colour sets and the widget style, and puts the light set in force for
 * the whole application. AppTheme::install loads the fonts, then sets the style, palette, font and
 * layout direction. AppStyle wraps Fusion and works out scroll bars itself: scrollBarPart supplies
 * the geometry both for the style's sub-control queries and for painting, so the thumb is grabbed
 * where it is drawn. Two dynamic properties let single widgets choose otherwise: one keeps a
 * scroll bar beside its content, the other drops the stock text cursor.
 */
#include "theme/app_theme.h"

#include "l10n/app_localizations.h"
#include "theme/app_fonts.h"
#include "theme/picture_cache.h"
#include "theme/screen_util.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOptionSlider>

QPalette ThemeData::palette() const
{
    QPalette palette;
    palette.setColor(QPalette::Window, scaffoldBackground);
    palette.setColor(QPalette::WindowText, bodyTextColor);
    palette.setColor(QPalette::Base, colorScheme.surface);
    palette.setColor(QPalette::AlternateBase, scaffoldBackground);
    palette.setColor(QPalette::Text, bodyTextColor);
    palette.setColor(QPalette::PlaceholderText, AppColors::hint);
    palette.setColor(QPalette::Button, colorScheme.surface);
    palette.setColor(QPalette::ButtonText, colorScheme.primary);
    palette.setColor(QPalette::BrightText, colorScheme.onPrimary);
    palette.setColor(QPalette::Highlight, selectionColor);
    palette.setColor(QPalette::HighlightedText, colorScheme.onPrimary);
    palette.setColor(QPalette::Link, colorScheme.primary);
    // Tooltips turn the usual pair round: the display text colour is their background and the
    // surface colour their text.
    palette.setColor(QPalette::ToolTipBase, displayTextColor);
    palette.setColor(QPalette::ToolTipText, colorScheme.surface);
    palette.setColor(QPalette::Light, colorScheme.surface);
    palette.setColor(QPalette::Mid, colorScheme.outline);
    // A factor of 130 divides the colour's brightness by 1.3, so a value of 130 becomes 100.
    palette.setColor(QPalette::Dark, colorScheme.outline.darker(130));
    palette.setColor(QPalette::Shadow, withOpacity(displayTextColor, 0.3));
    // These two must follow the calls above: a setColor without a group fills the disabled group
    // as well and would overwrite the faded colours.
    palette.setColor(QPalette::Disabled, QPalette::Text, withOpacity(bodyTextColor, 0.5));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, withOpacity(bodyTextColor, 0.5));
    return palette;
}

const ThemeData& lightThemeData()
{
    // The lambda runs once, at the first call, so the snack bar text keeps the size that 14_sp
    // gave at that moment.
    static const ThemeData theme = [] {
        ThemeData t;
        // The values match ColorScheme's members by position. After the leading bool they are all
        // QColor, so a member added or moved in the middle of the struct would shift the colours
        // without a compile error.
        t.colorScheme = {false,
                         AppColors::primary,
                         AppColors::onPrimary,
                         AppColors::secondary,
                         AppColors::onPrimary,
                         AppColors::surface,
                         AppColors::bodyText,
                         Qt::transparent,
                         AppColors::outline,
                         AppColors::error};
        t.primaryColor = AppColors::primary;
        t.scaffoldBackground = AppColors::sand;
        t.canvasColor = AppColors::sand;
        t.dividerColor = AppColors::divider;
        t.fontFamily = AppFonts::bodyFamily();
        t.appBarBackground = AppColors::sand;
        t.appBarForeground = AppColors::ink;
        t.snackBarBackground = AppColors::primary;
        t.snackBarText = appTextStyle(14_sp, {.color = AppColors::onPrimary, .fontWeight = QFont::Medium});
        t.snackBarRadius = 12;
        t.drawerBackground = AppColors::surface;
        t.drawerScrim = AppColors::drawerScrim;
        t.bottomSheetBackground = AppColors::surface;
        t.dragHandleColor = AppColors::outline;
        t.selectionColor = AppColors::primary;
        t.cursorColor = AppColors::primary;
        t.progressColor = AppColors::primary;
        t.scrollThumb = withOpacity(AppColors::hint, 0.55);
        t.scrollThumbActive = withOpacity(AppColors::primary, 0.75);
        t.bodyTextColor = AppColors::bodyText;
        t.displayTextColor = AppColors::ink;
        return t;
    }();
    return theme;
}

const ThemeData& darkThemeData()
{
    static const ThemeData theme = [] {
        // Starting from a copy means that whatever is not assigned below, such as the drawer,
        // divider and scroll thumb colours, keeps its light value.
        ThemeData t = lightThemeData();
        t.colorScheme = {true,
                         AppColors::primary,
                         argb(0xFF000000),
                         AppColors::secondary,
                         argb(0xFF000000),
                         argb(0xFF17302B),
                         argb(0xFFFFFFFF),
                         AppColors::primary,
                         argb(0xFF938F99),
                         AppColors::error};
        t.scaffoldBackground = argb(0xFF0F1D1A);
        // This and the app bar lines read fields of t, so they must come after colorScheme and
        // scaffoldBackground are set; earlier they would pick up the light colours.
        t.canvasColor = t.scaffoldBackground;
        t.appBarBackground = t.colorScheme.surface;
        t.appBarForeground = t.colorScheme.onSurface;
        t.bodyTextColor = argb(0xFFB8C7C2);
        t.displayTextColor = argb(0xFFFFFFFF);
        return t;
    }();
    return theme;
}

namespace {

constexpr int scrollThumbMinLength = 36;
// Written by keepScrollBarsBeside and read by AppStyle::styleHint.
constexpr const char* besideContentProperty = "zarvoScrollBarBeside";

// Where each part of a thin scroll bar lies: the thumb and the pages on either side of
// it share the whole bar; there are no arrow buttons.
QRect scrollBarPart(const QStyleOptionSlider& bar, QStyle::SubControl part)
{
    const bool horizontal = bar.orientation == Qt::Horizontal;
    const QRect groove = bar.rect;
    const int length = horizontal ? groove.width() : groove.height();
    // Taken in 64 bits because the difference of two ints may not fit in an int. The thumb takes
    // the share of the bar that one page takes of the content: with length 200, range 300 and page
    // step 100 it is 200 * 100 / 400 = 50. A range of 1900 would give 10, which is raised to 36.
    // With no range, or a bar shorter than 36, the thumb fills the bar.
    const qint64 range = qint64(bar.maximum) - bar.minimum;
    int thumb = length;
    if (range > 0)
        thumb = qBound(qMin(scrollThumbMinLength, length), int(length * qint64(bar.pageStep) / (range + bar.pageStep)),
                       length);
    // The thumb's near edge can travel only length - thumb: in the example above, position 150 of
    // 300 puts it at 75 of 150. upsideDown measures from the other end.
    const int start
        = QStyle::sliderPositionFromValue(bar.minimum, bar.maximum, bar.sliderPosition, length - thumb, bar.upsideDown);
    const QRect slider = horizontal ? QRect(groove.x() + start, groove.y(), thumb, groove.height())
                                    : QRect(groove.x(), groove.y() + start, groove.width(), thumb);
    QRect result;
    switch (part) {
    case QStyle::SC_ScrollBarSlider:
        result = slider;
        break;
    case QStyle::SC_ScrollBarGroove:
        result = groove;
        break;
    // QRect's right and bottom are the last pixels inside, so the steps of 1 make the parts meet
    // without gap or overlap: a thumb on pixels 75 to 124 of 200 leaves 0 to 74 before it and 125
    // to 199 after it. With the thumb at an end, the page on that side is empty.
    case QStyle::SC_ScrollBarSubPage:
        result = horizontal ? QRect(groove.topLeft(), QPoint(slider.left() - 1, groove.bottom()))
                            : QRect(groove.topLeft(), QPoint(groove.right(), slider.top() - 1));
        break;
    case QStyle::SC_ScrollBarAddPage:
        result = horizontal ? QRect(QPoint(slider.right() + 1, groove.top()), groove.bottomRight())
                            : QRect(QPoint(groove.left(), slider.bottom() + 1), groove.bottomRight());
        break;
    // Arrow buttons and the other parts get an empty rectangle, so nothing can be hit there.
    default:
        return {};
    }
    // Under right-to-left layout this mirrors the part within the bar: pixels 0 to 49 of 200
    // become 150 to 199. Parts of a vertical bar span its full width and stay where they are.
    return QStyle::visualRect(bar.direction, bar.rect, result);
}

// Fusion, so the stock parts (menus, tooltips) look alike on every platform, with the
// application's departures from it: thin scroll bars in the theme's colours over the
// content's edge, small password bullets, no stock text cursor where an editor draws
// its own, and scroll areas out of the focus chain.
class AppStyle : public QProxyStyle
{
public:
    // QProxyStyle takes ownership of the Fusion style handed to it.
    AppStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) { }

    using QProxyStyle::polish;
    // The using declaration above keeps the palette and application overloads visible, which this
    // override would otherwise hide. Only QScrollArea and its subclasses lose focus; item views
    // and text editors derive from QAbstractScrollArea directly and keep theirs.
    void polish(QWidget* widget) override
    {
        QProxyStyle::polish(widget);
        // A scroll area only holds what scrolls and draws no focus of its own, so Tab
        // passes it by; keys still reach it from the control focused inside it.
        if (qobject_cast<QScrollArea*>(widget))
            widget->setFocusPolicy(Qt::NoFocus);
    }

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        // Hidden passwords show small round bullets rather than large discs.
        if (hint == SH_LineEdit_PasswordCharacter)
            return 0x2022;
        // Scroll bars lie over the content's edge instead of taking a strip beside it,
        // unless their view keeps them beside it.
        if (hint == SH_ScrollBar_Transient)
            return widget && widget->property(besideContentProperty).toBool() ? 0 : 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        switch (metric) {
        case PM_ScrollBarExtent:
            return AppTheme::scrollBarWidth;
        case PM_ScrollBarSliderMin:
            // The same constant as in scrollBarPart, so code that asks for the metric agrees with
            // the thumb drawn.
            return scrollThumbMinLength;
        case PM_TextCursorWidth: {
            // When no widget is passed, the option's styleObject stands in for the editor. An
            // editor without the property gets the base style's cursor width.
            const QObject* editor = widget ? widget : (option ? option->styleObject : nullptr);
            if (editor && editor->property(AppTheme::ownCursorProperty).toBool())
                return 0;
            break;
        }
        default:
            break;
        }
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                         const QWidget* widget) const override
    {
        // A scroll bar query whose option is not a slider option falls through to the base style,
        // as the other controls do.
        if (control == CC_ScrollBar)
            if (const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option))
                return scrollBarPart(*bar, part);
        return QProxyStyle::subControlRect(control, option, part, widget);
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
        if (control != CC_ScrollBar || !bar) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        // With nothing to scroll, scrollBarPart would return a thumb as long as the bar, so
        // painting stops here.
        if (bar->maximum <= bar->minimum)
            return;
        // A rounded thumb on nothing; it widens while pointed at or dragged.
        const ThemeData& theme = lightThemeData();
        // Both conditions are needed: the pointer over the page beside the thumb also sets the
        // hover state, but must not widen the thumb.
        const bool active
            = (bar->activeSubControls & SC_ScrollBarSlider) && (bar->state & (State_MouseOver | State_Sunken));
        // The margin on each long side: a bar 10 px wide shows a thumb of 5 px at rest and 7 px
        // when active.
        const qreal across = active ? 1.5 : 2.5;
        const QRectF slider = scrollBarPart(*bar, SC_ScrollBarSlider);
        const QRectF thumb = bar->orientation == Qt::Horizontal ? slider.adjusted(2, across, -2, -across)
                                                                : slider.adjusted(across, 2, -across, -2);
        // Half the shorter side makes the ends full half circles: 2.5 px for a thumb 5 px wide.
        const qreal radius = qMin(thumb.width(), thumb.height()) / 2;
        const QColor colour = active ? theme.scrollThumbActive : theme.scrollThumb;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // Measured from the slider's corner, so the cached drawing does not depend on where the
        // thumb stands along the bar. At rest the inset is (2.5, 2) for a vertical bar and (2,
        // 2.5) for a horizontal one, which gives the two separate keys.
        const QPointF inset = thumb.topLeft() - slider.topLeft();
        paintCached(*painter, slider,
                    QStringLiteral("scrollThumb/%1/%2/%3").arg(colour.rgba()).arg(inset.x()).arg(inset.y()),
                    [&](QPainter& picture, const QRectF&) {
                        picture.setPen(Qt::NoPen);
                        picture.setBrush(colour);
                        picture.drawRoundedRect(QRectF(inset, thumb.size()), radius, radius);
                    });
        painter->restore();
    }
};

}  // namespace

void AppTheme::keepScrollBarsBeside(QAbstractScrollArea* area)
{
    // The mark goes on the bars, not the area, because styleHint looks for it on the widget it is
    // given. A bar put in later with setVerticalScrollBar would have to be marked again.
    area->verticalScrollBar()->setProperty(besideContentProperty, true);
    area->horizontalScrollBar()->setProperty(besideContentProperty, true);
}

void AppTheme::install()
{
    // Comes first because lightThemeData and the setFont call build fonts by family name, and
    // those names find the bundled faces only once they are registered.
    AppFonts::load();
    QApplication::setStyle(new AppStyle);  // the application takes the style over
    const ThemeData& theme = lightThemeData();
    QApplication::setPalette(theme.palette());
    QApplication::setFont(appTextStyle(14_sp).font);
    // The whole interface reads in the active language's direction: right to left for Urdu.
    const auto followLanguage = [](const AppLocalizations& language) {
        QApplication::setLayoutDirection(language.isUrdu() ? Qt::RightToLeft : Qt::LeftToRight);
    };
    // The listener captures nothing, so it can be kept after install returns. The direct call
    // after it sets the direction for the language already chosen, without waiting for a change.
    AppLocalizations::setLanguageListener(followLanguage);
    followLanguage(AppLocalizations::current());
}
