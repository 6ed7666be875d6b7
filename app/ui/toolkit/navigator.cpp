#include "toolkit/navigator.h"

#include "toolkit/tab_round.h"
#include "toolkit/overlay_host.h"

#include <QLabel>
#include <QStackedLayout>
#include <QTimer>

namespace {
QPointer<Navigator> rootNavigator;
}  // namespace

Navigator::Navigator(PageFactory factory, QWidget* parent) : QWidget(parent), m_factory(std::move(factory))
{
    m_layout = new QStackedLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
}

Navigator::~Navigator()
{
    // Awaiters resume later: the navigator is half destroyed now and they may look at it.
    std::vector<Completer<QVariant>> pending;
    for (auto& entry : m_entries)
        pending.push_back(entry->result);
    m_entries.clear();
    completeLater(std::move(pending));
}

Navigator::Entry& Navigator::addPage(const RouteSettings& settings)
{
    auto entry = std::make_unique<Entry>();
    NavigatorPage resolved = m_factory ? m_factory(settings) : NavigatorPage{settings, nullptr};
    entry->settings = resolved.settings;
    std::unique_ptr<QWidget> page = std::move(resolved.widget);
    if (!page)
        page = std::make_unique<QLabel>(settings.name);
    entry->page = page.get();
    m_layout->addWidget(page.release());  // the layout's widget owns it now
    m_entries.push_back(std::move(entry));
    return *m_entries.back();
}

void Navigator::removeEntry(size_t index, const QVariant& result)
{
    std::unique_ptr<Entry> entry = std::move(m_entries[index]);
    m_entries.erase(m_entries.begin() + qsizetype(index));
    retire(std::move(entry), result);
}

void Navigator::retire(std::unique_ptr<Entry> entry, const QVariant& result)
{
    if (entry->page) {
        // Its sheets close first: a paste or a key on its way to one of them then
        // reaches a closed sheet, never one whose page is going.
        if (OverlayHost* host = OverlayHost::find(entry->page))
            host->closeOwnedBy(entry->page);
        m_layout->removeWidget(entry->page);
        entry->page->hide();
        entry->page->deleteLater();
    }
    entry->result.complete(result);
}

bool Navigator::focusNextPrevChild(bool next)
{
    // An inner stack's pages share the round with what stands beside the stack.
    for (const QWidget* above = parentWidget(); above; above = above->parentWidget())
        if (qobject_cast<const Navigator*>(above))
            return QWidget::focusNextPrevChild(next);
    return moveFocusAround(this, next) || QWidget::focusNextPrevChild(next);
}

void Navigator::showTop()
{
    if (!m_entries.empty() && m_entries.back()->page) {
        m_layout->setCurrentWidget(m_entries.back()->page);
        m_entries.back()->page->setFocus(Qt::OtherFocusReason);
    }
    Q_EMIT currentChanged();
}

QCoro::Task<QVariant> Navigator::pushNamed(const QString& name, const QVariant& arguments)
{
    Entry& entry = addPage({name, arguments});
    auto result = entry.result;
    showTop();
    return result.future();
}

QCoro::Task<QVariant> Navigator::pushReplacementNamed(const QString& name, const QVariant& arguments,
                                                      const QVariant& result)
{
    const bool hadTop = !m_entries.empty();
    Entry& entry = addPage({name, arguments});
    auto pushed = entry.result;
    // The replaced page goes before the new one shows, so the new page sees the stack
    // it will live in (a back button asks whether there is a page below).
    if (hadTop)
        removeEntry(m_entries.size() - 2, result);
    showTop();
    return pushed.future();
}

QCoro::Task<QVariant> Navigator::pushNamedAndRemoveUntil(const QString& name, const QVariant& arguments,
                                                         const RoutePredicate& keep)
{
    Entry& entry = addPage({name, arguments});
    auto pushed = entry.result;
    while (m_entries.size() > 1) {
        const size_t below = m_entries.size() - 2;
        if (keep && keep(m_entries[below]->settings))
            break;
        removeEntry(below, QVariant());
    }
    showTop();
    return pushed.future();
}

QCoro::Task<QVariant> Navigator::replaceRoute(const QWidget* widget, const QString& name, const QVariant& arguments,
                                              const QVariant& result)
{
    const std::optional<size_t> index = indexOfPage(widget);
    if (!index) {
        Completer<QVariant> none;
        none.complete(QVariant());
        return none.future();
    }
    const bool wasTop = *index + 1 == m_entries.size();
    addPage({name, arguments});
    std::unique_ptr<Entry> added = std::move(m_entries.back());
    m_entries.pop_back();
    auto pushed = added->result;
    m_entries.insert(m_entries.begin() + qsizetype(*index) + 1, std::move(added));
    // As with a replacement on top: the old page goes before the new one shows.
    removeEntry(*index, result);
    if (wasTop)
        showTop();
    return pushed.future();
}

void Navigator::pop(const QVariant& result)
{
    if (m_entries.empty())
        return;
    // The page below shows and takes the keyboard before the awaiting code hears the
    // result (it may open a sheet, which gives the focus back where it found it), and
    // before the leaving page hides: a hidden focus would go on to the window's start.
    std::unique_ptr<Entry> entry = std::move(m_entries.back());
    m_entries.pop_back();
    showTop();
    retire(std::move(entry), result);
}

bool Navigator::maybePop(const QVariant& result)
{
    if (!canPop())
        return false;
    pop(result);
    return true;
}

void Navigator::popUntil(const RoutePredicate& keep)
{
    while (canPop() && !(keep && keep(m_entries.back()->settings)))
        removeEntry(m_entries.size() - 1, QVariant());
    showTop();
}

std::optional<size_t> Navigator::indexOfPage(const QWidget* widget) const
{
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const QWidget* page = m_entries[i]->page;
        if (page && (page == widget || page->isAncestorOf(widget)))
            return i;
    }
    return std::nullopt;
}

void Navigator::removeRoute(const QWidget* widget, const QVariant& result)
{
    const std::optional<size_t> index = indexOfPage(widget);
    if (!index)
        return;
    const bool wasTop = *index + 1 == m_entries.size();
    removeEntry(*index, result);
    if (wasTop)
        showTop();
}

QList<RouteSettings> Navigator::routes() const
{
    QList<RouteSettings> list;
    for (const auto& entry : m_entries)
        list.append(entry->settings);
    return list;
}

RouteSettings Navigator::currentRoute() const
{
    return m_entries.empty() ? RouteSettings{} : m_entries.back()->settings;
}

QWidget* Navigator::currentPage() const
{
    return m_entries.empty() ? nullptr : m_entries.back()->page.data();
}

Navigator* Navigator::of(const QWidget* widget)
{
    for (QWidget* w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto* navigator = qobject_cast<Navigator*>(w))
            return navigator;
    }
    return nullptr;
}

bool Navigator::isCurrent(const QWidget* widget)
{
    if (!widget)
        return false;
    if (auto* host = OverlayHost::find(widget); host && host->hasOpenOverlay() && !host->isAncestorOf(widget))
        return false;
    // Walk up through every enclosing stack: each must show the page that holds us.
    const QWidget* child = widget;
    for (QWidget* w = widget->parentWidget(); w; child = w, w = w->parentWidget()) {
        if (auto* navigator = qobject_cast<Navigator*>(w)) {
            if (navigator->currentPage() != child)
                return false;
        }
    }
    return true;
}

Navigator* Navigator::root()
{
    return rootNavigator.data();
}
void Navigator::setRoot(Navigator* navigator)
{
    rootNavigator = navigator;
}
