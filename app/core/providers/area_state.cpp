/*
 * Builds the area search's notifier from its repository and runs each search through the shared
 * request pattern.
 */
#include "providers/area_state.h"

#include "repository/area_selection_repository.h"

std::unique_ptr<ApiAreaSelectionNotifier> makeApiAreaSelectionNotifier(Ref& ref)
{
    return std::make_unique<ApiAreaSelectionNotifier>(ref.watch(areaSelectionRepository));
}

QCoro::Task<void> ApiAreaSelectionNotifier::apiAreaSelection(AreaSelectionRequest request)
{
    // If a second search starts before the first has its answer, the counter stands at 2, so the
    // first call, number 1, sets nothing.
    return run(m_repository->apiAreaSelection(std::move(request)),
               ApiPolicy{.sessionRule = true, .keepException = false, .latestCallWins = true});
}
