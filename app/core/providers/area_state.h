#pragma once

// Where the reader looks for libraries, and the area search's request state.
#include "models/area.h"
#include "providers/api_states.h"
#include "toolkit/provider.h"

#include <memory>

class AreaSelectionRepository;

// The reader's area or position and distance; kept for the whole run, sign-out too.
inline const StateProvider<AreaFilter> selectedAreaProvider{"selectedAreaProvider", [](Ref&) { return AreaFilter{}; }};

// Keeps only the latest search's outcome: suggestions for what the reader typed
// before cannot replace those for what is typed now. A 401 is SESSIONEXPIRED.
class ApiAreaSelectionNotifier : public ApiNotifier<AreaSelectionResponse>
{
public:
    explicit ApiAreaSelectionNotifier(std::shared_ptr<AreaSelectionRepository> repository)
        : m_repository(std::move(repository))
    { }

    QCoro::Task<void> apiAreaSelection(AreaSelectionRequest request);

private:
    std::shared_ptr<AreaSelectionRepository> m_repository;
};

std::unique_ptr<ApiAreaSelectionNotifier> makeApiAreaSelectionNotifier(Ref& ref);

inline const NotifierProvider<ApiAreaSelectionNotifier> apiAreaSelectionNotifierProvider{
    "apiAreaSelectionNotifierProvider", &makeApiAreaSelectionNotifier};
