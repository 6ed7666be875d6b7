#pragma once

#include "providers/api_states.h"
#include "toolkit/provider.h"

#include <QString>
#include <variant>

// The open tab of my books: "borrowed", "wishlist" or "history".
inline const StateProvider<QString> myBooksTabProvider{
    "myBooksTabProvider", [](Ref&) { return QStringLiteral("borrowed"); }, AutoDispose::No, Lifetime::Session};

// The reader's loans and wishlist; the requests come with the loan records.
class ApiMyBooksNotifier : public ApiNotifier<std::monostate>
{
};

// The reader's libraries; the requests come with the membership records.
class ApiMyLibrariesNotifier : public ApiNotifier<std::monostate>
{
};

inline const NotifierProvider<ApiMyBooksNotifier> apiMyBooksNotifierProvider{
    "apiMyBooksNotifierProvider", [](Ref&) { return std::make_unique<ApiMyBooksNotifier>(); }, AutoDispose::Yes, Lifetime::Session};
inline const NotifierProvider<ApiMyLibrariesNotifier> apiMyLibrariesNotifierProvider{
    "apiMyLibrariesNotifierProvider", [](Ref&) { return std::make_unique<ApiMyLibrariesNotifier>(); }, AutoDispose::Yes, Lifetime::Session};
