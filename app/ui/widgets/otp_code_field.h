#pragma once

#include <QColor>
#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

class AppLabel;
class QLineEdit;
class QVariantAnimation;

struct OtpCodeFieldOptions
{
    int length = 6;
    QString hint = {};  // read by assistive technology
    bool autofocus = false;  // take focus as soon as the field is shown
};

// The entry of an e-mailed code: a row of boxes over one invisible input that takes
// typing, pasting and Backspace. Only digits get in, at most length of them; the boxes
// show the input's text from the first box on, left to right in Urdu too.
class OtpCodeField : public QWidget
{
    Q_OBJECT

public:
    explicit OtpCodeField(const OtpCodeFieldOptions& options, QWidget* parent = nullptr);
    ~OtpCodeField() override;

    QString text() const;
    void setText(const QString& text);
    int length() const { return m_options.length; }

    void setErrorText(const std::optional<QString>& error);
    std::optional<QString> errorText() const { return m_error; }

    QLineEdit* input() const { return m_input; }

    struct BoxLook
    {
        QColor border;
        qreal borderWidth = 1.2;
    };
    // The box that takes the next digit (the last one when all are filled), or -1
    // while the field has no focus.
    int activeBox() const;
    // The look box i settles to in the present state.
    BoxLook boxLook(int index) const;
    QRectF boxRect(int index) const;

    QSize sizeHint() const override;

Q_SIGNALS:
    void changed(const QString& text);  // every change of the text
    void completed(const QString& text);  // after changed(), when all boxes are filled

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onEdited();
    void restyle();
    std::vector<BoxLook> targetLooks() const;
    std::vector<BoxLook> shownLooks() const;

    OtpCodeFieldOptions m_options;
    QLineEdit* m_input;
    AppLabel* m_errorLabel;
    std::optional<QString> m_error;
    QString m_lastText;
    bool m_focusTaken = false;

    // Box looks change over 120 ms, from what was shown to the new state.
    QVariantAnimation* m_transition;
    std::vector<BoxLook> m_fromLooks;
    std::vector<BoxLook> m_toLooks;
};
