#pragma once

#include <QWidget>

class PlainIconButton;
class ScrollingPage;

// The top of the sign-in page on its dark teal band: a back button when there is a
// page to go back to, the white wordmark, the welcome and the secure-access pill.
// The band itself is drawn by the page behind it, since it reaches under the form.
// Its gaps give way when the page is short of room.
class LoginHero : public QWidget
{
    Q_OBJECT

public:
    LoginHero(ScrollingPage& page, QWidget* parent = nullptr);

    PlainIconButton* backButton() const { return m_back; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    PlainIconButton* m_back;
};
