#pragma once

#include "toolkit/provider.h"
#include "widgets/custom_toast.h"
#include "widgets/option_picker.h"
#include "widgets/screen_task.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <QtGlobal>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

// The picker of a list filter whose first entry means "no filter" ("All cities",
// "Any"). Its options come from a list provider, read on first use and asked for
// again after a failure; closing the sheet without a choice counts as that first
// entry. Gives the new choice (none for no filter), or nothing when the choice stays
// as it was, the screen has gone, or the options failed to load (the error toast has
// then been shown and the provider invalidated, so the next pick loads again).
template <class T>
struct ListFilterPick
{
    QString title;
    QString anyLabel;
    // The option's label; an empty one reads as anyLabel.
    std::function<QString(const T&)> labelOf;
    std::function<std::optional<qint64>(const T&)> idOf;
    // The id chosen now; none while no filter is set.
    std::optional<qint64> current;
};

template <class T>
QCoro::Task<std::optional<std::optional<T>>> pickListFilter(QWidget* screen, ProviderContainer& container,
                                                            const FutureProvider<QList<T>>& provider,
                                                            ListFilterPick<T> pick)
{
    const QPointer<QWidget> self(screen);
    if (container.read(provider).hasError())
        container.invalidate(provider);
    try {
        const QList<T> options = co_await container.future(provider);
        if (!self || !ScreenTask::isOpen(screen))
            co_return std::nullopt;
        // Position 0 is "no filter"; an option is found at its position plus one.
        QList<qsizetype> positions{0};
        std::optional<qsizetype> marked = pick.current ? std::nullopt : std::optional<qsizetype>(0);
        for (qsizetype i = 0; i < options.size(); ++i) {
            positions << i + 1;
            if (pick.current && pick.idOf(options.at(i)) == pick.current)
                marked = i + 1;
        }
        const auto labelOf = [&](qsizetype position) {
            const QString label = position > 0 ? pick.labelOf(options.at(position - 1)) : QString();
            return label.isEmpty() ? pick.anyLabel : label;
        };
        const std::optional<qsizetype> picked = co_await showOptionPicker(self, labelOf, positions, pick.title, marked);
        if (!self || !ScreenTask::isOpen(screen))
            co_return std::nullopt;
        const std::optional<T> chosen
            = picked && *picked > 0 ? std::optional<T>(options.at(*picked - 1)) : std::nullopt;
        if ((chosen ? pick.idOf(*chosen) : std::nullopt) == pick.current)
            co_return std::nullopt;
        co_return std::optional<std::optional<T>>(chosen);
    } catch (...) {
        container.invalidate(provider);
        if (self && ScreenTask::isOpen(screen))
            CustomToast::showSnack(
                screen, QStringLiteral("Couldn’t load this list. Check your connection and try again."), true);
    }
    co_return std::nullopt;
}
