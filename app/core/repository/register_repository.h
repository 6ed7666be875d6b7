#pragma once

#include "models/library.h"
#include "models/registration_options.h"
#include "models/request/account_requests.h"
#include "models/response/account_responses.h"
#include "toolkit/provider.h"

#include <QList>
#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

class AuthRepository;
class NetworkRepository;
class ServerAddress;

// Sign-up and the places it offers: the registration options (countries with their
// cities, the platform's plans and bank account) and the libraries of a city. Sent
// without a token. Holds nothing between calls.
class RegisterRepository
{
public:
    RegisterRepository(std::shared_ptr<NetworkRepository> network, std::shared_ptr<const ServerAddress> address,
                       std::shared_ptr<AuthRepository> auth);
    virtual ~RegisterRepository() = default;
    RegisterRepository(const RegisterRepository&) = delete;
    RegisterRepository& operator=(const RegisterRepository&) = delete;

    // GET "auth/base-data"; after a 404, and only then, once GET of the legacy
    // "auth/base-data2". Throws DataException.
    virtual QCoro::Task<RegistrationOptions> apiRegistrationOptions();

    // POST "auth/register". A successful answer with a token is stored as the session
    // (the current user is the screen's to set); every answer is returned.
    // Throws DataException.
    virtual QCoro::Task<RegisterResponse> apiRegister(RegisterRequest request);

    // GET "libraries" in a city (every city when none), by name, one page of 100; the
    // token goes along when one is stored. "data" that is not a list gives none.
    // Throws DataException.
    virtual QCoro::Task<QList<Library>> apiLibraryOptions(std::optional<qint64> cityId);

private:
    std::shared_ptr<NetworkRepository> m_network;
    std::shared_ptr<const ServerAddress> m_address;
    std::shared_ptr<AuthRepository> m_auth;
};

std::shared_ptr<RegisterRepository> makeRegisterRepository(Ref& ref);

inline const Provider<std::shared_ptr<RegisterRepository>> registerRepository{"registerRepository",
                                                                              &makeRegisterRepository};
