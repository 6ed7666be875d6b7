#pragma once

// A stack of named pages. Used for the window's root stack and for nested stacks
// (the staff shell). Pushing gives a task that completes with the page's result when
// it is popped, and with an empty value when the page goes any other way.
#include "toolkit/async.h"

#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QStackedLayout;

struct RouteSettings
{
    QString name;
    QVariant arguments;
};

// What a route name resolves to: the settings the stack records (a route table may
// rename it, e.g. to the page it substitutes) and the page widget.
struct NavigatorPage
{
    RouteSettings settings;
    std::unique_ptr<QWidget> widget;
};

class Navigator : public QWidget
{
    Q_OBJECT
public:
    // Resolves a requested route; the navigator takes ownership of the page.
    using PageFactory = std::function<NavigatorPage(const RouteSettings&)>;
    using RoutePredicate = std::function<bool(const RouteSettings&)>;

    explicit Navigator(PageFactory factory, QWidget* parent = nullptr);
    ~Navigator() override;

    QCoro::Task<QVariant> pushNamed(const QString& name, const QVariant& arguments = {});
    // Replaces the top page; the replaced page's push completes with `result`.
    QCoro::Task<QVariant> pushReplacementNamed(const QString& name, const QVariant& arguments = {},
                                               const QVariant& result = {});
    // Pushes, then removes every page below it down to the first that satisfies the
    // predicate (a predicate that is always false clears the stack).
    QCoro::Task<QVariant> pushNamedAndRemoveUntil(const QString& name, const QVariant& arguments,
                                                  const RoutePredicate& keep);
    // Pushes and removes every other page: the new page is the whole stack.
    QCoro::Task<QVariant> pushNamedAndRemoveAll(const QString& name, const QVariant& arguments = {})
    {
        return pushNamedAndRemoveUntil(name, arguments, [](const RouteSettings&) { return false; });
    }
    // Puts a new page in place of the route whose page holds `widget`, wherever it is
    // in the stack: pages above it stay above. The replaced page's push completes with
    // `result`; the task completes empty at once when no route holds `widget`.
    QCoro::Task<QVariant> replaceRoute(const QWidget* widget, const QString& name, const QVariant& arguments = {},
                                       const QVariant& result = {});
    void pop(const QVariant& result = {});
    // Pops unless the top page is the only one; false when nothing was popped.
    bool maybePop(const QVariant& result = {});
    void popUntil(const RoutePredicate& keep);
    // Removes the route whose page holds `widget`, wherever it is in the stack; its
    // push completes with `result`.
    void removeRoute(const QWidget* widget, const QVariant& result = {});
    // Whether a route of this stack holds `widget` (false once its route is gone,
    // even before the page is deleted).
    bool holds(const QWidget* widget) const { return indexOfPage(widget).has_value(); }
    bool canPop() const { return m_entries.size() > 1; }

    QList<RouteSettings> routes() const;
    RouteSettings currentRoute() const;
    QWidget* currentPage() const;

    // Whether the page holding `widget` is on top of its stack, every enclosing
    // stack shows it, and no dialog or sheet covers the window.
    static bool isCurrent(const QWidget* widget);
    // Whether the page holding `widget` is still on its stack: a removed page lingers
    // until its deferred deletion, and must not act then.
    static bool isRouted(const QWidget* widget)
    {
        const Navigator* navigator = of(widget);
        return navigator && navigator->holds(widget);
    }
    // The nearest stack that holds `widget`.
    static Navigator* of(const QWidget* widget);
    // The root stack of the application (set by the entry), for code without a screen.
    static Navigator* root();
    static void setRoot(Navigator* navigator);

Q_SIGNALS:
    void currentChanged();

protected:
    // The outermost stack takes Tab round the window's controls in reading order.
    bool focusNextPrevChild(bool next) override;

private:
    struct Entry
    {
        RouteSettings settings;
        QPointer<QWidget> page;
        Completer<QVariant> result;
    };

    Entry& addPage(const RouteSettings& settings);
    std::optional<size_t> indexOfPage(const QWidget* widget) const;
    void removeEntry(size_t index, const QVariant& result);
    // Takes the page away and completes its result.
    void retire(std::unique_ptr<Entry> entry, const QVariant& result);
    void showTop();

    PageFactory m_factory;
    QStackedLayout* m_layout = nullptr;
    std::vector<std::unique_ptr<Entry>> m_entries;
};
