#pragma once

// The state behind the reader's discovery screens: the home list and the directory,
// the library chosen on home, the directory's sort, the bell's unread count, a
// library's page and a book's page.
#include "models/book.h"
#include "models/event.h"
#include "models/library.h"
#include "models/membership.h"
#include "providers/api_states.h"
#include "toolkit/provider.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <memory>
#include <optional>

class HomeRepository;
class LibraryDirectoryRepository;

// Both lists keep only the latest call's outcome: a slow answer for the area or search
// the reader has left changes nothing. A 401 is SESSIONEXPIRED.
class ApiHomeNotifier : public ApiNotifier<HomeResponse>
{
public:
    explicit ApiHomeNotifier(std::shared_ptr<HomeRepository> repository) : m_repository(std::move(repository)) { }

    QCoro::Task<void> apiHome(HomeRequest request);

private:
    std::shared_ptr<HomeRepository> m_repository;
};

class ApiLibraryDirectoryNotifier : public ApiNotifier<LibraryDirectoryResponse>
{
public:
    explicit ApiLibraryDirectoryNotifier(std::shared_ptr<LibraryDirectoryRepository> repository)
        : m_repository(std::move(repository))
    { }

    QCoro::Task<void> apiLibraryDirectory(LibraryDirectoryRequest request);

private:
    std::shared_ptr<LibraryDirectoryRepository> m_repository;
};

std::unique_ptr<ApiHomeNotifier> makeApiHomeNotifier(Ref& ref);
std::unique_ptr<ApiLibraryDirectoryNotifier> makeApiLibraryDirectoryNotifier(Ref& ref);

inline const NotifierProvider<ApiHomeNotifier> apiHomeNotifierProvider{"apiHomeNotifierProvider", &makeApiHomeNotifier};
inline const NotifierProvider<ApiLibraryDirectoryNotifier> apiLibraryDirectoryNotifierProvider{
    "apiLibraryDirectoryNotifierProvider", &makeApiLibraryDirectoryNotifier};

// The library chosen on home's map or list.
inline const StateProvider<std::optional<QString>> homeSelectedLibraryIdProvider{
    "homeSelectedLibraryIdProvider", [](Ref&) { return std::optional<QString>(); }, AutoDispose::Yes};

// The directory's order, "name" or "distance"; kept for the whole run.
inline const StateProvider<QString> directorySortProvider{"directorySortProvider",
                                                          [](Ref&) { return QStringLiteral("name"); }};

// The signed-in reader's unread notifications, for the bells: 0 for a guest (nothing
// is asked) and on any failure. Counted again when the user changes.
QCoro::Task<int> loadUnreadNotificationsCount(Ref& ref);
inline const FutureProvider<int> unreadNotificationsCountProvider{
    "unreadNotificationsCountProvider", &loadUnreadNotificationsCount, AutoDispose::Yes, Lifetime::Session};

// Everything a library's page shows.
struct LibraryDetailData
{
    Library library{};
    // Its first titles, at most ten, by title.
    QList<Book> books{};
    qint64 total = 0;
    QList<Event> events{};
    // None when the service refused them to this reader.
    std::optional<QList<MembershipPlan>> plans{};
    std::optional<Membership> membership{};

    bool operator==(const LibraryDetailData&) const = default;
};

// The library first (its failure is the page's); then books, events, plans and, signed
// in only, the membership, all at once, each falling back on its own failure.
// Computed again when the user changes.
QCoro::Task<LibraryDetailData> loadLibraryDetail(Ref& ref, const qint64& libraryId);
inline const Family<qint64, FutureProvider<LibraryDetailData>> libraryDetailProvider{"libraryDetailProvider",
                                                                                     &loadLibraryDetail};

// A book's page; loaded again when the user changes (the wishlist mark is the reader's).
QCoro::Task<BookDetail> loadBookDetail(Ref& ref, const QString& bookId);
inline const Family<QString, FutureProvider<BookDetail>> bookDetailProvider{"bookDetailProvider", &loadBookDetail};
