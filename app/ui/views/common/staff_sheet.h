#pragma once

// The bottom sheet of every circulation change, its header, and the photo picker that
// uses it.
#include "platform/image_picker.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

class AppLabel;
class QScrollArea;

// Swallows an Enter that comes within the scanner's hold of a printable key inside a
// widget: a label scanned while a sheet is open must not press its focused button.
class StaffScanEnterGuard : public QObject
{
    Q_OBJECT

public:
    explicit StaffScanEnterGuard(QWidget* watched);
    ~StaffScanEnterGuard() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_watched;
    std::optional<qint64> m_lastPrintableAt;
};

// The frame of a staff sheet: cream, rounded at the top, as tall as its content (it
// grows when a row appears) and scrolling only when taller than the window, at most
// 640 wide on wide windows.
class StaffSheetFrame : public QWidget
{
    Q_OBJECT

public:
    static constexpr int maxWideWidth = 640;

    // Takes content over.
    explicit StaffSheetFrame(QWidget* content, QWidget* parent = nullptr);

    QWidget* content() const { return m_content; }
    QScrollArea* scrollArea() const { return m_scroll; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_content;
    QScrollArea* m_scroll;
};

// The large title of a sheet and, when not empty, a grey line under it.
class StaffSheetHeader : public QWidget
{
    Q_OBJECT

public:
    explicit StaffSheetHeader(const QString& title, const QString& subtitle = {}, QWidget* parent = nullptr);

    AppLabel* subtitleLabel() const { return m_subtitle; }  // null without a subtitle

private:
    AppLabel* m_subtitle = nullptr;
};

// Shows content in a staff sheet at the bottom of the window that holds context;
// completes with the value the sheet was closed with (through OverlayHost::close on
// the content), or an empty value when it was dismissed.
QCoro::Task<QVariant> showStaffSheet(QWidget* context, std::unique_ptr<QWidget> content);

// Lets the user choose a photo: the source sheet (a camera only where there is one,
// the gallery), then the platform's picker at quality 82 within the given size. The
// path of the prepared file, or none when dismissed or cancelled; a picker failure
// shows an error toast while context is there.
QCoro::Task<std::optional<QString>> pickStaffPhoto(QWidget* context, QString title, QString hint, int maxWidth = 1600,
                                                   std::optional<int> maxHeight = 1600);

// The platform's picker; a picker failure shows an error toast while context is there.
// The path of the prepared file, or none when cancelled or failed.
QCoro::Task<std::optional<QString>> pickImageOrSay(QWidget* context, ImagePickRequest request);

// A cover photo of a book, 1200 by 1800 at most.
QCoro::Task<std::optional<QString>> pickStaffCoverPhoto(QWidget* context);
