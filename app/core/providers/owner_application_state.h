#pragma once

// The owner application screen's state: what its form needs (the registration options
// and the reader's latest application) and the sending of an application.
#include "models/owner_request.h"
#include "models/registration_options.h"
#include "network/data_exception.h"
#include "providers/api_states.h"
#include "toolkit/provider.h"

#include <memory>
#include <optional>
#include <variant>

class RequestOwnerRepository;

struct RequestOwnerFormData
{
    RegistrationOptions options{};
    // None when the reader has not applied yet.
    std::optional<OwnerRequestData> latest{};
};

// The options, then the latest application: a 404 or 405 there means none; any other
// failure fails the form. The latest application counts whatever the answer's success
// flag says, as long as it has an id.
QCoro::Task<RequestOwnerFormData> loadRequestOwnerForm(Ref& ref);

inline const FutureProvider<RequestOwnerFormData> requestOwnerFormProvider{"requestOwnerFormProvider",
                                                                           &loadRequestOwnerForm};

// A 401 is SESSIONEXPIRED; any other failure keeps its DataException, whose 409 and
// field errors the screen reads.
class ApiRequestOwnerNotifier : public ApiNotifier<std::variant<RequestOwnerResponse, DataException>>
{
public:
    explicit ApiRequestOwnerNotifier(std::shared_ptr<RequestOwnerRepository> repository)
        : m_repository(std::move(repository))
    { }

    QCoro::Task<void> apiRequestOwner(RequestOwnerRequest request);

private:
    std::shared_ptr<RequestOwnerRepository> m_repository;
};

std::unique_ptr<ApiRequestOwnerNotifier> makeApiRequestOwnerNotifier(Ref& ref);

inline const NotifierProvider<ApiRequestOwnerNotifier> apiRequestOwnerNotifierProvider{
    "apiRequestOwnerNotifierProvider", &makeApiRequestOwnerNotifier, AutoDispose::Yes, Lifetime::Session};
