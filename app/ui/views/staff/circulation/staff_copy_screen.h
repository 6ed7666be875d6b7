#pragma once

#include "models/staff/staff_copy_detail.h"
#include "models/staff/staff_route_args.h"
#include "toolkit/after_first_frame.h"
#include "toolkit/async_value.h"
#include "toolkit/provider.h"

#include <QPointer>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

class AppButton;
class ImageLoader;
class QVBoxLayout;

// "/staff_copy": one physical copy and where its circulation starts: a return, an
// issue, its details, its place, its cover. Shows the copy its opener passed at once
// and the fresh record when it arrives; opened from a scan with an intent, it starts
// that action once by itself.
class StaffCopyScreen : public QWidget
{
    Q_OBJECT

public:
    StaffCopyScreen(ProviderContainer& container, const StaffCopyArgs& args, QWidget* parent = nullptr);

    const StaffCopyArgs& args() const { return m_args; }
    // The copy on screen, if any.
    std::optional<StaffCopy> shownCopy() const;
    // "Confirm return" or "Issue to a member"; null when neither is offered.
    AppButton* primaryButton() const { return m_primary; }
    AppButton* editButton() const { return m_edit; }
    AppButton* moveButton() const { return m_move; }
    AppButton* coverButton() const { return m_cover; }  // null when the copy has a cover
    bool isUploadingCover() const { return m_uploading; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void detailChanged(const AsyncValue<StaffCopyDetail>& value);
    void render();
    QWidget* buildContent(const StaffCopy& copy, const AsyncValue<StaffCopyDetail>& value);
    QWidget* buildHeader(const StaffCopy& copy);
    QWidget* buildLoanCard(const StaffCopy& copy);
    QWidget* buildPrimary(const StaffCopy& copy);
    QWidget* buildDetails(const StaffCopy& copy);
    QWidget* buildHistory(const AsyncValue<StaffCopyDetail>& value);
    void runAutoAction();
    // After a change the service accepted: shows its copy (when it has an id) until a
    // reloaded detail arrives. A copy made from the issue's loan is no record of the
    // service: the primary action waits for a reload that succeeds.
    void changed(const StaffCopy& answered, bool fromLoan = false);

    QCoro::Task<void> startReturn(StaffCopy copy);
    QCoro::Task<void> startIssue(StaffCopy copy);
    QCoro::Task<void> edit(StaffCopy copy);
    QCoro::Task<void> move(StaffCopy copy);
    QCoro::Task<void> addCover();
    QCoro::Task<void> refresh();

    ProviderContainer& m_container;
    StaffCopyArgs m_args;
    std::shared_ptr<ImageLoader> m_loader;
    QVBoxLayout* m_bodyLayout;
    QPointer<QWidget> m_body;
    AppButton* m_primary = nullptr;
    AppButton* m_edit = nullptr;
    AppButton* m_move = nullptr;
    AppButton* m_cover = nullptr;
    Subscription m_detail;
    bool m_watching = false;
    AsyncValue<StaffCopyDetail> m_value = AsyncValue<StaffCopyDetail>::loading();
    AfterFirstFrame m_autoAction;
    bool m_autoDone = false;
    bool m_uploading = false;
    // Since a change: the service's copy (or the one made from the issue's loan), and
    // whether the reload is still awaited.
    std::optional<StaffCopy> m_answered;
    bool m_answerFromLoan = false;
    bool m_reloadAwaited = false;
    bool m_reloadSeen = false;
    bool m_focusPrimary = true;
};
