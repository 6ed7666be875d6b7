#pragma once

#include "theme/app_icons.h"
#include "widgets/decorated_box.h"

#include <QString>
#include <QWidget>
#include <optional>

class IconView;
class PlainIconButton;
class QLineEdit;

struct AppSearchFieldOptions
{
    QString hint = {};
    bool readOnly = false;  // e.g. a box that opens the search page
    std::optional<AppIcon> trailingIcon = std::nullopt;
    bool shadow = false;
};

// The rounded search box of the reader screens. While it holds text (and is not read
// only) it offers a clear button in place of the trailing icon.
class AppSearchField : public DecoratedBox
{
    Q_OBJECT

public:
    explicit AppSearchField(const AppSearchFieldOptions& options, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    QLineEdit* lineEdit() const { return m_input; }
    PlainIconButton* clearButton() const { return m_clear; }
    bool showsClearButton() const;

Q_SIGNALS:
    void textChanged(const QString& text);
    void submitted(const QString& text);
    void cleared();  // after the clear button emptied the field
    void tapped();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void updateEnd();

    AppSearchFieldOptions m_options;
    QLineEdit* m_input;
    PlainIconButton* m_clear;
    IconView* m_trailing = nullptr;
    QWidget* m_endGap;
};
