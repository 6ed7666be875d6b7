#pragma once

#include "widgets/buttons.h"

#include <QString>
#include <QWidget>
#include <optional>

class AppLabel;

struct SubPageHeaderOptions
{
    QWidget* trailing = nullptr;  // at the end of the row; the header takes it over
    bool centered = false;
};

// The header row of pushed pages: a back button, the title on one line and an
// optional trailing widget. Back closes the page when the page stack may close it.
class SubPageHeader : public QWidget
{
    Q_OBJECT

public:
    explicit SubPageHeader(const QString& title, QWidget* parent = nullptr);
    SubPageHeader(const QString& title, const SubPageHeaderOptions& options, QWidget* parent = nullptr);

    QString title() const;
    // For a page whose title arrives with its record.
    void setTitle(const QString& title);
    QAbstractButton* backButton() const { return m_back; }

    // Escape, the platform's Back keys (Alt+Left) and the mouse's back button anywhere
    // in page do what the back button does, while page is on top of every stack and no
    // dialog or sheet covers it.
    void takeBackKeysOf(QWidget* page);

Q_SIGNALS:
    void backRequested();

private:
    QAbstractButton* m_back;
    AppLabel* m_title;
};

struct AuthHeaderOptions
{
    QString title = {};
    QWidget* wordmark = nullptr;  // at the end of the row; the header takes it over
    bool centered = false;
    // Whether there is a page to go back to; none asks the page stack when shown.
    std::optional<bool> canGoBack = std::nullopt;
};

// The header of the sign-in flow's pages.
class AuthHeader : public QWidget
{
    Q_OBJECT

public:
    explicit AuthHeader(const AuthHeaderOptions& options, QWidget* parent = nullptr);

    QString title() const;
    BoxIconButton* backButton() const { return m_back; }
    // The space kept at the start instead of the back button, when centred.
    QWidget* leadingSpace() const { return m_leadingSpace; }

Q_SIGNALS:
    void backRequested();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showBackButton(bool canGoBack);

    AuthHeaderOptions m_options;
    BoxIconButton* m_back;
    QWidget* m_leadingSpace;
    QWidget* m_gap;
    AppLabel* m_title;
};

// The plain "tune" button that opens a screen's filters.
class FilterIconButton : public PlainIconButton
{
    Q_OBJECT

public:
    explicit FilterIconButton(QWidget* parent = nullptr);
};
