#pragma once

#include "models/book.h"
#include "toolkit/async_value.h"
#include "toolkit/provider.h"
#include "widgets/kit_interaction.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>
#include <QCoro/QCoroTask>

class AppButton;
class AsyncDetailBody;

// One library that holds the title: its name, where it is and how many copies are
// free. A holding with a library id opens that library's page.
class BookHoldingRow : public KitInteraction<QAbstractButton>
{
    Q_OBJECT

public:
    explicit BookHoldingRow(const BookHolding& holding, QWidget* parent = nullptr);

    const BookHolding& holding() const { return m_holding; }
    // "Central Library, Lahore · Pakistan, 2 of 3 copies available"
    QString summary() const;

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void placeText();

    BookHolding m_holding;
};

// What the page shows of a loaded title, and the reader's wishlist switch. The switch
// starts from the title's wishlist mark and changes only when the service has
// answered; while its request runs the button is disabled.
class BookDetailBody : public QWidget
{
    Q_OBJECT

public:
    // page is the screen that holds the body: a guest back from signing in reloads it.
    BookDetailBody(ProviderContainer& container, const BookDetail& detail, QWidget* page, QWidget* parent = nullptr);

    bool isWishlisted() const { return m_wishlisted; }
    bool isBusy() const { return m_busy; }
    AppButton* wishlistButton() const { return m_wishlist; }

    QCoro::Task<void> toggleWishlist();

private:
    void showWishlist();

    ProviderContainer& m_container;
    BookDetail m_detail;
    QPointer<QWidget> m_page;
    bool m_wishlisted;
    bool m_busy = false;
    AppButton* m_wishlist;
};

// A title of the network's catalogue: what it is, who holds it, the wishlist switch.
class BookDetailScreen : public QWidget
{
    Q_OBJECT

public:
    BookDetailScreen(ProviderContainer& container, const QString& bookId, QWidget* parent = nullptr);

    const QString& bookId() const { return m_bookId; }
    AsyncDetailBody* body() const { return m_body; }
    // The loaded title's body; none before it loaded.
    BookDetailBody* detailBody() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showValue(const AsyncValue<BookDetail>& value);

    ProviderContainer& m_container;
    QString m_bookId;
    bool m_watching = false;
    Subscription m_detail;
    AsyncDetailBody* m_body;
};
