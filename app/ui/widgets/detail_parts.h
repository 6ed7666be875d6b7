#pragma once

// The pieces of the detail pages (a library, a book, an event, a listing, a copy, a
// membership request): a titled card, a label and value row, and the body of a page
// that loads one record.
#include "network/data_exception.h"
#include "theme/app_icons.h"
#include "toolkit/async_value.h"
#include "widgets/decorated_box.h"
#include "widgets/message_state_view.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <exception>
#include <functional>
#include <optional>

class AppLabel;
class PillBadge;
class QStackedLayout;

// A white card across the available width: the title (and a badge at the end of
// its line), then the content below.
class DetailSection : public DecoratedBox
{
    Q_OBJECT

public:
    // Takes content and badge over.
    DetailSection(const QString& title, QWidget* content, PillBadge* badge = nullptr, QWidget* parent = nullptr);

    QString title() const;

private:
    AppLabel* m_title;
};

// A label and its value on one row, the labels of consecutive rows in one column.
// Without a value (none or empty) it shows nothing and takes no room; a value of
// blanks still shows. With onTap the value is teal and the row can be clicked or
// focused and activated with Enter or Space.
class DetailRow : public QWidget
{
    Q_OBJECT

public:
    DetailRow(const QString& label, const std::optional<QString>& value, std::function<void()> onTap = {},
              QWidget* parent = nullptr);

    bool isTappable() const { return bool(m_onTap); }
    QString value() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool event(QEvent* event) override;

private:
    std::function<void()> m_onTap;
    AppLabel* m_value = nullptr;
    bool m_pressed = false;
};

struct AsyncDetailBodyOptions
{
    AppIcon icon = AppIcon::ErrorOutline;  // of the not-found and error states
    QString errorTitle = {};
    QString notFoundTitle = {};
    std::function<void()> onRetry = {};
};

// The body of a page that loads one record, by the state of its value: a spinner
// while the first load runs, the page's content once the record is in, a not-found
// state when the service answered 404, and an error state with "Try again"
// otherwise. While the value is refreshed it keeps what it shows; when it loads again
// because something it depends on changed, it shows the spinner.
class AsyncDetailBody : public QWidget
{
    Q_OBJECT

public:
    enum class Shows
    {
        Nothing,
        Loading,
        Content,
        NotFound,
        Error
    };

    explicit AsyncDetailBody(const AsyncDetailBodyOptions& options, QWidget* parent = nullptr);

    // builder makes the content for a record; the body takes it over.
    template <class T, class Builder>
    void setValue(const AsyncValue<T>& value, Builder&& builder)
    {
        if (value.isRefreshing() && m_shows != Shows::Nothing && m_shows != Shows::Loading)
            return;
        if (value.hasError() && (!value.isLoading() || value.isRefreshing()))
            showFailure(value.template errorAs<DataException>());
        else if (value.hasValue() && (!value.isLoading() || value.isRefreshing()))
            showContent(builder(*value.value()));
        else
            showLoading();
    }

    Shows shows() const { return m_shows; }
    QWidget* content() const { return m_content; }
    MessageStateView* stateView() const { return m_state; }

private:
    void showLoading();
    void showContent(QWidget* content);
    void showFailure(const std::optional<DataException>& failure);
    void replace(QWidget* next);

    AsyncDetailBodyOptions m_options;
    QStackedLayout* m_stack;
    QWidget* m_spinner;
    QPointer<QWidget> m_content;
    QPointer<MessageStateView> m_state;
    Shows m_shows = Shows::Nothing;
};
