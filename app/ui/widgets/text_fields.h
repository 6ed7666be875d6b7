#pragma once

#include "theme/app_colors.h"
#include "theme/app_icons.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QValidator>
#include <QWidget>
#include <functional>
#include <optional>

class AppLabel;
struct TextStyle;
class PlainIconButton;
class QLineEdit;
class QPlainTextEdit;

enum class KeyboardType
{
    Text,
    EmailAddress,
    Phone,
    Number,
    Url,
    Multiline,
    VisiblePassword,
};

enum class TextInputAction
{
    None,
    Next,  // Enter moves on to the next control
    Done,
    Send,
    Search,
};

enum class TextCapitalization
{
    None,
    Words,
    Sentences,
    Characters,
};

// Rewrites the text of a field as it is typed or pasted.
using TextInputFormatter = std::function<QString(const QString&)>;

struct InputFormatters
{
    static TextInputFormatter digitsOnly();  // drops everything but 0-9
    // At most maxLength characters, cut on whole characters.
    static TextInputFormatter lengthLimit(int maxLength);
};

// Runs formatters on every change of a line edit, typed or pasted, keeping the cursor
// after the same kept characters.
class FormattingValidator : public QValidator
{
    Q_OBJECT

public:
    FormattingValidator(QList<TextInputFormatter> formatters, QObject* parent);

    QString format(const QString& text) const;
    State validate(QString& input, int& position) const override;

private:
    QList<TextInputFormatter> m_formatters;
};

// The error a field shows under itself for a text, or none.
using FieldValidator = std::function<std::optional<QString>(const QString&)>;

// The look of a field's box. prefix and suffix are widgets the box takes over.
struct InputDecoration
{
    QString hintText;
    std::optional<AppIcon> prefixIcon = std::nullopt;
    QColor filled = AppColors::surface;
    QWidget* prefix = nullptr;  // used instead of prefixIcon
    QColor prefixIconColor = AppColors::muted;
    QWidget* suffix = nullptr;
};

struct InputDecorationOptions
{
    QColor filled = AppColors::surface;
    QWidget* prefix = nullptr;
    QColor prefixIconColor = {};  // invalid: muted
    QWidget* suffix = nullptr;
};

// Makes a stock editor (QLineEdit, QPlainTextEdit) a transparent, frameless input of
// the kit in a text style, tall enough for Urdu glyphs. The kit makes its editors as
// FieldLineEdit and FieldTextEdit, which draw the text cursor in the theme's colour.
void styleFieldEditor(QWidget* editor, const TextStyle& style, const QColor& placeholderColor);

InputDecoration appInputDecoration(const QString& hintText, std::optional<AppIcon> prefixIcon = std::nullopt,
                                   const InputDecorationOptions& options = {});

// The outlined box of a field around an editor, with its start and end slots, and the
// error text under it (at most three lines). The border follows the editor's focus
// and the error.
class InputBox : public QWidget
{
    Q_OBJECT

public:
    InputBox(QWidget* editor, const InputDecoration& decoration, QWidget* parent = nullptr);

    void setErrorText(const std::optional<QString>& error);
    std::optional<QString> errorText() const;
    // Puts a widget at the end of the box, taking it over; a box has at most one.
    void setSuffix(QWidget* suffix);
    QWidget* editor() const { return m_editor; }
    QRectF boxRect() const;
    // The outlined box's height as laid out: the same with or without a start or end
    // widget, so a row of fields and buttons can share it.
    int boxHeight() const;

    // Border colour and width for the present state.
    QColor borderColor() const;
    qreal borderWidth() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A start or end widget taller than the editor's line reaches into the padding.
    void makeRoomFor(const QWidget* slot);

    QWidget* m_editor;
    QWidget* m_frame;
    QWidget* m_suffix = nullptr;
    AppLabel* m_error;
    QColor m_fill;
    int m_paddingY = 0;
};

struct AppTextFieldOptions
{
    QString label = {};  // shown above; none draws no label line
    QString badge = {};  // a small badge after the label
    std::optional<AppIcon> badgeIcon = std::nullopt;
    bool badgeOutlined = false;
    QString hint = {};
    QString helper = {};  // a help line under the field
    FieldValidator validator = {};
    bool readOnly = false;
    bool picker = false;  // a tap (or Enter/Space) emits tapped(): country, city pickers
    KeyboardType keyboardType = KeyboardType::Text;
    TextInputAction textInputAction = TextInputAction::None;
    TextCapitalization textCapitalization = TextCapitalization::None;
    QList<TextInputFormatter> inputFormatters = {};
    int maxLines = 1;
    std::optional<AppIcon> prefixIcon = std::nullopt;
    QWidget* prefix = nullptr;  // e.g. the dial-code picker of a phone field
    QWidget* suffix = nullptr;
    QColor prefixIconColor = {};  // invalid: muted
    QStringList autofillHints = {};
    bool required = false;  // a red " *" after the label
    bool obscureText = false;
};

// The labelled text field of every form. The screen keeps it and reads text(). Errors
// show under the box: validate() shows the service's error for the field when the last
// submission brought one (setServerError), else the validator's.
class AppTextField : public QWidget
{
    Q_OBJECT

public:
    explicit AppTextField(const AppTextFieldOptions& options, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);

    // The editing widget: a QLineEdit, or a QPlainTextEdit when maxLines > 1.
    QWidget* editor() const;
    // The height of the outlined box (without the label and the error under it): what
    // a button beside the field takes.
    int boxHeight() const;
    QLineEdit* lineEdit() const { return m_line; }

    void setServerError(const std::optional<QString>& error);
    std::optional<QString> serverError() const { return m_serverError; }

    // Checks the field and shows the result; true when it has no error.
    bool validate();
    std::optional<QString> errorText() const;

    void setObscureText(bool obscure);
    bool isObscured() const;
    // Puts a widget at the end of the box (taking it over), padded by 12 at its end.
    void setSuffix(QWidget* suffix);
    bool isDisplayOnly() const;

Q_SIGNALS:
    void textChanged(const QString& text);  // every change made by the user
    void submitted(const QString& text);  // Enter in a one-line field
    void tapped();  // a picker field was activated

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildEditor();
    void applyKeyboard(QWidget* editor) const;
    void describe();

    AppTextFieldOptions m_options;
    QLineEdit* m_line = nullptr;
    QPlainTextEdit* m_multi = nullptr;
    InputBox* m_box = nullptr;
    std::optional<QString> m_serverError;
};

struct PasswordFieldOptions
{
    QString label = {};
    QString hint = {};
    QString helper = {};
    FieldValidator validator = {};
    TextInputAction textInputAction = TextInputAction::None;
    bool required = false;
    bool isNewPassword = false;  // a new password rather than the current one
};

// A password field with a show/hide toggle; it starts hidden.
class PasswordField : public AppTextField
{
    Q_OBJECT

public:
    explicit PasswordField(const PasswordFieldOptions& options, QWidget* parent = nullptr);

    PlainIconButton* toggle() const { return m_toggle; }
    void setObscured(bool obscured);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Centres the toggle's round target on the eye's place in the row.
    void placeToggle();

    PlainIconButton* m_toggle;
    QWidget* m_toggleSlot;
};

// The fields of one form: validates them together and moves focus to the first one
// in error.
class AppForm
{
public:
    void add(AppTextField* field);
    bool validate();
    void clearServerErrors();

private:
    QList<QPointer<AppTextField>> m_fields;
};
