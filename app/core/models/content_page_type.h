#pragma once

#include <QMetaType>
#include <QString>

// The four content pages, in index order; "/content_page" opens about by default.
enum class ContentPageType
{
    Terms,
    Privacy,
    Help,
    About
};

// The key of the page's document in the system-content answer.
inline QString contentPageKey(ContentPageType page)
{
    switch (page) {
    case ContentPageType::Terms:
        return QStringLiteral("terms_conditions");
    case ContentPageType::Privacy:
        return QStringLiteral("privacy_policy");
    case ContentPageType::Help:
        return QStringLiteral("help_support");
    case ContentPageType::About:
        return QStringLiteral("about_zarvo");
    }
    return {};
}

Q_DECLARE_METATYPE(ContentPageType)
