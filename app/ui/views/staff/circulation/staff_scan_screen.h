#pragma once

#include "models/staff/staff_route_args.h"
#include "toolkit/after_first_frame.h"
#include "toolkit/provider.h"
#include "widgets/screen_task.h"

#include <QString>
#include <QWidget>
#include <QCoro/QCoroTask>

class AppLabel;
class AppTextField;
class QLineEdit;
class UsLayoutKeyReader;

// The title of the scan screen for its mode and intent.
QString staffScanTitle(const StaffScanArgs& args);

// A thin bar with a segment sliding along it: work of unknown length.
class StaffThinProgress : public QWidget
{
    Q_OBJECT

public:
    explicit StaffThinProgress(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    class QVariantAnimation* m_slide;
};

// "/staff_scan": one field that a keyboard-wedge scanner (or a person) types a code
// into, acted on with Enter. A book or rack label is resolved at the service and the
// screen gives way to the copy's page or the rack's room; a membership card or an
// ISBN goes back to the opener as the screen's result.
class StaffScanScreen : public QWidget
{
    Q_OBJECT

public:
    StaffScanScreen(ProviderContainer& container, const StaffScanArgs& args, QWidget* parent = nullptr);

    const StaffScanArgs& args() const { return m_args; }
    AppTextField* field() const { return m_field; }
    QLineEdit* lineEdit() const;
    AppLabel* errorLabel() const { return m_error; }
    QWidget* progress() const { return m_progress; }
    bool isBusy() const { return m_busy; }

    // Handles one code, as a submit or a hardware scan does; completes when done.
    QCoro::Task<void> handle(QString code);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QCoro::Task<void> submit();
    QCoro::Task<void> resolve(QString code);
    void setBusy(bool busy);
    void showError(const QString& error);
    // Whether this screen is the top page of its stack: only then may an answer
    // replace it.
    bool isTopPage() const;

    ProviderContainer& m_container;
    StaffScanArgs m_args;
    AppTextField* m_field;
    UsLayoutKeyReader* m_keys;
    QWidget* m_progress;
    AppLabel* m_error;
    ScreenTask m_request;
    AfterFirstFrame m_start;
    bool m_busy = false;
};
