#pragma once

// The places every picker draws on: the registration options with their countries and
// cities, the cities where a library may be registered, and the libraries of a city.
#include "models/library.h"
#include "models/registration_options.h"
#include "toolkit/provider.h"

#include <QList>
#include <QtGlobal>
#include <optional>

// The sign-up screen's options; each visit loads them again.
QCoro::Task<RegistrationOptions> loadRegistrationOptions(Ref& ref);
inline const FutureProvider<RegistrationOptions> registrationOptionsProvider{"registrationOptionsProvider",
                                                                             &loadRegistrationOptions};

// Every city with an id, by name; kept for the process (a failure too, until a picker
// invalidates it).
QCoro::Task<QList<City>> loadCityOptions(Ref& ref);
inline const FutureProvider<QList<City>> cityOptionsProvider{"cityOptionsProvider", &loadCityOptions, AutoDispose::No};

// The cities of cityOptionsProvider where libraries may be registered; computed again
// when that is invalidated.
QCoro::Task<QList<City>> loadLibraryCityOptions(Ref& ref);
inline const FutureProvider<QList<City>> libraryCityOptionsProvider{"libraryCityOptionsProvider",
                                                                    &loadLibraryCityOptions, AutoDispose::No};

// The libraries of a city (of every city for none), kept for the process.
QCoro::Task<QList<Library>> loadLibraryOptions(Ref& ref, const std::optional<qint64>& cityId);
inline const Family<std::optional<qint64>, FutureProvider<QList<Library>>> libraryOptionsProvider{
    "libraryOptionsProvider", &loadLibraryOptions, AutoDispose::No};
