/*
 * Builds the text fields of a form: an editor inside a drawn box, with a label above and an error
 * or help line below. Typed text goes through the field's formatters first, by a validator in a
 * one-line editor and by the change handler in a multi-line one, and then out through the field's
 * signals. AppTextField::validate() chooses the error to show and hands it to InputBox, which
 * keeps it and colours its border by it. AppForm runs that check over its fields and focuses the
 * first that fails. The editor must exist before its box, and the box before a suffix or an
 * accessible description is set.
 */
#include "widgets/text_fields.h"

#include "l10n/app_localizations.h"
#include "theme/app_fonts.h"
#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "toolkit/uncaught_errors.h"
#include "widgets/app_label.h"
#include "widgets/badges.h"
#include "widgets/bare_layout.h"
#include "widgets/buttons.h"
#include "widgets/field_editors.h"
#include "widgets/focus_ring.h"
#include "widgets/icon_view.h"
#include "widgets/paint_util.h"

#include <QTextBoundaryFinder>
#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <cmath>

namespace {

constexpr qreal textSize = TypeScale::bodyLarge;
constexpr qreal boxPaddingX = 14_w;
constexpr qreal boxPaddingY = 13_h;

TextStyle errorStyle()
{
    return appTextStyle(TypeScale::footnote, {.color = AppColors::error});
}

}  // namespace

// The range is compared by hand because QChar::isDigit() also accepts the digits of other scripts.
// "a1b2" becomes "12", and an Urdu digit is dropped like a letter.
TextInputFormatter InputFormatters::digitsOnly()
{
    return [](const QString& text) {
        QString digits;
        for (const QChar c : text)
            if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                digits.append(c);
        return digits;
    };
}

TextInputFormatter InputFormatters::lengthLimit(int maxLength)
{
    // Counts characters as the reader sees them and cuts only between them: never
    // inside a surrogate pair or a combined character.
    return [maxLength](const QString& text) {
        // The loop below raises the count before comparing it, so a limit of 0 would never match
        // and the whole text would get through.
        if (maxLength <= 0)
            return QString();
        QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
        int count = 0;
        // The finder starts at position 0 and each step lands behind one more character. With a
        // limit of 2, "abc" stops at position 2 and gives "ab". A text with fewer characters runs
        // out of boundaries and is returned whole.
        while (characters.toNextBoundary() != -1) {
            if (++count == maxLength)
                return text.left(characters.position());
        }
        return text;
    };
}

FormattingValidator::FormattingValidator(QList<TextInputFormatter> formatters, QObject* parent)
    : QValidator(parent),
      m_formatters(std::move(formatters))
{ }

// Each formatter works on the result of the one before, so their order matters. Digits first and
// then a limit of 3 turns "a1b2c3" into "123"; the other way round it is cut to "a1b" and leaves
// "1".
QString FormattingValidator::format(const QString& text) const
{
    QString result = text;
    for (const TextInputFormatter& formatter : m_formatters)
        result = formatter(result);
    return result;
}

// The answer is Acceptable for every text, so an edit is never refused: unwanted characters are
// removed from the input in place. It also means that Enter in the line edit is not held back by
// the validator.
QValidator::State FormattingValidator::validate(QString& input, int& position) const
{
    const QString formatted = format(input);
    if (formatted != input) {
        // The new cursor position is the length of the formatted text before the cursor. With
        // digits only, "1a2" and the cursor at 2, the part "1a" becomes "1" and the cursor goes to
        // 1. The upper bound covers formatters that make more of the part than of the whole.
        position = int(qMin(format(input.left(position)).size(), formatted.size()));
        input = formatted;
    }
    return Acceptable;
}

// A transparent, frameless editor in the box's text style. Its text starts at the
// interface's leading edge whatever the script typed, as the labels around it do.
void styleFieldEditor(QWidget* editor, const TextStyle& style, const QColor& placeholderColor)
{
    // The style must be applied first, because the minimum height is measured from the font it
    // sets.
    applyTextStyle(editor, style);
    editor->setMinimumHeight(int(std::ceil(AppFonts::editorLineHeight(editor->font()))));
    // The side is worked out here from the layout direction. AlignAbsolute stops Qt from mirroring
    // it a second time, which would put right-to-left text on the left.
    const Qt::Alignment leading
        = (editor->layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute;
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        line->setAlignment(leading | Qt::AlignVCenter);
    else if (auto* multi = qobject_cast<QPlainTextEdit*>(editor)) {
        QTextOption option = multi->document()->defaultTextOption();
        option.setAlignment(leading);
        // Each paragraph reads in its own direction, as a line edit's text does.
        option.setTextDirection(Qt::LayoutDirectionAuto);
        multi->document()->setDefaultTextOption(option);
    }
    QPalette palette = editor->palette();
    // The editor paints its base behind the text; a transparent one lets the fill drawn by
    // InputBox show through.
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::PlaceholderText, placeholderColor);
    palette.setColor(QPalette::Highlight, AppColors::primary);
    palette.setColor(QPalette::HighlightedText, AppColors::onPrimary);
    editor->setPalette(palette);
    editor->setAutoFillBackground(false);
}

InputDecoration appInputDecoration(const QString& hintText, std::optional<AppIcon> prefixIcon,
                                   const InputDecorationOptions& options)
{
    InputDecoration decoration;
    decoration.hintText = hintText;
    decoration.prefixIcon = prefixIcon;
    decoration.filled = options.filled;
    decoration.prefix = options.prefix;
    decoration.prefixIconColor = options.prefixIconColor.isValid() ? options.prefixIconColor : AppColors::muted;
    decoration.suffix = options.suffix;
    return decoration;
}

// The editor and the end widgets become children of the inner frame when they are added to its
// row. The box itself draws the outline behind that frame, and the error label lies outside it.
InputBox::InputBox(QWidget* editor, const InputDecoration& decoration, QWidget* parent)
    : QWidget(parent),
      m_editor(editor),
      m_frame(new QWidget(this)),
      m_error(new AppLabel(QString(), errorStyle(), this)),
      m_fill(decoration.filled)
{
    auto* column = bareColumn(this, 0);
    column->addWidget(m_frame);

    // The error text sits under the box, level with the text inside it.
    m_error->setObjectName(QStringLiteral("errorText"));
    m_error->setWordWrap(true);
    m_error->setMaxLines(3);
    m_error->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    m_error->setContentsMargins(int(boxPaddingX), int(6_h), int(boxPaddingX), 0);
    m_error->hide();
    column->addWidget(m_error);

    auto* row = new QHBoxLayout(m_frame);
    row->setSpacing(0);
    // A line of Urdu keeps the box as tall as a line of English: the editor keeps the
    // Nastaliq face's whole line, and the box's padding takes what that adds.
    qreal paddingY = boxPaddingY;
    if (qobject_cast<QLineEdit*>(editor)) {
        const qreal englishLine = QFontMetricsF(editor->font()).height();
        paddingY = qMax(0.0, boxPaddingY - (AppFonts::editorLineHeight(editor->font()) - englishLine) / 2);
    }
    // The original padding is kept because makeRoomFor() shrinks the row's margins but still needs
    // the height the box had without end widgets.
    m_paddingY = int(paddingY);
    row->setContentsMargins(0, m_paddingY, 0, m_paddingY);
    QWidget* start = decoration.prefix;
    if (!start && decoration.prefixIcon)
        start = new IconView(*decoration.prefixIcon, 20_r, decoration.prefixIconColor, m_frame);
    if (start) {
        start->setMinimumSize(qMax(start->minimumWidth(), int(44_w)), qMax(start->minimumHeight(), int(20_r)));
        row->addWidget(start, 0, Qt::AlignCenter);
        makeRoomFor(start);
    } else {
        row->addSpacing(int(boxPaddingX));
    }
    row->addWidget(editor, 1);
    // This spacing has to be the last item in the row when setSuffix() is called, since that is
    // the item it removes.
    row->addSpacing(int(boxPaddingX));
    if (decoration.suffix)
        setSuffix(decoration.suffix);

    if (auto* line = qobject_cast<QLineEdit*>(editor))
        line->setPlaceholderText(decoration.hintText);
    else if (auto* multi = qobject_cast<QPlainTextEdit*>(editor))
        multi->setPlaceholderText(decoration.hintText);
    // The border is painted by the box but depends on the editor's focus, so the box has to watch
    // the editor's events to know when to repaint.
    editor->installEventFilter(this);
    setFocusProxy(editor);
    // A click anywhere on the drawn box, its padding and end widgets too, focuses the
    // editor: Qt gives a click's focus only to a widget that takes focus itself.
    m_frame->installEventFilter(this);
}

// Call this at most once. The last item of the row is taken to be the end padding, which holds
// only until the first suffix has replaced it.
void InputBox::setSuffix(QWidget* suffix)
{
    Q_ASSERT_X(!m_suffix, "InputBox::setSuffix", "a box has one suffix");
    auto* row = static_cast<QHBoxLayout*>(m_frame->layout());
    delete row->takeAt(row->count() - 1);  // the suffix takes the place of the end padding
    m_suffix = suffix;
    suffix->setMinimumSize(qMax(suffix->minimumWidth(), int(20_r)), qMax(suffix->minimumHeight(), int(20_r)));
    row->addWidget(suffix, 0, Qt::AlignVCenter);
    makeRoomFor(suffix);
}

void InputBox::makeRoomFor(const QWidget* slot)
{
    // A multi-line editor sets the box's height by its own rows, so its padding is left as it is.
    if (!qobject_cast<QLineEdit*>(m_editor))
        return;
    // The larger of minimum and hint is used for both the editor and the slot, because either one
    // can be what the layout has to respect.
    const int line = qMax(m_editor->minimumHeight(), m_editor->sizeHint().height());
    const int slotHeight = qMax(slot->minimumHeight(), slot->sizeHint().height());
    QLayout* row = m_frame->layout();
    const QMargins margins = row->contentsMargins();
    // What is left of the box's height around the slot, split with the odd pixel below.
    const int room = qMax(0, qMin(line + 2 * m_paddingY, slotHeight + margins.top() + margins.bottom()) - slotHeight);
    // Margins may only get smaller here, so after a start and an end widget the taller one
    // decides. With a line of 20, padding of 13 and a slot of 35, the box should stay at 46: the
    // room is 11, split into 5 above and 6 below. A slot taller than 46 leaves no room and makes
    // the box grow to its height.
    if (slotHeight <= line || room >= margins.top() + margins.bottom())
        return;
    row->setContentsMargins(0, room / 2, 0, room - room / 2);
}

// This asks the layout for its hint instead of reading the geometry, so the answer is already
// usable before the box has been shown.
int InputBox::boxHeight() const
{
    return m_frame->sizeHint().height();
}

void InputBox::setErrorText(const std::optional<QString>& error)
{
    m_error->setText(error.value_or(QString()));
    // The service's messages are English under an Urdu field too.
    m_error->setLayoutDirection(naturalDirection(m_error->text()));
    // Visibility is the record of whether there is an error; errorText() reads it back. An error
    // that is present but empty therefore still counts as one.
    m_error->setVisible(error.has_value());
    // The border colour depends on the error as well, so the box needs a repaint along with the
    // label.
    update();
}

std::optional<QString> InputBox::errorText() const
{
    // isHidden() is true only if the label itself was hidden. isVisible() would be wrong here, as
    // it is also false while the window around the label is not yet shown.
    if (m_error->isHidden())
        return std::nullopt;
    return m_error->text();
}

QRectF InputBox::boxRect() const
{
    return QRectF(m_frame->geometry());
}

QColor InputBox::borderColor() const
{
    // An error wins over focus for the colour. The thicker line and the focus ring still show that
    // a field in error has the keyboard.
    if (errorText())
        return AppColors::error;
    return m_editor->hasFocus() ? AppColors::primary : AppColors::outline;
}

qreal InputBox::borderWidth() const
{
    return m_editor->hasFocus() ? 1.4 : 1.0;
}

void InputBox::paintEvent(QPaintEvent*)
{
    // The frame draws nothing of its own. Qt paints a parent before its children, so this fill and
    // outline end up behind the editor and the end widgets.
    runGuarded("InputBox::paintEvent", [&] {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal width = borderWidth();
        const qreal radius = 10_r;
        painter.setPen(QPen(borderColor(), width));
        painter.setBrush(m_fill);
        painter.drawPath(roundedBox(insideStroke(boxRect(), width), radius));
        if (m_editor->hasFocus())
            FocusRing::paint(painter, {boxRect(), radius});
    });
}

bool InputBox::eventFilter(QObject* watched, QEvent* event)
{
    return runGuarded(
        "InputBox::eventFilter",
        [&] {
            if (watched == m_editor && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
                update();
            if (watched == m_frame && event->type() == QEvent::MouseButtonPress && m_editor->isEnabled())
                m_editor->setFocus(Qt::MouseFocusReason);
            // The events are only observed: the base filter lets them through, so the editor still
            // handles its own focus change and the frame its click.
            return QWidget::eventFilter(watched, event);
        },
        false);
}

AppTextField::AppTextField(const AppTextFieldOptions& options, QWidget* parent) : QWidget(parent), m_options(options)
{
    // The fixed height keeps a tall form from stretching the field; it grows only when its own
    // hint does, for example when an error appears.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* column = bareColumn(this, 0);

    if (!options.label.isEmpty()) {
        auto* labelRow = new QHBoxLayout;
        labelRow->setSpacing(int(6_w));
        auto* label = new AppLabel(
            options.label, appTextStyle(TypeScale::label, {.color = AppColors::ink, .fontWeight = QFont::DemiBold}),
            this);
        label->setObjectName(QStringLiteral("label"));
        label->setWordWrap(true);
        if (options.required)
            label->setTrailingText(QStringLiteral(" *"), AppColors::error);
        // Alone on its line the label takes the whole width, so it wraps only when the
        // field is too narrow, never because its measure drifted by a pixel since layout.
        labelRow->addWidget(label, options.badge.isEmpty() ? 1 : 0);
        if (!options.badge.isEmpty()) {
            auto* badge = new PillBadge(options.badge, options.badgeOutlined ? PillTone::Outline : PillTone::Sage,
                                        {.icon = options.badgeIcon, .compact = true}, this);
            badge->setObjectName(QStringLiteral("badge"));
            labelRow->addWidget(badge, 0, Qt::AlignVCenter);
            labelRow->addStretch(1);
        }
        column->addLayout(labelRow);
        column->addSpacing(int(6_h));
    }

    QWidget* editor = buildEditor();
    InputDecoration decoration = appInputDecoration(
        options.hint, options.prefixIcon, {.prefix = options.prefix, .prefixIconColor = options.prefixIconColor});
    // Only a field that can neither be typed in nor tapped gets the muted fill. A picker is
    // read-only too, but has to look active.
    if (isDisplayOnly())
        decoration.filled = AppColors::displayFill;
    m_box = new InputBox(editor, decoration, this);
    m_box->setObjectName(QStringLiteral("box"));
    column->addWidget(m_box);
    // The suffix goes through setSuffix() and not through the decoration, so that it gets the same
    // end spacing as one added later. The box must already exist for that.
    if (options.suffix)
        setSuffix(options.suffix);

    if (!options.helper.isEmpty()) {
        column->addSpacing(int(6_h));
        auto* helperRow = new QHBoxLayout;
        helperRow->setSpacing(int(6_w));
        auto* icon = new IconView(AppIcon::InfoOutline, 13_r, AppColors::muted, this);
        auto* helper = new AppLabel(
            options.helper, appTextStyle(TypeScale::footnote, {.color = AppColors::muted, .height = 1.3}), this);
        helper->setObjectName(QStringLiteral("helper"));
        helper->setWordWrap(true);
        helper->setAlignment(Qt::AlignLeading | Qt::AlignTop);
        icon->centreOnFirstLineOf(helper);
        helperRow->addWidget(icon);
        helperRow->addWidget(helper, 1);
        column->addLayout(helperRow);
    }
    // Focus given to the field lands in the editor. AppForm::validate() relies on this when it
    // focuses a whole field.
    setFocusProxy(editor);
    describe();
}

// Creates exactly one of the two editors; the other pointer stays null, and the accessors test
// that to know which kind the field has.
QWidget* AppTextField::buildEditor()
{
    const QColor textColor = isDisplayOnly() ? AppColors::muted : AppColors::bodyText;
    // Hiding text needs a line edit's echo mode, which a plain text edit does not have. An
    // obscured field is therefore one line even if maxLines is larger.
    const bool multiLine = m_options.maxLines > 1 && !m_options.obscureText;
    QWidget* editor = nullptr;
    if (multiLine) {
        m_multi = new FieldTextEdit(this);
        m_multi->setFrameShape(QFrame::NoFrame);
        m_multi->setReadOnly(m_options.readOnly);
        m_multi->setTabChangesFocus(true);  // Tab must keep moving through the form
        m_multi->document()->setDocumentMargin(0);
        m_multi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        m_multi->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        styleFieldEditor(m_multi, appTextStyle(textSize, {.color = textColor}), AppColors::hint);
        // The height is measured after styling, since the style sets the font. It is fixed at
        // maxLines rows, and longer text scrolls.
        m_multi->setFixedHeight(int(std::ceil(AppFonts::editorLineHeight(m_multi->font()) * m_options.maxLines)));
        connect(m_multi, &QPlainTextEdit::textChanged, this, guarded("AppTextField multi-line text", [this] {
                    if (!m_options.inputFormatters.isEmpty()) {
                        const QString text = m_multi->toPlainText();
                        // A plain text edit takes no validator, so the formatters run here after
                        // each change.
                        const QString formatted = FormattingValidator(m_options.inputFormatters, nullptr).format(text);
                        if (formatted != text) {
                            // Setting the text raises textChanged again, and that nested call
                            // emits the signal once the text no longer changes; returning here
                            // avoids a second emission. Formatters must therefore leave their own
                            // output alone, or this would never settle. The cursor is moved
                            // because setPlainText() puts it at the start.
                            m_multi->setPlainText(formatted);
                            m_multi->moveCursor(QTextCursor::End);
                            return;
                        }
                    }
                    Q_EMIT textChanged(m_multi->toPlainText());
                }));
        editor = m_multi;
    } else {
        m_line = new FieldLineEdit(this);
        m_line->setFrame(false);
        m_line->setReadOnly(m_options.readOnly);
        m_line->setEchoMode(m_options.obscureText ? QLineEdit::Password : QLineEdit::Normal);
        if (!m_options.inputFormatters.isEmpty())
            m_line->setValidator(new FormattingValidator(m_options.inputFormatters, m_line));
        styleFieldEditor(m_line, appTextStyle(textSize, {.color = textColor}), AppColors::hint);
        // textEdited is raised by the user's edits but not by setText(), so filling a one-line
        // field from code does not emit textChanged.
        connect(m_line, &QLineEdit::textEdited, this, &AppTextField::textChanged);
        connect(m_line, &QLineEdit::returnPressed, this, guarded("AppTextField submit", [this] {
                    // The text is submitted before the focus moves, so a receiver still finds this
                    // field focused.
                    Q_EMIT submitted(m_line->text());
                    if (m_options.textInputAction == TextInputAction::Next) {
                        focusNextChild();
                        // Past the field's own controls (a password's eye toggle) to the next field.
                        if (QWidget* now = QApplication::focusWidget(); now && isAncestorOf(now) && now != m_line)
                            focusNextChild();
                    }
                }));
        editor = m_line;
    }
    editor->setObjectName(QStringLiteral("input"));
    applyKeyboard(editor);
    if (m_options.picker) {
        editor->setCursor(Qt::PointingHandCursor);
        // InputBox later installs its own filter on the same editor. Qt runs the newest first, and
        // that one lets events pass, so both see a tap.
        editor->installEventFilter(this);
    }
    return editor;
}

// Desktop keyboards need no layout hints; the hints still tell input methods and
// assistive tools what the field holds.
void AppTextField::applyKeyboard(QWidget* editor) const
{
    Qt::InputMethodHints hints = Qt::ImhNone;
    switch (m_options.keyboardType) {
    case KeyboardType::EmailAddress:
        hints |= Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase;
        break;
    case KeyboardType::Phone:
        hints |= Qt::ImhDialableCharactersOnly;
        break;
    case KeyboardType::Number:
        hints |= Qt::ImhFormattedNumbersOnly;
        break;
    case KeyboardType::Url:
        hints |= Qt::ImhUrlCharactersOnly | Qt::ImhNoAutoUppercase;
        break;
    case KeyboardType::Multiline:
        hints |= Qt::ImhMultiLine;
        break;
    case KeyboardType::VisiblePassword:
        hints |= Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase;
        break;
    case KeyboardType::Text:
        break;
    }
    if (m_options.textCapitalization == TextCapitalization::Characters)
        hints |= Qt::ImhPreferUppercase;
    // These hints are added whatever keyboard type was asked for, so that input methods do not
    // suggest or remember hidden text.
    if (m_options.obscureText)
        hints |= Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText;
    editor->setInputMethodHints(hints);
}

bool AppTextField::isDisplayOnly() const
{
    return m_options.readOnly && !m_options.picker;
}

QString AppTextField::text() const
{
    return m_line ? m_line->text() : m_multi->toPlainText();
}

void AppTextField::setText(const QString& text)
{
    if (m_line)
        m_line->setText(text);
    else
        m_multi->setPlainText(text);
}

QWidget* AppTextField::editor() const
{
    return m_line ? static_cast<QWidget*>(m_line) : m_multi;
}

int AppTextField::boxHeight() const
{
    return m_box->boxHeight();
}

// Only stores the error. Nothing changes on screen until validate() runs.
void AppTextField::setServerError(const std::optional<QString>& error)
{
    m_serverError = error;
}

bool AppTextField::validate()
{
    std::optional<QString> error;
    // A stored service error takes precedence and the validator is not asked. It stays until it is
    // replaced or cleared, so the field keeps failing even after its text is corrected; clear it
    // before checking a new attempt. An empty one is treated as none.
    if (m_serverError && !m_serverError->isEmpty())
        error = m_serverError;
    else if (m_options.validator)
        error = m_options.validator(text());
    m_box->setErrorText(error);
    // The accessible description is taken from the box's error, so it is renewed after the box has
    // been updated, also when the error goes away.
    describe();
    return !error.has_value();
}

std::optional<QString> AppTextField::errorText() const
{
    return m_box->errorText();
}

void AppTextField::setObscureText(bool obscure)
{
    // A multi-line editor cannot hide its text, so the call has no effect there and isObscured()
    // stays false.
    if (m_line)
        m_line->setEchoMode(obscure ? QLineEdit::Password : QLineEdit::Normal);
}

bool AppTextField::isObscured() const
{
    return m_line && m_line->echoMode() == QLineEdit::Password;
}

void AppTextField::setSuffix(QWidget* suffix)
{
    // The suffix is padded by 12 at its end: a spacing, which the row mirrors under
    // right-to-left as it does the suffix (a layout's margins stay where they are set).
    auto* padded = new QWidget(m_box);
    auto* row = bareRow(padded, 0);
    row->addWidget(suffix);
    row->addSpacing(int(12_w));
    m_box->setSuffix(padded);
}

// Assistive technology reads the field by its label (or hint), and the error or
// helper as its description.
void AppTextField::describe()
{
    QWidget* input = editor();
    input->setAccessibleName(m_options.label.isEmpty() ? m_options.hint : m_options.label);
    input->setAccessibleDescription(errorText().value_or(m_options.helper));
}

bool AppTextField::eventFilter(QObject* watched, QEvent* event)
{
    return runGuarded(
        "AppTextField::eventFilter",
        [&] {
            if (watched == editor() && m_options.picker && isEnabled()) {
                if (event->type() == QEvent::MouseButtonRelease || isActivationKey(event)) {
                    Q_EMIT tapped();
                    // The activation key is swallowed so that the editor does not also handle it,
                    // for example as Enter submitting the field. The mouse release goes on, so the
                    // editor can finish the press it has already seen.
                    return isActivationKey(event);
                }
            }
            return QWidget::eventFilter(watched, event);
        },
        false);
}

// The toggle is a child of the field itself, while an empty slot holds its place in the row. The
// slot has no parent until the row takes it in.
PasswordField::PasswordField(const PasswordFieldOptions& options, QWidget* parent)
    : AppTextField(
        {
            .label = options.label,
            .hint = options.hint,
            .helper = options.helper,
            .validator = options.validator,
            .keyboardType = KeyboardType::VisiblePassword,
            .textInputAction = options.textInputAction,
            .autofillHints = {options.isNewPassword ? QStringLiteral("newPassword") : QStringLiteral("password")},
            .required = options.required,
            .obscureText = true,
        },
        parent),
      m_toggle(new PlainIconButton(AppIcon::Visibility, QString(),
                                   {.iconSize = 20_r, .color = AppColors::muted, .boxSize = 2 * 20_r}, this)),
      m_toggleSlot(new QWidget)
{
    m_toggle->setObjectName(QStringLiteral("passwordToggle"));
    // The eye with its padding takes its place in the row; the round target around it
    // is larger and lies over the box, so the box is no taller for it.
    m_toggleSlot->setObjectName(QStringLiteral("passwordToggleSlot"));
    m_toggleSlot->setFixedSize(int(20_r + 2 * 4_r), int(20_r + 2 * 4_r));
    auto* suffix = new QWidget(this);
    auto* row = bareRow(suffix, int(6_w));
    row->addWidget(m_toggleSlot);
    row->addWidget(new IconView(AppIcon::Lock, 20_r, AppColors::primary, suffix));
    setSuffix(suffix);
    // A widget gets no move event when one of its ancestors moves. The filter therefore goes on
    // the slot and on each parent up to this field, which works only after setSuffix() has put the
    // slot into the box.
    for (QWidget* link = m_toggleSlot; link && link != this; link = link->parentWidget())
        link->installEventFilter(this);
    // The toggle and the box are siblings that overlap, so the toggle has to be on top to receive
    // clicks.
    m_toggle->raise();
    connect(m_toggle, &QAbstractButton::clicked, this,
            guarded("PasswordField toggle", [this] { setObscured(!isObscured()); }));
    // The editor already hides its text; this call gives the toggle its matching icon and tooltip.
    setObscured(true);
}

bool PasswordField::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // The geometry is already the new one when these events arrive, so the toggle can be placed at
    // once. The event then continues to the base class.
    if (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show)
        placeToggle();
    return AppTextField::eventFilter(watched, event);
}

void PasswordField::placeToggle()
{
    // Half the difference in size is how far the toggle reaches beyond the slot on each side. A
    // toggle of 40 over a slot of 28 reaches out by 6, so for a slot at (300, 10) it moves to
    // (294, 4) and both centres lie at (314, 24).
    const QSize overhang = (m_toggle->size() - m_toggleSlot->size()) / 2;
    m_toggle->move(m_toggleSlot->mapTo(this, QPoint(0, 0)) - QPoint(overhang.width(), overhang.height()));
}

void PasswordField::setObscured(bool obscured)
{
    setObscureText(obscured);
    // Icon and tooltip name what a click will do, not the present state: hidden text offers to
    // show the password.
    m_toggle->setAppIcon(obscured ? AppIcon::Visibility : AppIcon::VisibilityOff);
    m_toggle->setTooltip(obscured ? tr2(QStringLiteral("Show password"), QStringLiteral("پاس ورڈ دکھائیں"))
                                  : tr2(QStringLiteral("Hide password"), QStringLiteral("پاس ورڈ چھپائیں")));
}

// The form does not own its fields. It holds guarded pointers, and a destroyed field is skipped.
// The order of adding decides which field counts as first.
void AppForm::add(AppTextField* field)
{
    m_fields.append(field);
}

bool AppForm::validate()
{
    AppTextField* firstInvalid = nullptr;
    // validate() stands before the test of firstInvalid on purpose: the other way round, fields
    // after the first failure would not be checked and would show no error. A form without fields
    // is valid.
    for (const QPointer<AppTextField>& field : std::as_const(m_fields))
        if (field && !field->validate() && !firstInvalid)
            firstInvalid = field;
    if (firstInvalid)
        firstInvalid->setFocus(Qt::OtherFocusReason);
    return !firstInvalid;
}

// Errors already on screen stay there until the next validate(), because only the stored ones are
// dropped.
void AppForm::clearServerErrors()
{
    for (const QPointer<AppTextField>& field : std::as_const(m_fields))
        if (field)
            field->setServerError(std::nullopt);
}
