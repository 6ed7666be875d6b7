#pragma once

#include "models/marketplace_listing.h"
#include "toolkit/async_value.h"
#include "toolkit/provider.h"
#include "widgets/screen_task.h"
#include "widgets/text_fields.h"

#include <QWidget>
#include <QCoro/QCoroTask>

#include <optional>

class AppButton;
class AppLabel;
class AsyncDetailBody;

// A reader's request to buy one listing: a name and a way to be reached, and a message
// for the library. It checks only on send; the service's refusals show under the
// fields they name, any other failure above the button. Sent, it closes and says so.
class RequestToBuySheet : public QWidget
{
    Q_OBJECT

public:
    // listingId addresses the request: the listing's own id, else the id it was loaded by.
    RequestToBuySheet(ProviderContainer& container, const MarketplaceListing& listing, qint64 listingId,
                      QWidget* parent = nullptr);

    using QWidget::show;
    // Opens the sheet over the window that holds context; completes when it closes.
    static QCoro::Task<void> show(QWidget* context, ProviderContainer& container, MarketplaceListing listing,
                                  qint64 listingId);

    QCoro::Task<void> send();

    bool isSending() const { return m_sending; }
    AppTextField* nameField() const { return m_name; }
    AppTextField* emailField() const { return m_email; }
    AppTextField* phoneField() const { return m_phone; }
    AppTextField* messageField() const { return m_message; }
    AppButton* sendButton() const { return m_send; }
    AppLabel* subtitle() const { return m_subtitle; }
    // The form error above the button; none while hidden.
    std::optional<QString> formError() const;

private:
    bool hasContact() const;
    void setSending(bool sending);
    void setFormError(const std::optional<QString>& error);

    ProviderContainer& m_container;
    qint64 m_listingId;
    bool m_sending = false;
    AppLabel* m_subtitle;
    AppTextField* m_name;
    AppTextField* m_email;
    AppTextField* m_phone;
    AppTextField* m_message;
    AppLabel* m_formError;
    AppButton* m_send;
    AppForm m_form;
    ScreenTask m_request;
};

// One book a library offers for sale: the copy, who sells it and the book's details,
// and the request to buy it.
class ListingDetailScreen : public QWidget
{
    Q_OBJECT

public:
    ListingDetailScreen(ProviderContainer& container, qint64 listingId, QWidget* parent = nullptr);

    qint64 listingId() const { return m_listingId; }
    AsyncDetailBody* body() const { return m_body; }
    // The request button of the loaded listing; none before it loaded.
    AppButton* requestButton() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showValue(const AsyncValue<MarketplaceListing>& value);
    QWidget* buildListing(const MarketplaceListing& listing);

    ProviderContainer& m_container;
    qint64 m_listingId;
    bool m_watching = false;
    Subscription m_listing;
    AsyncDetailBody* m_body;
};
