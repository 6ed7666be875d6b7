#pragma once

#include <QMetaType>
#include <QString>

// The four content pages, in index order; "/content_page" opens about by default.
enum class ContentPageType { terms, privacy, help, about };

// The key of the page's document in the system-content answer.
inline QString contentPageKey(ContentPageType page)
{
    switch (page) {
    case ContentPageType::terms: return QStringLiteral("terms_conditions");
    case ContentPageType::privacy: return QStringLiteral("privacy_policy");
    case ContentPageType::help: return QStringLiteral("help_support");
    case ContentPageType::about: return QStringLiteral("about_zarvo");
    }
    return {};
}

Q_DECLARE_METATYPE(ContentPageType)
