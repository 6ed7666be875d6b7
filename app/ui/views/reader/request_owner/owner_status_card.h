#pragma once

#include "models/owner_request.h"
#include "widgets/decorated_box.h"

#include <QString>
#include <QStringList>

class AppLabel;
class PillBadge;

// The parts that are not blank, joined by the separator.
QString joinNonBlank(const QStringList& parts, const QString& separator);

// What the card says about one application, line by line, so it can be checked
// without painting.
struct OwnerStatusTexts
{
    QString pill;
    QString explanation;
    // The plan, the library and its place, the day it was sent: only those not empty.
    QStringList lines;
};

OwnerStatusTexts ownerStatusTexts(const OwnerRequestData& application);

// The reader's latest application to run a library: its state as a pill, what was
// applied for, and what happens next.
class OwnerStatusCard : public DecoratedBox
{
    Q_OBJECT

public:
    explicit OwnerStatusCard(const OwnerRequestData& application, QWidget* parent = nullptr);

    PillBadge* pill() const { return m_pill; }
    QStringList lines() const;
    QString explanation() const;

private:
    PillBadge* m_pill = nullptr;
    QList<AppLabel*> m_lines;
    AppLabel* m_explanation = nullptr;
};
