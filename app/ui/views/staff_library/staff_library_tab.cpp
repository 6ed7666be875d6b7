/*
 * Shows the libraries a staff member manages as cards and keeps them in step with two watched
 * providers, the library list and the staff profile. A change of either ends in rebuild(), which
 * makes the header and the list part anew and swaps them for the old ones. buildBody() picks what
 * to show from the last stored list value: failure, loading, no libraries, or cards with an
 * optional create button. Taps go through open() to the navigator, while pull-down and retry both
 * go through refresh(), whose result comes back through the watched list.
 */
#include "views/staff_library/staff_library_tab.h"

#include "l10n/app_localizations.h"
#include "providers/staff_state.h"
#include "route/route_names.h"
#include "theme/app_colors.h"
#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "toolkit/async.h"
#include "toolkit/navigator.h"
#include "toolkit/uncaught_errors.h"
#include "utils/staff_names.h"
#include "utils/utils.h"
#include "views/staff_library/staff_library_parts.h"
#include "views/staff_library/staff_place_controls.h"
#include "views/staff_shell/staff_shared_controls.h"
#include "widgets/app_label.h"
#include "widgets/app_refresh_indicator.h"
#include "widgets/badges.h"
#include "widgets/buttons.h"
#include "widgets/icon_view.h"
#include "widgets/image_loader.h"
#include "widgets/library_labels.h"
#include "widgets/page_scaffolds.h"
#include "widgets/pictures.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLocale>
#include <QScrollArea>

namespace {

QString trimmedOf(const std::optional<QString>& value)
{
    return value.value_or(QString()).trimmed();
}

}  // namespace

QString staffLibraryCardAddress(const StaffManagedLibrary& library)
{
    QStringList place;
    // A missing or empty part is skipped, so no stray comma appears: "Lahore" with no country
    // gives "Lahore", and with "Pakistan" it gives "Lahore, Pakistan".
    for (const std::optional<QString>& part : {library.city, library.country}) {
        if (part && !part->isEmpty())
            place << *part;
    }
    const QString placeText = place.join(QStringLiteral(", "));
    const QString location = trimmedOf(library.location);
    QStringList line;
    // With the place "Lahore, Pakistan", a location of " Lahore, Pakistan " is trimmed, found
    // equal and dropped, while "12 Mall Road" is kept and gives "12 Mall Road · Lahore, Pakistan".
    if (!location.isEmpty() && location != placeText)
        line << location;
    if (!placeText.isEmpty())
        line << placeText;
    return line.join(QStringLiteral(" · "));
}

// --- StaffLibraryStat

StaffLibraryStat::StaffLibraryStat(AppIcon icon, qint64 value, const QString& caption, bool highlight, QWidget* parent)
    : QWidget(parent),
      m_valueText(Utils::formatCount(value)),
      m_ink(highlight && value > 0 ? argb(0xFFB9852F) : AppColors::primary)
{
    setObjectName(QStringLiteral("libraryStat"));
    // Caption and number are separate labels, so the widget itself carries both as one name for
    // screen readers.
    setAccessibleName(caption + QStringLiteral(": ") + m_valueText);
    auto* column = staffColumn(this);
    column->setSpacing(int(2_h));
    auto* line = staffRow();
    line->setSpacing(int(5_w));
    // Equal stretches before and after keep the icon and number together in the middle, above the
    // centred caption.
    line->addStretch(1);
    line->addWidget(new IconView(icon, 16_r, m_ink, this), 0, Qt::AlignVCenter);
    auto* number = new AppLabel(m_valueText, appTextStyle(16_sp, {.color = m_ink, .fontWeight = QFont::ExtraBold}), this);
    number->setObjectName(QStringLiteral("statValue"));
    line->addWidget(number, 0, Qt::AlignVCenter);
    line->addStretch(1);
    column->addLayout(line);
    auto* label = new AppLabel(caption, appTextStyle(12_sp, {.color = AppColors::muted}), this);
    label->setObjectName(QStringLiteral("statCaption"));
    label->setMaxLines(1);
    label->setAlignment(Qt::AlignHCenter);
    column->addWidget(label);
}

// --- StaffLibraryCard

StaffLibraryCard::StaffLibraryCard(std::shared_ptr<ImageLoader> loader, const StaffManagedLibrary& library,
                                   std::function<void()> onTap, QWidget* parent)
    : StaffCard(nullptr, std::move(onTap), 1, AppColors::surface, parent), m_libraryId(library.id)
{
    setObjectName(QStringLiteral("libraryCard"));
    const QString name = library.name.value_or(QString());
    setAccessibleName(name);

    auto* body = new QWidget(this);
    auto* column = staffColumn(body);
    auto* top = staffRow();
    top->setContentsMargins(int(14_w), int(14_h), int(12_w), int(12_h));
    top->setSpacing(int(12_w));
    top->addWidget(new LibraryLogo(std::move(loader), name, library.imageUrl, 52_r, false, body), 0, Qt::AlignTop);

    auto* middle = staffColumn();
    middle->setSpacing(int(6_h));
    auto* title = new AppLabel(name, appTextStyle(16_sp, {.color = AppColors::ink, .fontWeight = QFont::Bold}), body);
    title->setObjectName(QStringLiteral("libraryName"));
    title->setWordWrap(true);
    title->setMaxLines(2);
    readInOwnDirection(title);
    middle->addWidget(title);
    middle->addLayout(libraryBadgeRow(library, body));
    const QString address = staffLibraryCardAddress(library);
    // Without an address neither the pin nor the label is made, and m_address stays null.
    if (!address.isEmpty()) {
        auto* row = staffRow();
        row->setSpacing(int(4_w));
        m_address = new AppLabel(address, appTextStyle(13_sp, {.color = AppColors::muted}), body);
        m_address->setObjectName(QStringLiteral("libraryAddress"));
        m_address->setWordWrap(true);
        m_address->setMaxLines(2);
        readInOwnDirection(m_address);
        auto* pin = new IconView(AppIcon::Place, 15_r, AppColors::muted, body);
        // The address may wrap to two lines; the pin stays level with the first instead of the
        // middle of both.
        pin->centreOnFirstLineOf(m_address);
        row->addWidget(pin);
        row->addWidget(m_address, 1);
        middle->addLayout(row);
    }
    // Takes up spare height, so the name, badges and address stay together at the top.
    middle->addStretch(1);
    top->addLayout(middle, 1);
    top->addWidget(new IconView(AppIcon::ChevronRight, 22_r, AppColors::hint, body), 0, Qt::AlignVCenter);
    column->addLayout(top, 1);

    column->addWidget(new ThinRule(Qt::Horizontal, body));
    auto* stats = staffRow();
    stats->setContentsMargins(int(8_w), int(10_h), int(8_w), int(12_h));
    stats->setSpacing(int(6_w));
    stats->addWidget(new StaffLibraryStat(AppIcon::MeetingRoom, library.roomsCount, tr2("Rooms", "کمرے"), false, body), 1);
    stats->addWidget(new ThinRule(Qt::Vertical, body));
    stats->addWidget(new StaffLibraryStat(AppIcon::ViewAgenda, library.shelvesCount, tr2("Racks", "ریک"), false, body), 1);
    stats->addWidget(new ThinRule(Qt::Vertical, body));
    stats->addWidget(new StaffLibraryStat(AppIcon::LibraryBooks, library.copiesCount, tr2("Books", "کتابیں"), true, body), 1);
    column->addLayout(stats);
    // The body needs this card as its parent, so it is made after the base constructor has run and
    // is then added to the layout that the base set up.
    layout()->addWidget(body);
}

QString StaffLibraryCard::shownAddress() const
{
    return m_address ? m_address->text() : QString();
}

QList<StaffLibraryStat*> StaffLibraryCard::stats() const
{
    // The search has to be recursive, as it is by default: the stats are children of the body, not
    // of the card.
    return findChildren<StaffLibraryStat*>();
}

// --- StaffLibraryTab

StaffLibraryTab::StaffLibraryTab(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), m_container(container), m_loader(container.read(imageLoaderProvider)), m_content(new QWidget)
{
    setObjectName(QStringLiteral("staffLibraryTab"));
    setAutoFillBackground(true);
    QPalette sand = palette();
    sand.setColor(QPalette::Window, AppColors::sand);
    setPalette(sand);

    auto* page = new ScrollingPage(this);
    page->setObjectName(QStringLiteral("staffLibraryPage"));
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(20, 18, 20, 28);
    column->setSpacing(0);
    page->setContent(m_content);
    // The lambda returns the refresh task itself, so the indicator has something to wait on.
    new AppRefreshIndicator(page->scrollArea(), [this]() { return refresh(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);

    m_libraries = container.watch(staffLibrariesProvider, this,
                                  [this](const AsyncValue<QList<StaffManagedLibrary>>& value) { librariesChanged(value); });
    // The header's role label and the create button both depend on the profile, so its changes
    // redraw the tab even when the list stays the same.
    m_profile = container.watch(staffProfileProvider, this, [this](const auto&) { rebuild(); });
    // Draws the first state. m_shown is still null here, so even a value that is refreshing gets
    // past the early return and is built.
    librariesChanged(container.read(staffLibrariesProvider));
}

QCoro::Task<void> StaffLibraryTab::refresh()
{
    // Invalidated before the future is asked for, so that the wait is for a new read and not for
    // the answer already held.
    m_container.invalidate(staffLibrariesProvider);
    try {
        co_await m_container.future(staffLibrariesProvider);
    } catch (...) {
        // The list shows the failure itself.
    }
}

void StaffLibraryTab::librariesChanged(const AsyncValue<QList<StaffManagedLibrary>>& value)
{
    // A reload keeps the list or the failure on screen until its answer comes.
    if (value.isRefreshing() && m_shown)
        return;
    // Stored because rebuild() also runs on a profile change, which brings no list value with it.
    m_value = value;
    rebuild();
}

void StaffLibraryTab::rebuild()
{
    // The focused card gets the focus back once the list is made again.
    std::optional<qint64> focusedLibrary;
    // This must come before the old part is hidden, since hiding a widget takes its focus away,
    // and before m_shown is replaced, since cards() looks inside it.
    for (StaffLibraryCard* card : cards()) {
        if (card->hasFocus())
            focusedLibrary = card->libraryId();
    }
    if (m_shown) {
        // Hiding takes the old part out of the layout at once. The deletion waits for the event
        // loop because a rebuild may start from a button inside that part, whose click handler
        // must still be able to return.
        m_shown->hide();
        m_shown->deleteLater();
    }
    auto* shown = new QWidget(m_content);
    auto* column = staffColumn(shown);
    const std::optional<StaffProfile> profile = m_container.read(staffProfileProvider);
    column->addWidget(new StaffTabHeader(tr2("Your libraries", "آپ کی لائبریریاں"), staffRoleLabel(profile), shown));
    column->addSpacing(int(18_h));
    // The body goes in after the header, because buildBody() appends to the column it is given.
    m_body = buildBody(column);
    column->addStretch(1);
    static_cast<QVBoxLayout*>(m_content->layout())->addWidget(shown);
    // From here cards() finds the new cards; the focus loop below depends on this assignment.
    m_shown = shown;

    for (StaffLibraryCard* card : cards()) {
        // With no focused card before, the empty optional equals no id and the focus is left
        // alone; the same holds when the focused library has left the list.
        if (focusedLibrary == card->libraryId())
            card->setFocus(Qt::OtherFocusReason);
    }
}

QWidget* StaffLibraryTab::buildBody(QVBoxLayout* column)
{
    // The previous button lives on until its deferred deletion, so the pointer would still lead to
    // it. Clearing it first means the branches that make no button leave createButton() null.
    m_create = nullptr;
    QWidget* parent = column->parentWidget();
    // A failure counts only once no load is running; an error that is loading again without a
    // value falls through to the loading view.
    if (m_value.hasError() && !m_value.isLoading()) {
        auto* error = new StaffLoadError(m_container, m_value.error(),
                                         [this] { spawn(refresh(), QStringLiteral("StaffLibraryTab retry")); }, parent);
        column->addWidget(error);
        return error;
    }
    // A refreshing value that still holds a list passes this test and shows its cards; any other
    // running load shows the loading view.
    if (!m_value.hasValue() || (m_value.isLoading() && !m_value.isRefreshing())) {
        auto* loading = new StaffListLoading(parent);
        column->addWidget(loading);
        return loading;
    }
    const QList<StaffManagedLibrary>& libraries = *m_value.value();
    if (libraries.isEmpty()) {
        // This returns before the create button is reached, so an empty list never has that button
        // below it.
        auto* none = new StaffNoLibraryView(m_container, parent);
        column->addWidget(none);
        return none;
    }

    QList<QWidget*> cards;
    for (const StaffManagedLibrary& library : libraries) {
        // The id is copied because the tap handler outlives this loop, and the library it refers
        // to goes when m_value is next replaced.
        const qint64 id = library.id;
        cards << new StaffLibraryCard(m_loader, library, [this, id] {
            open(RouteNames::staffLibraryDetail, QVariant::fromValue(id));
        });
    }
    QWidget* body = nullptr;
    // A single card goes straight into the column and takes its parent here, as the cards are made
    // without one. The 12 below it and the 4 before the create button make a gap of 16.
    if (cards.size() == 1) {
        body = cards.first();
        body->setParent(parent);
        column->addWidget(body);
        column->addSpacing(12);
    } else {
        body = new StaffTileRows(cards, 12, parent);
        column->addWidget(body);
    }

    const std::optional<StaffProfile> profile = m_container.read(staffProfileProvider);
    // Until a profile is there, the permission is unknown and no button is made; the rebuild on a
    // profile change adds it later.
    if (profile && profile->permissions.canCreateLibrary) {
        m_create = new AppButton(tr2("Create library", "لائبریری بنائیں"), AppButtonStyle::Outline,
                                 {.icon = AppIcon::Add, .height = 48_h}, parent);
        m_create->setObjectName(QStringLiteral("createLibraryButton"));
        connect(m_create, &QAbstractButton::clicked, this,
                guarded("StaffLibraryTab create", [this] { open(RouteNames::staffLibraryForm); }));
        column->addSpacing(4);
        column->addWidget(m_create);
    }
    return body;
}

QList<StaffLibraryCard*> StaffLibraryTab::cards() const
{
    // Searches m_shown and not m_content: a replaced part remains a child of m_content until it is
    // deleted, and its cards would be listed beside the new ones.
    return m_shown ? m_shown->findChildren<StaffLibraryCard*>() : QList<StaffLibraryCard*>();
}

void StaffLibraryTab::open(const QString& route, const QVariant& argument)
{
    // With no navigator found for this widget, the tap does nothing.
    if (Navigator* stack = Navigator::of(this))
        stack->pushNamed(route, argument);
}
