#pragma once

#include "models/book.h"
#include "models/event.h"
#include "models/library.h"
#include "models/membership.h"
#include "network/http_client.h"
#include "toolkit/json.h"
#include "toolkit/provider.h"

#include <QList>
#include <QString>
#include <QtGlobal>
#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

class NetworkRepository;

// A library's first titles and how many it holds.
struct LibraryBooks
{
    QList<Book> books{};
    qint64 total = 0;

    bool operator==(const LibraryBooks&) const = default;
};

// The calls that make a library's page. Each sends the token when one is stored, so
// guests are served too; the reader's membership needs it. Holds nothing between calls.
class LibraryDetailRepository
{
public:
    explicit LibraryDetailRepository(std::shared_ptr<NetworkRepository> network);
    virtual ~LibraryDetailRepository() = default;
    LibraryDetailRepository(const LibraryDetailRepository&) = delete;
    LibraryDetailRepository& operator=(const LibraryDetailRepository&) = delete;

    // GET libraries/{id}. Throws DataException.
    virtual QCoro::Task<Library> apiLibrary(qint64 libraryId);
    // GET "books" of the library, ten by title; the total from the paging, else the
    // number read. Throws DataException.
    virtual QCoro::Task<LibraryBooks> apiBooks(qint64 libraryId);
    // GET "events": the library's next ten. Throws DataException.
    virtual QCoro::Task<QList<Event>> apiEvents(qint64 libraryId);
    // GET libraries/{id}/plans; none when the service refuses them to this reader (401).
    // Throws DataException.
    virtual QCoro::Task<std::optional<QList<MembershipPlan>>> apiPlans(qint64 libraryId);
    // The reader's membership of the library among the first 100, by the library's id;
    // token required. Throws DataException.
    virtual QCoro::Task<std::optional<Membership>> apiMyMembership(qint64 libraryId);

private:
    // One GET, with the token when one is stored, or required.
    QCoro::Task<ApiAnswer> get(QString path, bool authorized = false,
                               std::optional<QueryParameters> query = std::nullopt);

    std::shared_ptr<NetworkRepository> m_network;
};

std::shared_ptr<LibraryDetailRepository> makeLibraryDetailRepository(Ref& ref);

inline const Provider<std::shared_ptr<LibraryDetailRepository>> libraryDetailRepository{"libraryDetailRepository",
                                                                                        &makeLibraryDetailRepository};
