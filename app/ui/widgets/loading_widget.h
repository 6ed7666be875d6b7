#pragma once

#include "providers/api_states.h"
#include "toolkit/provider.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <vector>

class QVariantAnimation;

// The busy overlay of a screen. It covers its parent while any request-state notifier
// it watches is loading: the screen shows blurred and darkened under a card with the
// book loader and "Please wait...", and neither the mouse nor the keyboard reaches it.
// When the last request ends it goes at once. It raises itself over its siblings when
// it covers them; a screen makes it before its own listeners, so that the screen is
// usable again by the time they hear that a request ended. Watching a notifier keeps
// it alive while the overlay lives.
class LoadingWidget : public QWidget
{
    Q_OBJECT

public:
    explicit LoadingWidget(QWidget* parent);

    // Covers the parent while the notifier of provider (an ApiStatesModel state) loads.
    template <class P>
    void watch(ProviderContainer& container, const P& provider);

    bool isLoading() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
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
    // What had the keyboard when the overlay took it.
    QPointer<QWidget> m_focusBefore;
};

template <class P>
void LoadingWidget::watch(ProviderContainer& container, const P& provider)
{
    const size_t index = m_loading.size();
    m_loading.push_back(false);
    m_subscriptions.push_back(container.listen(
        provider, this,
        [this, index](const typename P::Value*, const typename P::Value& value) {
            setLoading(index, value.state == States::Loading);
        },
        true));
}
