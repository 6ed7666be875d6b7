#include "theme/app_theme.h"

#include "l10n/app_localizations.h"
#include "theme/app_fonts.h"
#include "theme/screen_util.h"

#include <QApplication>
#include <QProxyStyle>
#include <QStyleFactory>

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
    palette.setColor(QPalette::ToolTipBase, displayTextColor);
    palette.setColor(QPalette::ToolTipText, colorScheme.surface);
    palette.setColor(QPalette::Light, colorScheme.surface);
    palette.setColor(QPalette::Mid, colorScheme.outline);
    palette.setColor(QPalette::Dark, colorScheme.outline.darker(130));
    palette.setColor(QPalette::Shadow, withOpacity(displayTextColor, 0.3));
    palette.setColor(QPalette::Disabled, QPalette::Text, withOpacity(bodyTextColor, 0.5));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, withOpacity(bodyTextColor, 0.5));
    return palette;
}

const ThemeData& lightThemeData()
{
    static const ThemeData theme = [] {
        ThemeData t;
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
        t.progressColor = AppColors::primary;
        t.bodyTextColor = AppColors::bodyText;
        t.displayTextColor = AppColors::ink;
        return t;
    }();
    return theme;
}

const ThemeData& darkThemeData()
{
    static const ThemeData theme = [] {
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

// Fusion, so the stock parts (scroll bars, menus) look alike on every platform, with
// the application's few departures from it.
class AppStyle : public QProxyStyle
{
public:
    AppStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        // Hidden passwords show small round bullets rather than large discs.
        if (hint == SH_LineEdit_PasswordCharacter)
            return 0x2022;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

void AppTheme::install()
{
    AppFonts::load();
    QApplication::setStyle(new AppStyle); // the application takes the style over
    const ThemeData& theme = lightThemeData();
    QApplication::setPalette(theme.palette());
    QApplication::setFont(appTextStyle(14_sp).font);
    // The whole interface reads in the active language's direction: right to left for Urdu.
    const auto followLanguage = [](const AppLocalizations& language) {
        QApplication::setLayoutDirection(language.isUrdu() ? Qt::RightToLeft : Qt::LeftToRight);
    };
    AppLocalizations::setLanguageListener(followLanguage);
    followLanguage(AppLocalizations::current());
}
