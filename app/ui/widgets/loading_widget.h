#pragma once

#include "toolkit/provider.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <vector>

class QVariantAnimation;

// The busy overlay of a screen. It covers its parent while any request of the
// application's shared request notifiers (sign-in and sign-out among them) is
// loading: the screen shows blurred and darkened under a card with the book loader
// and "Please wait...", and neither the mouse nor the keyboard reaches it. When the
// last request ends it goes at once. It raises itself over its siblings when it covers
// them; a screen makes it before its own listeners, so that the screen is usable again
// by the time they hear that a request ended.
class LoadingWidget : public QWidget
{
    Q_OBJECT

public:
    LoadingWidget(ProviderContainer& container, QWidget* parent);

    bool isLoading() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    template <class P> void track(ProviderContainer& container, const P& provider);
    void setLoading(size_t index, bool loading);
    void setFade(qreal opacity);
    void cover();
    void uncover();

    std::vector<Subscription> m_subscriptions;
    std::vector<bool> m_loading;
    QPixmap m_backdrop;
    qreal m_opacity = 0;
    QWidget* m_card;
    QVariantAnimation* m_fade;
    // The parent's other children this overlay disabled, to enable again.
    std::vector<QPointer<QWidget>> m_blocked;
};
