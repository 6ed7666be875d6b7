#pragma once

#include "toolkit/provider.h"

#include <QString>
#include <QWidget>
#include <QCoro/QCoroTask>

class AppButton;
class QBoxLayout;
class QScrollArea;

// "/onboarding": the welcome of a new reader, with three ways on: create an account,
// sign in, or browse as a guest. Every way first records that the welcome was seen.
// Side by side on a wide window, the picture above the content on a narrow one.
class OnboardingScreen : public QWidget
{
    Q_OBJECT

public:
    explicit OnboardingScreen(ProviderContainer& container, QWidget* parent = nullptr);

    static constexpr int kWideFrom = 900;
    bool isWide() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildPicture();
    QWidget* buildContent();
    void applyLayout();
    QCoro::Task<void> open(QString route);
    QCoro::Task<void> browse();

    ProviderContainer& m_container;
    QBoxLayout* m_layout = nullptr;
    QWidget* m_picture = nullptr;
    QScrollArea* m_panel = nullptr;
    QWidget* m_content = nullptr;
};
