#pragma once

#include "models/library.h"
#include "theme/screen_util.h"
#include "widgets/kit_interaction.h"

#include <QAbstractButton>
#include <QStringList>
#include <memory>

class ImageLoader;
class QVariantAnimation;

// The "View Library" pill of a nearby card.
class ViewLibraryPill : public KitInteraction<QAbstractButton>
{
    Q_OBJECT

public:
    explicit ViewLibraryPill(QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// One library in home's strip: its logo, name, distance and address, what it holds
// and the "View Library" pill. A click on the face emits tapped(), the pill
// viewRequested(). A selected card has an amber border and a deeper shadow; the
// change eases over 220 ms.
class NearbyLibraryCard : public KitInteraction<QAbstractButton>
{
    Q_OBJECT

public:
    NearbyLibraryCard(std::shared_ptr<ImageLoader> loader, const Library& library, bool selected,
                      QWidget* parent = nullptr);

    // Every card is this wide; home scrolls its strip by it.
    static qreal width() { return 279_w; }
    static qreal height() { return 98_h; }

    const Library& library() const { return m_library; }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    // "<distance> km" and the address, those there are, joined by " · ".
    static QString detailLine(const Library& library);
    // The lines shown beside the logo: the name, the detail line and the holdings,
    // those that are not empty.
    QStringList lines() const;
    ViewLibraryPill* viewPill() const { return m_view; }

    QSize sizeHint() const override;

Q_SIGNALS:
    void tapped();
    void viewRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF faceRect() const;

    Library m_library;
    bool m_selected;
    qreal m_emphasis;  // 0 plain, 1 selected
    QVariantAnimation* m_animation;
    QWidget* m_text;
    ViewLibraryPill* m_view;
};
