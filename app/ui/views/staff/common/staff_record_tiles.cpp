/*
 * Builds the copy and loan tiles as widget trees inside a StaffCard. Two plain functions,
 * staffCopyDetailLine and staffLoanStateLine, choose the wording, colour and icon from the record
 * without making a widget, and the content builders turn their answers into labels. A record is
 * read once, while its tile is built, so a changed record needs a new tile. The loan tile makes
 * its confirm button before its content, because it keeps a pointer to it.
 */
#include "views/staff/common/staff_record_tiles.h"

#include "l10n/app_localizations.h"
#include "theme/app_colors.h"
#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "toolkit/uncaught_errors.h"
#include "views/staff/common/staff_copy_badges.h"
#include "views/staff/common/staff_pictures.h"
#include "views/staff/common/staff_record_tiles.h"
#include "widgets/bare_layout.h"
#include "views/staff/common/staff_texts.h"
#include "widgets/app_label.h"
#include "widgets/buttons.h"
#include "widgets/icon_view.h"

#include <QBoxLayout>

namespace {

// An icon and a line of text beside it.
QWidget* iconLine(AppIcon icon, const QString& text, const TextStyle& style, int maxLines = 1)
{
    // Made without a parent: the caller must put it into a layout, which then gives it one.
    auto* line = new QWidget;
    auto* row = bareRow(line);
    row->setSpacing(6);
    auto* label = new AppLabel(text, style, line);
    label->setMaxLines(maxLines);
    auto* glyph = new IconView(icon, 15_r, style.color, line);
    // Keeps the icon level with the first line when the text is allowed to wrap.
    glyph->centreOnFirstLineOf(label);
    row->addWidget(glyph);
    row->addWidget(label, 1);
    return line;
}

}  // namespace

// --- StaffCopyTile

std::optional<StaffCopyDetailLine> staffCopyDetailLine(const StaffCopy& copy)
{
    // A copy that is not on loan shows its location, or no line at all when the location is empty.
    if (!copy.activeLoan) {
        const QString location = copy.location();
        if (location.isEmpty())
            return std::nullopt;
        return StaffCopyDetailLine{AppIcon::Place, location, false};
    }
    const StaffCopyLoan& loan = *copy.activeLoan;
    // Either the borrower or the name may be missing, and both cases give an empty name.
    const QString name = loan.borrower ? loan.borrower->name.value_or(QString()) : QString();
    const QString due = staffDate(loan.dueAt);
    // Both translations use %1 for the name and %2 for the date. The two are filled in by one
    // call, so a name that itself contains "%2" is not taken for the date's place.
    const QString text = tr2(QStringLiteral("With %1 · due %2"), QStringLiteral("%1 کے پاس · واپسی %2")).arg(name, due);
    return StaffCopyDetailLine{AppIcon::Person, text, loan.isOverdue};
}

namespace {

QWidget* copyTileContent(const std::shared_ptr<ImageLoader>& loader, const StaffCopy& copy)
{
    // A free function, because the tile hands its content to the StaffCard constructor, before the
    // tile itself exists.
    auto* content = new QWidget;
    auto* row = bareRow(content);
    row->setSpacing(12);
    row->addWidget(new StaffJacket(loader, copy.title, copy.authors, copy.coverUrl, 54, 78, content), 0, Qt::AlignTop);
    auto* column = bareColumn();
    column->setSpacing(4);
    auto* title = new AppLabel(copy.title.value_or(QString()),
                               appTextStyle(TypeScale::bodyLarge, {.color = AppColors::ink, .fontWeight = QFont::Bold}),
                               content);
    title->setMaxLines(2);
    title->setObjectName(QStringLiteral("staffCopyTitle"));
    column->addWidget(title);
    if (!copy.authors.isEmpty()) {
        auto* authors = new AppLabel(copy.authors.join(QStringLiteral(", ")),
                                     appTextStyle(TypeScale::label, {.color = AppColors::muted}), content);
        authors->setMaxLines(1);
        column->addWidget(authors);
    }
    auto* badges = bareRow();
    badges->setSpacing(6);
    badges->addWidget(new StaffCopyStatusPill(copy, content));
    // The barcode is read only after it proved non-empty, so the optional holds a value there. The
    // tag gets the stretch and so the room beside the pill.
    if (!copy.barcode.value_or(QString()).isEmpty())
        badges->addWidget(new StaffBarcodeTag(*copy.barcode, content), 1);
    badges->addStretch();
    column->addLayout(badges);
    if (const std::optional<StaffCopyDetailLine> line = staffCopyDetailLine(copy)) {
        // One flag drives both signs of an overdue loan, the error colour and the heavier weight.
        const QColor colour = line->alarming ? AppColors::error : AppColors::bodyText;
        QWidget* detail
            = iconLine(line->icon, line->text,
                       appTextStyle(TypeScale::note,
                                    {.color = colour, .fontWeight = line->alarming ? QFont::DemiBold : QFont::Normal}));
        detail->setObjectName(QStringLiteral("staffCopyDetailLine"));
        column->addWidget(detail);
    }
    // When the jacket is taller than the texts, the spare height goes below them and they stay at
    // the top.
    column->addStretch();
    row->addLayout(column, 1);
    row->addWidget(new IconView(AppIcon::ChevronRight, 20_r, AppColors::hint, content), 0, Qt::AlignVCenter);
    return content;
}

}  // namespace

StaffCopyTile::StaffCopyTile(std::shared_ptr<ImageLoader> loader, const StaffCopy& copy, std::function<void()> onTap,
                             QWidget* parent)
    : StaffCard(copyTileContent(loader, copy), std::move(onTap), defaultPadding, AppColors::cream, parent)
{
    setObjectName(QStringLiteral("staffCopyTile"));
    setAccessibleName(copy.title.value_or(QString()));
}

// --- StaffLoanTile

StaffLoanStateLine staffLoanStateLine(const StaffLoan& loan)
{
    // The state text alone decides, not the dates. A missing or unknown state falls through to the
    // due date, so a loan without a state still reads "Due" and its date, in the muted colour.
    const QString state = loan.state.value_or(QString());
    if (state == QLatin1String("returned"))
        return {tr2(QStringLiteral("Returned %1"), QStringLiteral("واپس %1")).arg(staffDate(loan.returnedAt)),
                AppColors::muted};
    if (state == QLatin1String("return_requested"))
        return {tr2(QStringLiteral("Asked to return %1"), QStringLiteral("واپسی کی درخواست %1"))
                    .arg(staffDate(loan.returnRequestedAt)),
                AppColors::warning};
    // The only state with an icon of its own; the others keep the calendar icon that the struct
    // starts with.
    if (state == QLatin1String("overdue"))
        return {staffDaysOverdue(loan.daysOverdue), AppColors::error, AppIcon::Schedule};
    return {tr2(QStringLiteral("Due %1"), QStringLiteral("واپسی %1")).arg(staffDate(loan.dueAt)), AppColors::muted};
}

namespace {

QWidget* loanTileContent(const std::shared_ptr<ImageLoader>& loader, const StaffLoan& loan, AppButton* confirm)
{
    // The confirm button may be null, and then the tile ends with the row of jacket and texts.
    auto* content = new QWidget;
    auto* column = bareColumn(content);
    column->setSpacing(10);
    auto* row = bareRow();
    row->setSpacing(12);
    row->addWidget(new StaffJacket(loader, loan.title, loan.authors, loan.coverUrl, 44, 62, content), 0, Qt::AlignTop);
    auto* text = bareColumn();
    text->setSpacing(5);
    auto* title = new AppLabel(loan.title.value_or(QString()),
                               appTextStyle(TypeScale::bodyLarge, {.color = AppColors::ink, .fontWeight = QFont::Bold}),
                               content);
    title->setMaxLines(2);
    text->addWidget(title);
    auto* borrower = bareRow();
    borrower->setSpacing(6);
    borrower->addWidget(new StaffAvatar(loader, loan.borrower, 22, content));
    // Without a borrower the label is made all the same, with empty text, so the row keeps its
    // shape.
    auto* name = new AppLabel(loan.borrower ? loan.borrower->name.value_or(QString()) : QString(),
                              appTextStyle(TypeScale::label, {.color = AppColors::bodyText}), content);
    name->setMaxLines(1);
    borrower->addWidget(name, 1);
    text->addLayout(borrower);
    const StaffLoanStateLine state = staffLoanStateLine(loan);
    QWidget* line = iconLine(state.icon, state.text,
                             appTextStyle(TypeScale::note, {.color = state.color, .fontWeight = QFont::DemiBold}));
    line->setObjectName(QStringLiteral("staffLoanStateLine"));
    // The state is put on the whole line as its accessible name, so it can be read without going
    // into the label.
    line->setAccessibleName(state.text);
    text->addWidget(line);
    text->addStretch();
    row->addLayout(text, 1);
    column->addLayout(row);
    // Added to the outer column, so it stands below the jacket and the texts, not beside them.
    // Joining the layout also gives the button its parent.
    if (confirm)
        column->addWidget(confirm);
    return content;
}

AppButton* makeConfirmReturnButton(const StaffLoan& loan, const std::function<void()>& onConfirmReturn)
{
    // No button without a handler, nor for a loan that has a return date. It is returnedAt that
    // counts here, not the state text.
    if (!onConfirmReturn || loan.returnedAt)
        return nullptr;
    auto* button
        = new AppButton(tr2(QStringLiteral("Confirm return"), QStringLiteral("واپسی کی تصدیق کریں")),
                        AppButtonStyle::Outline, AppButtonOptions{.height = 40_h, .fontSize = TypeScale::body});
    button->setObjectName(QStringLiteral("staffConfirmReturn"));
    // The button is the context of its own connection, so the handler's copy goes when the button
    // does.
    QObject::connect(button, &QAbstractButton::clicked, button,
                     guarded("StaffLoanTile confirm return", [onConfirmReturn] { onConfirmReturn(); }));
    return button;
}

}  // namespace

StaffLoanTile::StaffLoanTile(std::shared_ptr<ImageLoader> loader, const StaffLoan& loan, std::function<void()> onTap,
                             std::function<void()> onConfirmReturn, QWidget* parent)
    : StaffCard(nullptr, std::move(onTap), defaultPadding, AppColors::cream, parent)
{
    setObjectName(QStringLiteral("staffLoanTile"));
    setAccessibleName(loan.title.value_or(QString()));
    // Set in the body, with the base given no content. Had the button been stored while the base
    // was being built, the member's own null initialiser would have wiped the pointer afterwards.
    m_confirm = makeConfirmReturnButton(loan, onConfirmReturn);
    // Relies on StaffCard having a layout even when it is built without content.
    layout()->addWidget(loanTileContent(loader, loan, m_confirm));
}
