#pragma once

#include "toolkit/provider.h"

#include <QString>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <optional>

class AppButton;
class AppSearchField;
class QAbstractButton;

// Shown when the reader asked for the device's position and none could be read,
// without declining a prompt: try once more, or choose an area by hand (the area
// selection takes this page's place, with the search typed here).
class LocationUnavailableScreen : public QWidget
{
    Q_OBJECT

public:
    explicit LocationUnavailableScreen(ProviderContainer& container, QWidget* parent = nullptr);

    AppButton* retryButton() const { return m_retry; }
    AppButton* chooseButton() const { return m_choose; }
    AppSearchField* searchField() const { return m_search; }
    QAbstractButton* filterButton() const { return m_filter; }
    bool isRetrying() const { return m_retrying; }

private:
    QCoro::Task<void> tryAgain();
    void chooseManually(const std::optional<QString>& search);
    void setRetrying(bool retrying);

    ProviderContainer& m_container;
    AppButton* m_retry = nullptr;
    AppButton* m_choose = nullptr;
    AppSearchField* m_search = nullptr;
    QAbstractButton* m_filter = nullptr;
    bool m_retrying = false;
};
