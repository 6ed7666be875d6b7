#pragma once

#include "toolkit/provider.h"

#include <QPointer>
#include <QWidget>

class MessageStateView;
class AppLabel;

// The page body shown in place of a reader-only tab ("My Books", "My Library") when
// the signed-in user is staff: reader features need a member account, and a way back
// to the staff area.
class StaffReaderNotice : public QWidget
{
    Q_OBJECT
public:
    StaffReaderNotice(ProviderContainer& container, const QString& title, QWidget* parent = nullptr);

    QString title() const;
    MessageStateView* messageView() const { return m_message; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppLabel* m_title = nullptr;
    MessageStateView* m_message = nullptr;
};
