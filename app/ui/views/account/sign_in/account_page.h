#pragma once

#include "theme/app_icons.h"
#include "widgets/text_fields.h"

#include <QWidget>

#include <optional>

class AuthHeader;
class FormErrorBanner;
class FormPage;
class QKeyEvent;
class QVBoxLayout;

// The frame of the code, forgotten- and reset-password pages: the account header,
// an icon tile with a heading and a line under it, then the page's own rows in a
// column that scrolls when the window is short. Escape acts as the header's back
// button. As tall as its content at a width, so the desktop frame can fit its card.
class AccountPage : public QWidget
{
    Q_OBJECT

public:
    struct Texts
    {
        QString title;
        AppIcon icon;
        QString heading;
        QString intro;
    };

    explicit AccountPage(const Texts& texts, QWidget* parent = nullptr);

    // Where the page's rows go, under the intro; their parent is column()->parentWidget().
    QVBoxLayout* column() const;

    // Adds a gap as the next row that gives way before the page scrolls (see
    // ScrollingPage::addGivingGap).
    void addGivingGap(int preferred, int minimum, int lastResort = -1);

    // Adds the "Check your details" banner, hidden, as the next row.
    void addBanner();
    // Shows the banner with the message, or hides it for none.
    void setBannerMessage(const std::optional<QString>& message);
    const std::optional<QString>& bannerMessage() const { return m_bannerMessage; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    AuthHeader* m_header;
    FormPage* m_page;
    QWidget* m_bannerRow = nullptr;
    FormErrorBanner* m_banner = nullptr;
    std::optional<QString> m_bannerMessage;
};

// The toast after a code went out: the same on the forgotten-password and code pages.
QString codeSentMessage(const QString& address);

// Escape presses the header's back button when it shows; true when it did.
bool escapeGoesBack(QKeyEvent* event, AuthHeader* header);

// A new password's field: its hint, the note on its length and its check.
PasswordFieldOptions newPasswordOptions(const QString& label);
