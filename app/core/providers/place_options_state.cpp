/*
 * Feeds the place pickers from the register repository: the full options, the cities taken out of
 * them, and the libraries of a city. The cities that allow libraries are filtered from the city
 * provider's result rather than asked for separately.
 */
#include "providers/place_options_state.h"

#include "repository/register_repository.h"

// Each loader takes what it needs from the Ref before it waits: the builder's Ref is
// gone by then.

namespace {

QCoro::Task<QList<City>> citiesOf(std::shared_ptr<RegisterRepository> repository)
{
    co_return (co_await repository->apiRegistrationOptions()).citiesWithIds();
}

QCoro::Task<QList<City>> libraryCitiesOf(QCoro::Task<QList<City>> cities)
{
    QList<City> kept;
    for (const City& city : co_await std::move(cities)) {
        if (city.allowsLibraries())
            kept.append(city);
    }
    co_return kept;
}

}  // namespace

QCoro::Task<RegistrationOptions> loadRegistrationOptions(Ref& ref)
{
    return ref.watch(registerRepository)->apiRegistrationOptions();
}

QCoro::Task<QList<City>> loadCityOptions(Ref& ref)
{
    return citiesOf(ref.watch(registerRepository));
}

QCoro::Task<QList<City>> loadLibraryCityOptions(Ref& ref)
{
    // The watch is for the dependency alone: its value is dropped, and the cities come from the
    // future below.
    ref.watch(cityOptionsProvider);
    return libraryCitiesOf(ref.container().future(cityOptionsProvider));
}

QCoro::Task<QList<Library>> loadLibraryOptions(Ref& ref, const std::optional<qint64>& cityId)
{
    return ref.watch(registerRepository)->apiLibraryOptions(cityId);
}
