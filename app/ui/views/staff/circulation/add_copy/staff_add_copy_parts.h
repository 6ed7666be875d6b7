#pragma once

// The pieces of the add-copy page: the catalogue match, the cover photo card, the
// count stepper and the counted texts.
#include "models/staff/staff_isbn_lookup.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class AppButton;
class AppLabel;
class ImageLoader;
class PlainIconButton;

// "None of this book in your libraries yet. …", "1 of this book …", "N of this book …".
QString staffCatalogueCountText(qint64 copies);
// "Add 1 book" / "Add N books".
QString staffAddBooksLabel(int copies);
// "1 book added" / "N books added".
QString staffBooksAddedText(qsizetype copies);

// The title the ISBN found in the shared catalogue: its jacket, name and authors, how
// many copies the staff member's libraries hold, and "Not this book? Enter the
// details", which runs onNotThis.
class StaffCatalogMatch : public QWidget
{
    Q_OBJECT

public:
    StaffCatalogMatch(std::shared_ptr<ImageLoader> loader, const StaffCatalogueTitle& title,
                      std::function<void()> onNotThis, QWidget* parent = nullptr);

    AppLabel* countLabel() const { return m_count; }
    AppButton* notThisButton() const { return m_notThis; }

private:
    AppLabel* m_count;
    AppButton* m_notThis;
};

// A photo from a local file, scaled to fill its box and clipped to rounded corners;
// a drawn jacket of the title when the file cannot be read.
class StaffLocalPhoto : public QWidget
{
    Q_OBJECT

public:
    StaffLocalPhoto(const QString& path, const QString& title, qreal width, qreal height, qreal radius,
                    QWidget* parent = nullptr);

    bool showsPhoto() const { return !m_photo.isNull(); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_photo;
    QString m_title;
    qreal m_radius;
};

struct StaffCoverPickerOptions
{
    std::optional<QString> ownPhoto = std::nullopt;  // a local file chosen by the user
    std::optional<QString> onlineCover = std::nullopt;
    QString title = {};  // drawn on the stand-in jacket
    std::optional<QString> error = std::nullopt;
    std::function<void()> onPick = {};
    std::function<void()> onRemove = {};
};

// The cover of the new book: the own photo, else the online cover or a jacket, a note
// on where the cover comes from, an error line, and the buttons to add, change or
// remove the photo.
class StaffCoverPicker : public QWidget
{
    Q_OBJECT

public:
    StaffCoverPicker(std::shared_ptr<ImageLoader> loader, const StaffCoverPickerOptions& options,
                     QWidget* parent = nullptr);

    AppLabel* noteLabel() const { return m_note; }
    AppLabel* errorLabel() const { return m_error; }  // null without an error
    AppButton* pickButton() const { return m_pick; }
    AppButton* removeButton() const { return m_remove; }  // null without an own photo

private:
    AppLabel* m_note;
    AppLabel* m_error = nullptr;
    AppButton* m_pick;
    AppButton* m_remove = nullptr;
};

// A count between 1 and 50: minus, the number, plus. Each button asks onChange for
// the next value and is disabled at its end; the owner sets the value.
class StaffCountStepper : public QWidget
{
    Q_OBJECT

public:
    static constexpr int minimum = 1;
    static constexpr int maximum = 50;

    StaffCountStepper(int value, std::function<void(int)> onChange, QWidget* parent = nullptr);

    void setValue(int value);
    int value() const { return m_value; }
    PlainIconButton* minusButton() const { return m_minus; }
    PlainIconButton* plusButton() const { return m_plus; }

private:
    int m_value;
    std::function<void(int)> m_onChange;
    PlainIconButton* m_minus;
    AppLabel* m_number;
    PlainIconButton* m_plus;
};
