/*
 * Declares access to the reader's library memberships: the provider builds the repository through
 * the factory function, and its one request method gives the parsed answer as a task.
 */
#pragma once

#include "models/membership.h"
#include "toolkit/provider.h"

#include <QCoro/QCoroTask>

#include <memory>

class NetworkRepository;

// The signed-in reader's memberships. Holds nothing between calls.
class MyLibrariesRepository
{
public:
    explicit MyLibrariesRepository(std::shared_ptr<NetworkRepository> network);
    // The destructor and the request method are virtual, so a subclass can take this one's place
    // behind the shared pointer.
    virtual ~MyLibrariesRepository() = default;
    MyLibrariesRepository(const MyLibrariesRepository&) = delete;
    MyLibrariesRepository& operator=(const MyLibrariesRepository&) = delete;

    // GET "me/subscriptions", one page of 100. Throws DataException.
    virtual QCoro::Task<MyLibrariesResponse> apiMyLibraries(MyLibrariesRequest request);

private:
    std::shared_ptr<NetworkRepository> m_network;
};

std::shared_ptr<MyLibrariesRepository> makeMyLibrariesRepository(Ref& ref);

inline const Provider<std::shared_ptr<MyLibrariesRepository>> myLibrariesRepository{"myLibrariesRepository",
                                                                                    &makeMyLibrariesRepository};
