/*
 * Builds area suggestions by joining two answers of the service: the registration options name the
 * cities, and the library directory supplies counts and positions. The request handler fetches
 * both in turn, makes one area per city, sorts them and then filters by the typed text. Sorting
 * has to come before filtering, because the filter stops at a fixed number of hits and so keeps
 * the best ranked ones.
 */
#include "repository/area_selection_repository.h"

#include "models/library.h"
#include "models/registration_options.h"
#include "network/data_exception.h"
#include "network/network_repository.h"
#include "platform/location_service.h"
#include "providers/shell_state.h"
#include "repository/register_repository.h"

#include <QHash>

#include <algorithm>

namespace {

// Limits typed searches only; the list for an empty query is not cut.
constexpr qsizetype maxSuggestions = 30;

// Places the city at the mean position of its libraries that have both coordinates. With libraries
// at (10, 20) and (14, 24) and a third without a position, the area stands at (12, 22) and still
// counts 3. With none positioned, the coordinates stay empty, which also avoids dividing by zero.
// The city must have an id, since it is dereferenced unchecked.
Area cityArea(const City& city, const Country& country, const QList<Library>& libraries)
{
    double latitudes = 0;
    double longitudes = 0;
    int positioned = 0;
    for (const Library& library : libraries) {
        if (library.latitude && library.longitude) {
            latitudes += *library.latitude;
            longitudes += *library.longitude;
            ++positioned;
        }
    }
    return Area{.id = QStringLiteral("city:") + QString::number(*city.id),
                .cityId = city.id,
                .name = city.name,
                .region = country.name,
                .latitude = positioned ? std::optional(latitudes / positioned) : std::nullopt,
                .longitude = positioned ? std::optional(longitudes / positioned) : std::nullopt,
                .librariesCount = libraries.size()};
}

// One area per city with an id, countries and cities in the options' order.
QList<Area> cityAreas(const RegistrationOptions& options, const QList<Library>& libraries)
{
    // Grouping first makes each city a single lookup instead of a pass over all libraries. A
    // library without a city id is counted nowhere, nor is one whose city the options do not list.
    QHash<qint64, QList<Library>> byCity;
    for (const Library& library : libraries) {
        if (library.cityId)
            byCity[*library.cityId].append(library);
    }
    QList<Area> areas;
    for (const Country& country : options.countries) {
        for (const City& city : country.cities) {
            // value() returns an empty list for a city without libraries, so that city still
            // becomes an area, with a count of 0.
            if (city.id)
                areas.append(cityArea(city, country, byCity.value(*city.id)));
        }
    }
    return areas;
}

void sortAreas(QList<Area>& areas, std::optional<qint64> userCityId)
{
    // The first test keeps an absent user city from matching an area that has no city id, since
    // two empty optionals compare equal.
    const auto isUsers = [userCityId](const Area& area) { return userCityId && area.cityId == userCityId; };
    // The user's city leads even with 0 libraries against another's 12. Areas equal in every key
    // keep the order of the options, thanks to the stable sort.
    std::stable_sort(areas.begin(), areas.end(), [&isUsers](const Area& a, const Area& b) {
        if (isUsers(a) != isUsers(b))
            return isUsers(a);
        const qint64 countA = a.librariesCount.value_or(0);
        const qint64 countB = b.librariesCount.value_or(0);
        if (countA != countB)
            return countA > countB;
        // Code-unit order, as the service's names are compared elsewhere.
        return a.name.value_or(QString()) < b.name.value_or(QString());
    });
}

// Expects the query trimmed and in lower case, as only the area's name is lowered here. A typed
// query can also find cities without libraries, which the empty query leaves out unless the city
// is the user's.
QList<Area> matching(const QList<Area>& areas, const QString& query, std::optional<qint64> userCityId)
{
    QList<Area> kept;
    for (const Area& area : areas) {
        if (query.isEmpty()) {
            if (area.librariesCount.value_or(0) > 0 || (userCityId && area.cityId == userCityId))
                kept.append(area);
        } else if (area.displayName().toLower().contains(query)) {
            kept.append(area);
            if (kept.size() == maxSuggestions)
                break;
        }
    }
    return kept;
}

}  // namespace

std::shared_ptr<AreaSelectionRepository> makeAreaSelectionRepository(Ref& ref)
{
    const std::optional<User> user = ref.watch(currentUserProvider);
    return std::make_shared<AreaSelectionRepository>(
        ref.watch(registerRepository), ref.watch(networkRepositoryProvider), ref.watch(locationServiceProvider),
        user ? user->cityId : std::nullopt);
}

AreaSelectionRepository::AreaSelectionRepository(std::shared_ptr<RegisterRepository> options,
                                                 std::shared_ptr<NetworkRepository> network,
                                                 std::shared_ptr<LocationService> location,
                                                 std::optional<qint64> userCityId)
    : m_options(std::move(options)),
      m_network(std::move(network)),
      m_location(std::move(location)),
      m_userCityId(userCityId)
{ }

QCoro::Task<AreaSelectionResponse> AreaSelectionRepository::apiAreaSelection(AreaSelectionRequest request)
{
    try {
        // The members are copied before the first await, and only these locals are used
        // afterwards, so the coroutine does not depend on this object outliving it.
        const auto options = m_options;
        const auto network = m_network;
        const auto location = m_location;
        const std::optional<qint64> userCityId = m_userCityId;

        const RegistrationOptions served = co_await options->apiRegistrationOptions();
        RequestOptions query{.queryParameters
                             = QueryParameters{{QStringLiteral("sort"), "name"}, {QStringLiteral("per_page"), 100}}};
        const ApiAnswer answer
            = co_await network->getRequest(QStringLiteral("libraries"), UrlSuffix::Get, false, std::move(query));
        const LibraryDirectoryResponse libraries = co_await answer.read<LibraryDirectoryResponse>();

        QList<Area> areas = cityAreas(served, libraries.data.libraries);
        sortAreas(areas, userCityId);
        // The trimmed text keeps its case for the location service, while matching gets a lowered
        // copy. Input of spaces alone becomes empty and is treated as no query.
        const QString typed = request.query.value_or(QString()).trimmed();
        QList<Area> suggested = matching(areas, typed.toLower(), userCityId);
        // A place the service does not list: only a geocoder could say where it is,
        // and the desktop has none, so nothing is suggested.
        if (!typed.isEmpty() && suggested.isEmpty())
            location->coordinatesFor(typed);
        // Success and message are those of the directory answer; the areas are filled in whatever
        // that flag says.
        co_return AreaSelectionResponse{.success = libraries.success,
                                        .message = libraries.message,
                                        .data = AreaSelectionData{.suggestedAreas = std::move(suggested)}};
    } catch (...) {
        throw DataException::fromCurrentException();
    }
}
