/*
 * Works an option picker as a user would: clicks its opener, waits for the sheet, then chooses a
 * label with Return or, for an empty label, leaves with Escape.
 */
#include "support/option_picker_driver.h"

#include "support/test_helpers.h"
#include "toolkit/overlay_host.h"
#include "widgets/option_picker.h"

#include <QAbstractButton>
#include <QListView>
#include <QtTest>

OptionPickerSheet* openPicker(QWidget* window)
{
    // Null when the top overlay is missing or of another kind.
    return qobject_cast<OptionPickerSheet*>(OverlayHost::of(window)->topOverlay());
}

bool chooseInPicker(QWidget* window, QAbstractButton* opener, const QString& label)
{
    opener->click();
    if (!waitUntil([&] { return openPicker(window) != nullptr; }))
        return false;
    OptionPickerSheet* sheet = openPicker(window);
    if (label.isEmpty()) {
        QTest::keyClick(sheet->list(), Qt::Key_Escape);
    } else {
        const int row = int(sheet->visibleLabels().indexOf(label));
        // The label is not on offer; the sheet is left open.
        if (row < 0)
            return false;
        sheet->list()->setCurrentIndex(sheet->list()->model()->index(row, 0));
        QTest::keyClick(sheet->list(), Qt::Key_Return);
    }
    if (!waitUntil([&] { return openPicker(window) == nullptr; }))
        return false;
    settle();
    return true;
}
