#include "support/widget_test_helpers.h"

#include "l10n/app_localizations.h"
#include "theme/app_theme.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>

void useKitTheme(const QString& localeName)
{
    AppTheme::install();
    AppLocalizations::install(AppLocalizations::load(localeName));
}

bool showActive(QWidget& window)
{
    window.show();
    QApplication::setActiveWindow(&window);
    return QTest::qWaitForWindowActive(&window);
}

void pasteWithKeyboard(QWidget* target, const QString& text)
{
    QApplication::clipboard()->setText(text);
    QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
}

void turnWheel(QWidget* target, int notches)
{
    const QPointF centre = QRectF(target->rect()).center();
    QWheelEvent event(centre, target->mapToGlobal(centre), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}
