/*
 * Derives a role label and a greeting name from optional account records, treating a missing
 * record as an ordinary case.
 */
#include "utils/staff_names.h"

#include "l10n/app_localizations.h"

#include <QRegularExpression>

QString staffRoleLabel(const std::optional<StaffProfile>& profile)
{
    if (profile && profile->isOwner())
        return tr2(QStringLiteral("Library owner"), QStringLiteral("لائبریری مالک"));
    return tr2(QStringLiteral("Librarian"), QStringLiteral("لائبریرین"));
}

QString staffFirstName(const std::optional<User>& user)
{
    const QString name = user ? user->name.value_or(QString()).trimmed() : QString();
    static const QRegularExpression space(QStringLiteral("\\s"));
    // The name is already trimmed, so no blank comes first: "one two" gives 3 and "one"; a single
    // word gives -1 and stays whole.
    const qsizetype end = name.indexOf(space);
    return end < 0 ? name : name.left(end);
}
