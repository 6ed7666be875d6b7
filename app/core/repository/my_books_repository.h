#pragma once

#include "models/loan.h"
#include "toolkit/provider.h"

#include <QCoro/QCoroTask>

#include <memory>

class NetworkRepository;

// The signed-in reader's loans and wishlist, one tab at a time. Holds nothing between
// calls.
class MyBooksRepository
{
public:
    explicit MyBooksRepository(std::shared_ptr<NetworkRepository> network);
    virtual ~MyBooksRepository() = default;
    MyBooksRepository(const MyBooksRepository&) = delete;
    MyBooksRepository& operator=(const MyBooksRepository&) = delete;

    // "borrowed": the overdue and the active loans, asked for at once and joined (the
    // envelope is the overdue answer's; either failing fails the call); "wishlist":
    // GET "me/wishlist"; "history": the returned loans; any other tab every loan.
    // Throws DataException.
    virtual QCoro::Task<MyBooksResponse> apiMyBooks(MyBooksRequest request);

private:
    std::shared_ptr<NetworkRepository> m_network;
};

std::shared_ptr<MyBooksRepository> makeMyBooksRepository(Ref& ref);

inline const Provider<std::shared_ptr<MyBooksRepository>> myBooksRepository{"myBooksRepository",
                                                                            &makeMyBooksRepository};
