#pragma once

#include "models/discovery_route_args.h"
#include "toolkit/provider.h"
#include "widgets/selectable_button.h"
#include "widgets/screen_task.h"
#include "widgets/text_fields.h"

#include <QAbstractButton>
#include <QList>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <optional>

class AppButton;
class AppChoiceChip;
class AppLabel;
class QStackedLayout;

// The word of a star rating from 1 to 5 ("Poor" … "Excellent"); "" for any other.
QString ratingWord(int rating);
// The label of a feedback category; "Suggestion" for any value it does not know.
QString feedbackCategoryLabel(const QString& category);

// One star of the rating: filled gold while it is within the rating, an outline
// otherwise. Selected (for assistive technology too) when it is the rating.
class RatingStar : public SelectableButton
{
    Q_OBJECT

public:
    RatingStar(int value, QWidget* parent = nullptr);

    void setFilled(bool filled);
    bool isFilled() const { return m_filled; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_filled = false;
};

// Five stars in a white box, and the word of the rating at the end of the row.
// Tapping star n asks for rating n, or for none when the rating already is n; the
// screen sets the rating.
class FeedbackStars : public QWidget
{
    Q_OBJECT

public:
    explicit FeedbackStars(QWidget* parent = nullptr);

    void setRating(std::optional<int> rating);
    std::optional<int> rating() const { return m_rating; }
    RatingStar* star(int value) const { return m_stars.value(value - 1); }
    QString word() const;

Q_SIGNALS:
    void ratingRequested(std::optional<int> rating);

private:
    std::optional<int> m_rating;
    QList<RatingStar*> m_stars;
    AppLabel* m_word;
};

// Feedback about the program, or about one library: a rating, a topic, the message
// and, for a visitor, a name and an address for a reply. A thank-you view takes the
// form's place once the service accepted it.
class FeedbackScreen : public QWidget
{
    Q_OBJECT

public:
    static constexpr QLatin1StringView categories[] = {QLatin1StringView("suggestion"), QLatin1StringView("problem"),
                                                       QLatin1StringView("praise"), QLatin1StringView("other")};

    FeedbackScreen(ProviderContainer& container, const FeedbackArgs& args, QWidget* parent = nullptr);

    QCoro::Task<void> send();

    bool isSending() const { return m_sending; }
    bool isSent() const { return m_sent; }
    QString category() const { return m_category; }
    FeedbackStars* stars() const { return m_stars; }
    AppChoiceChip* categoryChip(const QString& category) const;
    AppTextField* messageField() const { return m_message; }
    AppTextField* nameField() const { return m_name; }
    AppTextField* emailField() const { return m_email; }
    // The visitor's reply fields with their label and note.
    QWidget* replySection() const { return m_reply; }
    AppButton* sendButton() const { return m_send; }
    QWidget* thanks() const { return m_thanks; }
    AppLabel* thanksText() const { return m_thanksText; }

private:
    bool aboutLibrary() const { return m_args.libraryId.has_value(); }
    QString libraryName() const { return m_args.libraryName.value_or(QString()); }
    QWidget* buildForm();
    QWidget* buildThanks();
    void setCategory(const QString& category);
    void showReplyFields();
    void setSending(bool sending);
    void showSent();

    ProviderContainer& m_container;
    FeedbackArgs m_args;
    QString m_category = QStringLiteral("suggestion");
    bool m_sending = false;
    bool m_sent = false;
    Subscription m_user;
    QStackedLayout* m_views = nullptr;
    FeedbackStars* m_stars = nullptr;
    QList<AppChoiceChip*> m_chips;
    AppTextField* m_message = nullptr;
    QWidget* m_reply = nullptr;
    AppTextField* m_name = nullptr;
    AppTextField* m_email = nullptr;
    AppButton* m_send = nullptr;
    QWidget* m_thanks = nullptr;
    AppLabel* m_thanksText = nullptr;
    ScreenTask m_request;
};
