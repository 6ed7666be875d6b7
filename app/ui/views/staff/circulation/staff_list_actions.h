#pragma once

// The large scan tiles of the Loans tab and the round add-book button of the Books
// tab, the two lists' own calls to action on narrow windows.
#include "theme/app_icons.h"
#include "widgets/kit_interaction.h"

#include <QAbstractButton>

#include <functional>

// A large rounded tile that is one button: a glyph in a small box and a scanner glyph
// at the far end, the title and the subtitle under them. Teal when primary, cream
// otherwise.
class StaffScanAction : public KitInteraction<QAbstractButton>
{
    Q_OBJECT

public:
    StaffScanAction(AppIcon glyph, const QString& title, const QString& subtitle, std::function<void()> onTap,
                    bool primary, QWidget* parent = nullptr);

    bool isPrimary() const { return m_primary; }
    QString subtitle() const { return m_subtitle; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppIcon m_glyph;
    QString m_subtitle;
    bool m_primary;
};

// The round gold button that adds a book: a book glyph with a small plus badge at its
// upper end corner; the label is its tooltip and accessible name.
class StaffAddBookButton : public KitInteraction<QAbstractButton>
{
    Q_OBJECT

public:
    static constexpr int diameter = 58;

    StaffAddBookButton(const QString& label, std::function<void()> onPressed, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
