#pragma once

#include "theme/app_icons.h"
#include "widgets/decorated_box.h"

#include <QString>
#include <optional>

class AppLabel;

struct InfoNoteOptions
{
    std::optional<AppIcon> icon = std::nullopt;
    bool centered = false;
    bool outlined = false;
};

// A short note on pale sage (or outlined), the full width available.
class InfoNote : public DecoratedBox
{
    Q_OBJECT

public:
    explicit InfoNote(const QString& text, QWidget* parent = nullptr);
    InfoNote(const QString& text, const InfoNoteOptions& options, QWidget* parent = nullptr);

    QString text() const;

private:
    AppLabel* m_label;
};

// The white card around the sign-in and registration forms.
class FormCard : public DecoratedBox
{
    Q_OBJECT

public:
    // Takes the form over.
    explicit FormCard(QWidget* form, QWidget* parent = nullptr);
};

// The form-level error: a title and an explanation on pale red. Assistive technology
// announces it when it appears or changes.
class FormErrorBanner : public DecoratedBox
{
    Q_OBJECT

public:
    FormErrorBanner(const QString& title, const QString& message, QWidget* parent = nullptr);

    void setError(const QString& title, const QString& message);
    QString title() const;
    QString message() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void announce();

    AppLabel* m_title;
    AppLabel* m_message;
};
