/*
 * Gives a reader whose position could not be found two ways on: ask the device again, or pick an
 * area by hand. A successful retry writes the position into the shared area filter and takes this
 * page off the navigator's stack; an unsuccessful one leaves the page open for another attempt.
 * The filter icon, the choose button and the search field all lead to the area selection, which
 * takes this page's place on the stack. One retry runs at a time, tracked by a flag that the
 * button's enabled state and label follow.
 */
#include "views/reader/home/location_unavailable_screen.h"

#include "l10n/app_localizations.h"
#include "providers/area_state.h"
#include "route/route_names.h"
#include "theme/app_colors.h"
#include "theme/app_icons.h"
#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "toolkit/async.h"
#include "toolkit/navigator.h"
#include "toolkit/uncaught_errors.h"
#include "views/reader/home/reader_page_parts.h"
#include "widgets/app_label.h"
#include "widgets/bare_layout.h"
#include "widgets/buttons.h"
#include "widgets/custom_toast.h"
#include "widgets/headers.h"
#include "widgets/location_prompt.h"
#include "widgets/message_state_view.h"
#include "widgets/notes.h"
#include "widgets/page_scaffolds.h"
#include "widgets/screen_task.h"
#include "widgets/search_field.h"

#include <QBoxLayout>
#include <QPointer>

namespace {

// Shared by the constructor and setRetrying, so the button returns to exactly its first wording
// once an attempt ends.
QString retryLabel()
{
    return tr2("Try location again", "دوبارہ مقام معلوم کریں");
}

}  // namespace

LocationUnavailableScreen::LocationUnavailableScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent),
      m_container(container)
{
    setObjectName(QStringLiteral("locationUnavailableScreen"));
    auto* column = bareColumn(this, 0);
    auto* filter = new FilterIconButton;
    filter->setObjectName(QStringLiteral("locationChooseFilterButton"));
    m_filter = filter;
    auto* header = new SubPageHeader(tr2("Choose your area", "اپنا علاقہ منتخب کریں"), {.trailing = filter}, this);
    column->addWidget(header);

    auto* page = new ScrollingPage(this);
    auto* content = new QWidget;
    auto* body = new QVBoxLayout(content);
    body->setContentsMargins(int(20_w), int(24_h), int(20_w), int(28_h));
    body->setSpacing(0);
    body->addWidget(new IconTile(AppIcon::LocationOn, 92_r, content), 0, Qt::AlignHCenter);
    body->addSpacing(int(20_h));
    auto* heading = new AppLabel(
        tr2("We couldn’t find your location", "ہم آپ کا مقام معلوم نہیں کر سکے"),
        appTextStyle(TypeScale::pageTitle, {.color = AppColors::ink, .fontWeight = QFont::Bold}), content);
    heading->setObjectName(QStringLiteral("locationHeading"));
    heading->setAlignment(Qt::AlignHCenter);
    heading->setWordWrap(true);
    body->addWidget(heading);
    body->addSpacing(int(8_h));
    auto* message
        = new AppLabel(tr2("Your device location is unavailable right now. Try again, or choose a "
                           "neighborhood to keep browsing.",
                           "آپ کی ڈیوائس کا مقام ابھی دستیاب نہیں۔ دوبارہ کوشش کریں، یا براؤزنگ جاری رکھنے کے "
                           "لیے کوئی علاقہ منتخب کریں۔"),
                       appTextStyle(TypeScale::body, {.color = AppColors::muted, .height = 1.4}), content);
    message->setAlignment(Qt::AlignHCenter);
    message->setWordWrap(true);
    body->addWidget(message);
    body->addSpacing(int(24_h));

    m_retry = new AppButton(retryLabel(), AppButtonStyle::Primary, {.icon = AppIcon::MyLocation}, content);
    m_retry->setObjectName(QStringLiteral("locationRetryButton"));
    body->addWidget(m_retry);
    body->addSpacing(int(12_h));
    m_choose = new AppButton(tr2("Choose area manually", "علاقہ خود منتخب کریں"), AppButtonStyle::Sage, content);
    m_choose->setObjectName(QStringLiteral("locationChooseButton"));
    body->addWidget(m_choose);
    body->addSpacing(int(16_h));
    m_search = new AppSearchField({.hint = tr2("Search a city or neighborhood", "شہر یا علاقہ تلاش کریں")}, content);
    m_search->setObjectName(QStringLiteral("locationSearchField"));
    body->addWidget(m_search);
    body->addSpacing(int(16_h));
    body->addWidget(
        new InfoNote(tr2("Your choice won’t block public browsing. We don’t track your location in "
                         "the background.",
                         "آپ کا انتخاب عوامی براؤزنگ کو نہیں روکے گا۔ ہم پس منظر میں آپ کا مقام ٹریک نہیں کرتے۔"),
                     {.icon = AppIcon::InfoOutline}, content));
    // Takes up the spare height on a tall window, so the widgets above stay together at the top
    // instead of being spread apart.
    body->addStretch(1);
    page->setContent(readableColumn(content, 560));
    // The stretch factor of 1 hands the page all the height the header leaves.
    column->addWidget(page, 1);

    header->takeBackKeysOf(this);
    connect(filter, &QAbstractButton::clicked, this,
            guarded("LocationUnavailable filter", [this] { chooseManually(std::nullopt); }));
    connect(m_choose, &QAbstractButton::clicked, this,
            guarded("LocationUnavailable choose", [this] { chooseManually(std::nullopt); }));
    connect(m_retry, &QAbstractButton::clicked, this, guarded("LocationUnavailable retry", [this] {
                // A click that arrives while an attempt is still running is dropped, so two
                // attempts can't both write the area or remove the page.
                if (!m_retrying)
                    spawn(tryAgain(), QStringLiteral("location retry"));
            }));
    connect(m_search, &AppSearchField::submitted, this,
            guarded("LocationUnavailable search", [this](const QString& text) {
                // Spaces around the text are cut, and a blank entry counts as no search: "  Lahore
                // " passes on "Lahore", while "   " acts just like the choose button.
                const QString typed = text.trimmed();
                chooseManually(typed.isEmpty() ? std::nullopt : std::optional<QString>(typed));
            }));
}

// Runs one attempt from click to result. The button stays busy across the wait, and the result
// then falls into one of three cases: a position, a prompt the reader dismissed, or a failure.
QCoro::Task<void> LocationUnavailableScreen::tryAgain()
{
    // The page can be closed and deleted while the coroutine is suspended, and this guard turns
    // null when that happens.
    const QPointer<LocationUnavailableScreen> self(this);
    setRetrying(true);
    const LocationPromptResult result = co_await LocationPrompt::currentPosition(this, m_container);
    // The guard has to be tested first, because isOpen is handed the raw pointer. Past this point
    // members may be used again; before it, touching one could reach a deleted page.
    if (!self || !ScreenTask::isOpen(this))
        co_return;
    setRetrying(false);
    if (result.position) {
        // Read after the wait rather than before it, so a filter changed in the meantime is the
        // one the position is added to.
        const AreaFilter current = m_container.read(selectedAreaProvider);
        m_container.set(selectedAreaProvider,
                        current.withDeviceLocation(result.position->latitude, result.position->longitude));
        // Shown before the route is removed, while this page is still on the stack to be passed as
        // the toast's context.
        CustomToast::showSnack(this, nearYourLocationText());
        if (Navigator* stack = Navigator::of(this))
            stack->removeRoute(this);
    } else if (!result.dismissed) {
        // Reached only without a position and without a dismissal. A reader who closed the prompt
        // already knows the outcome, so that case just restores the button and shows no message.
        CustomToast::showSnack(this,
                               tr2("Location is still unavailable. Choose an area instead.",
                                   "مقام اب بھی دستیاب نہیں۔ اس کے بجائے علاقہ منتخب کریں۔"),
                               true);
    }
}

// Opens the area selection in place of this page, handing over the search text if there is one.
// Without a navigator above the page it does nothing.
void LocationUnavailableScreen::chooseManually(const std::optional<QString>& search)
{
    Navigator* stack = Navigator::of(this);
    if (!stack)
        return;
    // An absent search travels as an invalid QVariant, which the receiver can tell apart from a
    // text. The push comes before the removal, so the page underneath is not left on top in
    // between, and going back from the selection skips this page.
    stack->pushNamed(RouteNames::areaSelection, search ? QVariant(*search) : QVariant());
    stack->removeRoute(this);
}

// Keeps the flag, the enabled state and the label in step; change them only through here, as the
// click handler relies on the flag.
void LocationUnavailableScreen::setRetrying(bool retrying)
{
    m_retrying = retrying;
    m_retry->setEnabled(!retrying);
    m_retry->setLabel(retrying ? tr2("Finding your location…", "آپ کا مقام تلاش کیا جا رہا ہے…") : retryLabel());
}
