/*
 * Builds the face of one library in the directory, from top to bottom, in the constructor; nothing
 * is updated afterwards. The picture's address decides the layout: either a wide picture above the
 * heading or a small logo beside it. Badges and detail lines are added just for the values the
 * library has, so cards differ in height. The card keeps its own copy of the library, which a
 * click handler can read back through library().
 */
#include "views/reader/libraries/library_directory_card.h"

#include "l10n/app_localizations.h"
#include "theme/app_colors.h"
#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "utils/utils.h"
#include "views/common/icon_line.h"
#include "views/common/reader_page.h"
#include "widgets/app_label.h"
#include "widgets/badges.h"
#include "widgets/bare_layout.h"
#include "widgets/decorated_box.h"
#include "widgets/icon_view.h"
#include "widgets/library_labels.h"
#include "widgets/pictures.h"
#include "widgets/pill_wrap.h"

#include <QBoxLayout>

namespace {

// The number goes in after the language is chosen, so each translation can place it where its
// sentence needs it.
QString distanceText(double kilometres)
{
    return tr2(QStringLiteral("%1 km away"), QStringLiteral("%1 کلومیٹر دور")).arg(Utils::formatDistance(kilometres));
}

// The band along the card's foot.
QWidget* footer(QWidget* parent)
{
    auto* band = new DecoratedBox({.fill = AppColors::sage, .radius = 10_r}, QMarginsF(12_w, 8_h, 12_w, 8_h), parent);
    band->setObjectName(QStringLiteral("viewDetailsBand"));
    auto* row = bareRow(band, int(6_w));
    auto* label = new AppLabel(
        tr2(QStringLiteral("View Details"), QStringLiteral("تفصیل دیکھیں")),
        appTextStyle(TypeScale::bodySmall, {.color = AppColors::primary, .fontWeight = QFont::DemiBold}), band);
    label->setMaxLines(1);
    // The label takes the spare width, which pushes the arrow to the far end of the band.
    row->addWidget(label, 1);
    row->addWidget(new IconView(AppIcon::ArrowForward, 18_r, AppColors::primary, band));
    return band;
}

}  // namespace

bool LibraryDirectoryCard::showsPictureBand(const Library& library)
{
    // A missing address is read as empty and fails both tests. The match is on the exact start:
    // "assets/a.png" gives a band, "/assets/a.png" does not, and "http" covers "https" too.
    const QString url = library.imageUrl.value_or(QString());
    return url.startsWith(QLatin1String("http")) || url.startsWith(QLatin1String("assets/"));
}

// The base class gets empty margins because the column below sets its own.
LibraryDirectoryCard::LibraryDirectoryCard(std::shared_ptr<ImageLoader> loader, const Library& library, QWidget* parent)
    : TapCard({.fill = AppColors::surface, .border = AppColors::outline, .radius = 18_r}, QMarginsF(), parent),
      m_library(library)
{
    setObjectName(QStringLiteral("libraryDirectoryCard"));
    const QString name = library.name.value_or(QString());
    setLabelText(name);
    // The fixed vertical policy holds the card at the height its content asks for, so spare room
    // in a list does not stretch it.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(int(12_w), int(12_h), int(12_w), int(12_h));
    column->setSpacing(int(10_h));
    // Worked out once and used twice, so a card gets either the picture or the logo, never both
    // and never neither.
    const bool band = showsPictureBand(library);
    if (band) {
        auto* picture = new AppImage(loader, library.imageUrl,
                                     {.height = 132_h, .radius = 12_r, .placeholderIcon = AppIcon::LocalLibrary}, this);
        picture->setObjectName(QStringLiteral("libraryPicture"));
        column->addWidget(picture);
    }

    auto* top = new QHBoxLayout;
    top->setSpacing(int(12_w));
    if (!band) {
        auto* logo = new LibraryLogo(loader, name, library.imageUrl, 54_r, false, this);
        top->addWidget(logo, 0, Qt::AlignTop);
    }
    auto* heading = new QVBoxLayout;
    heading->setSpacing(int(6_h));
    auto* title
        = new AppLabel(ownReadingOrder(name),
                       appTextStyle(TypeScale::cardTitle, {.color = AppColors::ink, .fontWeight = QFont::Bold}), this);
    title->setObjectName(QStringLiteral("libraryName"));
    title->setWordWrap(true);
    title->setMaxLines(2);
    heading->addWidget(title);
    m_badges = new PillWrap(this);
    m_badges->setObjectName(QStringLiteral("libraryBadges"));
    // Tests whether a distance is present, not its size: 0 km still gets a badge.
    if (library.kilometresAway)
        m_badges->add(new PillBadge(distanceText(*library.kilometresAway), PillTone::Amber,
                                    {.icon = AppIcon::NearMe, .compact = true}));
    const QString type = library.type.value_or(QString());
    if (!type.isEmpty()) {
        // The comparison is exact. "public" gets the sage badge with the public icon, while
        // another non-empty type, even "Public", gets the outlined one with the lock.
        const bool isPublic = type == QLatin1String("public");
        m_badges->add(new PillBadge(LibraryLabels::type(library.type), isPublic ? PillTone::Sage : PillTone::Outline,
                                    {.icon = isPublic ? AppIcon::Public : AppIcon::Lock, .compact = true}));
    }
    // A hidden widget takes no place in the layout, so a card without badges has no extra gap
    // under its name. The object itself stays, because badgeTexts() reads it.
    if (m_badges->isEmpty())
        m_badges->hide();
    heading->addWidget(m_badges);
    top->addLayout(heading, 1);
    column->addLayout(top);

    // Trimmed before the test below, so a place made up of spaces counts as none.
    const QString place = library.location.value_or(QString()).trimmed();
    const QString holdings = LibraryLabels::holdings(library);
    // Place and holdings are independent: either line can appear alone, and with neither the
    // footer follows the heading directly.
    if (!place.isEmpty() || !holdings.isEmpty()) {
        auto* lines = new QVBoxLayout;
        lines->setSpacing(int(4_h));
        if (!place.isEmpty()) {
            auto* line = new IconLine(AppIcon::Place, ownReadingOrder(place), false, this);
            line->setObjectName(QStringLiteral("libraryPlaceLine"));
            lines->addWidget(line);
        }
        if (!holdings.isEmpty()) {
            auto* line = new IconLine(AppIcon::MenuBook, holdings, true, this);
            line->setObjectName(QStringLiteral("libraryHoldingsLine"));
            lines->addWidget(line);
        }
        column->addLayout(lines);
    }
    column->addWidget(footer(this));
}

// Reads the pills themselves, in the order they were added: distance first, then type. A card with
// neither gives an empty list.
QStringList LibraryDirectoryCard::badgeTexts() const
{
    QStringList texts;
    for (QWidget* pill : m_badges->pills())
        if (auto* badge = qobject_cast<PillBadge*>(pill))
            texts << badge->text();
    return texts;
}
