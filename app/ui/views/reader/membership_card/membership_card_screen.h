#pragma once

#include "models/membership_route_args.h"
#include "toolkit/provider.h"

#include <QString>
#include <QWidget>

class AppLabel;
class BarcodeView;
class MessageStateView;
class SubPageHeader;

// "/membership_card": the reader's card for one library, for the desk to scan: the
// library, the member, the number as text, as a QR code and as a Code 128 barcode, and
// the membership's dates. It shows what its argument holds and sends nothing. Its
// texts are English in both languages. A membership without a number yet shows a
// message in place of the card.
class MembershipCardScreen : public QWidget
{
    Q_OBJECT

public:
    MembershipCardScreen(ProviderContainer& container, const MembershipCardArgs& args, QWidget* parent = nullptr);

    SubPageHeader* header() const { return m_header; }
    // Null while the number is empty.
    QWidget* card() const { return m_card; }
    BarcodeView* qrCode() const { return m_qrCode; }
    BarcodeView* barcode() const { return m_barcode; }
    // The number printed under the bars.
    AppLabel* barcodeText() const { return m_barcodeText; }
    // Null while there is a card.
    MessageStateView* noNumberMessage() const { return m_noNumber; }
    // A card face's label or value, by its object name.
    QString cardText(const QString& objectName) const;

private:
    QWidget* buildCard(const MembershipCardArgs& args, const QString& number);

    SubPageHeader* m_header;
    QWidget* m_card = nullptr;
    BarcodeView* m_qrCode = nullptr;
    BarcodeView* m_barcode = nullptr;
    AppLabel* m_barcodeText = nullptr;
    MessageStateView* m_noNumber = nullptr;
};
