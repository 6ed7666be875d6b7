/*
 * Turns one code, typed, sent by a scanner or handed over in the arguments, into a navigation
 * step. Both submit() and the m_start callback end in handle(), which checks the code against the
 * mode and either pops the page with it or passes it to resolve() for a lookup. m_busy is the gate
 * they share: a code that arrives while it is set is dropped. A code that leads nowhere puts a
 * message under the field and leaves the page open for the next one.
 */
#include "views/staff/circulation/staff_scan_screen.h"

#include "l10n/app_localizations.h"
#include "network/data_exception.h"
#include "providers/staff_state.h"
#include "repository/staff_repository.h"
#include "route/route_names.h"
#include "theme/app_colors.h"
#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "toolkit/async.h"
#include "toolkit/navigator.h"
#include "toolkit/uncaught_errors.h"
#include "widgets/bare_layout.h"
#include "widgets/shown_animation.h"
#include "utils/crash_reporter.h"
#include "utils/staff_isbn.h"
#include "views/staff/common/staff_search_field.h"
#include "views/common/request_state.h"
#include "views/staff/common/staff_place_controls.h"
#include "widgets/app_label.h"
#include "widgets/custom_toast.h"
#include "widgets/headers.h"
#include "widgets/icon_view.h"
#include "widgets/page_scaffolds.h"
#include "widgets/text_fields.h"

#include <QBoxLayout>
#include <QGraphicsOpacityEffect>
#include <QLineEdit>
#include <QPainter>
#include <QVariantAnimation>

namespace {

// Counted in QChars: a 13-digit ISBN is logged whole, a 60-character code only up to its 40th
// character.
constexpr int breadcrumbLength = 40;

// Shared by two outcomes of resolve(): a 404, and an answer with neither a copy nor a shelf that
// can be opened.
QString nothingMatches()
{
    return tr2(QStringLiteral("Nothing in your libraries matches this code."),
               QStringLiteral("آپ کی لائبریریوں میں اس کوڈ سے کچھ نہیں ملا۔"));
}

QString headlineFor(StaffScanMode mode)
{
    switch (mode) {
    case StaffScanMode::Member:
        return tr2(QStringLiteral("Point at the QR code or barcode on the membership card."),
                   QStringLiteral("ممبرشپ کارڈ کے کیو آر کوڈ یا بارکوڈ پر کیمرہ رکھیں۔"));
    case StaffScanMode::Isbn:
        return tr2(QStringLiteral("Point at the barcode on the back cover."),
                   QStringLiteral("پچھلے سرورق کے بارکوڈ پر کیمرہ رکھیں۔"));
    // Copy leaves the switch instead of using a default label, so a compiler can still warn about
    // a new mode without a case, and the function returns text for any value.
    case StaffScanMode::Copy:
        break;
    }
    return tr2(QStringLiteral("Point at the book's ZARVO label: the QR code or the barcode."),
               QStringLiteral("کتاب کے ZARVO لیبل پر کیمرہ رکھیں: کیو آر کوڈ یا بارکوڈ۔"));
}

QString fieldHintFor(StaffScanMode mode)
{
    switch (mode) {
    case StaffScanMode::Member:
        return tr2(QStringLiteral("Membership number or email"), QStringLiteral("ممبرشپ نمبر یا ای میل"));
    case StaffScanMode::Isbn:
        return tr2(QStringLiteral("ISBN-10 or ISBN-13"), QStringLiteral("آئی ایس بی این 10 یا 13"));
    case StaffScanMode::Copy:
        break;
    }
    return tr2(QStringLiteral("Barcode or accession number"), QStringLiteral("بارکوڈ یا ایکسیشن نمبر"));
}

}  // namespace

// The mode outranks the intent: Isbn with ReturnCopy is still titled "Scan ISBN barcode". The
// intent is looked at for Copy alone.
QString staffScanTitle(const StaffScanArgs& args)
{
    switch (args.mode) {
    case StaffScanMode::Isbn:
        return tr2(QStringLiteral("Scan ISBN barcode"), QStringLiteral("آئی ایس بی این بارکوڈ اسکین کریں"));
    case StaffScanMode::Member:
        return tr2(QStringLiteral("Scan membership card"), QStringLiteral("ممبرشپ کارڈ اسکین کریں"));
    case StaffScanMode::Copy:
        break;
    }
    switch (args.intent) {
    case StaffScanIntent::ReturnCopy:
        return tr2(QStringLiteral("Scan to return"), QStringLiteral("واپسی کے لیے اسکین کریں"));
    case StaffScanIntent::Issue:
        return tr2(QStringLiteral("Scan to issue"), QStringLiteral("جاری کرنے کے لیے اسکین کریں"));
    case StaffScanIntent::Any:
        break;
    }
    return tr2(QStringLiteral("Scan a book"), QStringLiteral("کتاب اسکین کریں"));
}

// --- StaffThinProgress

StaffThinProgress::StaffThinProgress(QWidget* parent) : QWidget(parent), m_slide(new QVariantAnimation(this))
{
    setFixedHeight(3);
    m_slide->setStartValue(0.0);
    m_slide->setEndValue(1.0);
    m_slide->setDuration(1200);
    // A loop count of -1 repeats without end, as the length of the work is not known.
    m_slide->setLoopCount(-1);
    connect(m_slide, &QVariantAnimation::valueChanged, this, [this] { update(); });
    runWhileSeen(m_slide, this);
    m_slide->start();
}

void StaffThinProgress::paintEvent(QPaintEvent*)
{
    runGuarded("StaffThinProgress::paintEvent", [&] {
        QPainter painter(this);
        painter.fillRect(rect(), AppColors::sage);
        const qreal segment = width() * 0.3;
        // The segment starts and ends just outside the bar, so the jump back to the start is not
        // seen. With a width of 200 it is 60 wide and x runs from -60 to 200, passing 70 halfway.
        const qreal x = -segment + m_slide->currentValue().toReal() * (width() + segment);
        // Mirrored for right-to-left: with the same 200 width, x = -60 becomes 200, so the segment
        // enters from the right edge.
        const qreal start = layoutDirection() == Qt::RightToLeft ? width() - x - segment : x;
        painter.fillRect(QRectF(start, 0, segment, height()), AppColors::primary);
    });
}

// --- StaffScanScreen

StaffScanScreen::StaffScanScreen(ProviderContainer& container, const StaffScanArgs& args, QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_args(args),
      m_field(new AppTextField(AppTextFieldOptions{
          .hint = fieldHintFor(args.mode), .textInputAction = TextInputAction::Done, .prefixIcon = AppIcon::Keyboard})),
      m_keys(new UsLayoutKeyReader(m_field->lineEdit())),
      m_progress(new StaffThinProgress),
      m_error(new AppLabel(QString(), appTextStyle(TypeScale::body, {.color = AppColors::error}))),
      m_request(this, [this](bool busy) { setBusy(busy); }),
      m_start([this] {
          // A missing or blank code starts nothing, and the page waits for input in the field.
          const QString code = m_args.code.value_or(QString()).trimmed();
          if (!code.isEmpty())
              spawn(handle(code), QStringLiteral("StaffScanScreen hardware code"));
      })
{
    setObjectName(QStringLiteral("staffScanScreen"));
    m_field->setObjectName(QStringLiteral("staffScanField"));
    m_field->lineEdit()->setObjectName(QStringLiteral("staffScanInput"));
    m_field->lineEdit()->setAccessibleName(fieldHintFor(args.mode));
    m_error->setObjectName(QStringLiteral("staffScanError"));
    m_error->setAlignment(Qt::AlignHCenter);
    m_error->hide();
    m_progress->hide();

    auto* page = bareColumn(this, 0);
    page->addWidget(new SubPageHeader(staffScanTitle(args)));

    auto* column = new QWidget;
    auto* items = new QVBoxLayout(column);
    items->setContentsMargins(pageRowInset, 32, pageRowInset, 24);
    items->setSpacing(16);
    items->addWidget(new IconView(AppIcon::QrCodeScanner, 96_r, AppColors::primary, column), 0, Qt::AlignHCenter);
    auto* headline = new AppLabel(
        headlineFor(args.mode),
        appTextStyle(TypeScale::cardTitle, {.color = AppColors::ink, .fontWeight = QFont::DemiBold}), column);
    headline->setAlignment(Qt::AlignHCenter);
    items->addWidget(headline);
    // The field, the bar and the error label were created without a parent; adding them to this
    // layout makes them children of the column.
    items->addWidget(m_field);
    items->addWidget(m_progress);
    items->addWidget(m_error);
    items->addStretch();

    page->addWidget(column, 1);

    setFocusProxy(m_field->lineEdit());
    // The signal's text is ignored because submit() reads the field itself and also has to empty
    // it.
    connect(m_field, &AppTextField::submitted, this, guarded("StaffScanScreen submit", [this](const QString&) {
                spawn(submit(), QStringLiteral("StaffScanScreen submit"));
            }));
}

QLineEdit* StaffScanScreen::lineEdit() const
{
    return m_field->lineEdit();
}

void StaffScanScreen::showEvent(QShowEvent* event)
{
    runGuarded("StaffScanScreen::showEvent", [&] {
        QWidget::showEvent(event);
        lineEdit()->setFocus(Qt::OtherFocusReason);
        m_start.shown(this);
    });
}

void StaffScanScreen::setBusy(bool busy)
{
    m_busy = busy;
    m_keys->setRefusing(busy);
    m_progress->setVisible(busy);
    // Looks disabled but keeps the focus (see UsLayoutKeyReader).
    if (busy) {
        // The widget owns its effect and deletes it when another, or null, is set. That is why
        // each busy spell needs a new one and m_field is the only holder.
        auto* dim = new QGraphicsOpacityEffect(m_field);
        dim->setOpacity(0.5);
        m_field->setGraphicsEffect(dim);
    } else {
        m_field->setGraphicsEffect(nullptr);
    }
}

void StaffScanScreen::showError(const QString& error)
{
    m_error->setText(error);
    m_error->setVisible(!error.isEmpty());
}

bool StaffScanScreen::isTopPage() const
{
    const Navigator* stack = Navigator::of(this);
    const QWidget* top = stack ? stack->currentPage() : nullptr;
    // isAncestorOf() is false for the widget itself, so the page being this screen and the page
    // wrapping it are tested separately. Without a navigator or a current page the answer is
    // false.
    return top && (top == this || top->isAncestorOf(this));
}

QCoro::Task<void> StaffScanScreen::submit()
{
    const QString code = lineEdit()->text().trimmed();
    // Emptied before the wait, so the next scan doesn't get appended to this code. The text is
    // already copied, and a code refused as busy is cleared from the field too.
    lineEdit()->clear();
    // handle() may close this page before it completes, so the members are reached through a
    // guarded pointer afterwards.
    const QPointer<StaffScanScreen> self(this);
    if (!code.isEmpty())
        co_await handle(code);
    if (self && ScreenTask::isOpen(self))
        self->lineEdit()->setFocus(Qt::OtherFocusReason);
}

// The code is taken by value because the coroutine can outlive the caller's string.
QCoro::Task<void> StaffScanScreen::handle(QString code)
{
    if (m_busy)
        co_return;
    // Only the breadcrumb is cut; the request carries the whole code.
    CrashReporter::log(QStringLiteral("scan ") + staffScanModeName(m_args.mode) + QStringLiteral(": ")
                       + code.left(breadcrumbLength));
    if (m_args.mode == StaffScanMode::Isbn) {
        const std::optional<QString> isbn = staffIsbnFrom(code);
        if (!isbn) {
            showError(tr2(QStringLiteral("That code isn't an ISBN. Scan the barcode on the back cover."),
                          QStringLiteral("یہ کوڈ ISBN نہیں ہے۔ پچھلے سرورق پر بارکوڈ اسکین کریں۔")));
            // Returns before busy is set, so the field accepts another scan at once.
            co_return;
        }
        // From here on the opener gets what staffIsbnFrom() returned, not the text as typed.
        code = *isbn;
    }
    if (m_args.mode != StaffScanMode::Copy) {
        // Set before the pop and not cleared here, so a second Enter that still reaches the page
        // is turned away at the top of handle().
        setBusy(true);
        // pop() acts on the top page: without this check, a page lying over this one would be
        // closed and given the code.
        if (Navigator* stack = Navigator::of(this); stack && isTopPage())
            stack->pop(QVariant(code));
        co_return;
    }
    co_await resolve(code);
}

QCoro::Task<void> StaffScanScreen::resolve(QString code)
{
    // Clears the message of the previous code, so it doesn't stand beside the progress bar of this
    // one.
    showError(QString());
    const auto repository = m_container.read(staffRepository);
    const QPointer<StaffScanScreen> self(this);
    std::optional<StaffScanResult> result;
    try {
        result = co_await m_request.run(repository->apiScan(code));
    } catch (const DataException& error) {
        if (showSessionExpiredOn401(m_container, error)) {
            // The session-expired flow leaves the staff area; nothing more here.
            setBusy(true);
        } else if (error.statusCode() == 404) {
            showError(nothingMatches());
        } else {
            showError(error.message());
        }
        co_return;
    }
    // Comes before any use of this after the wait, since the page may be gone by then.
    if (!result || !self)
        co_return;
    // A newer page came over this one meanwhile: the answer no longer has a place.
    Navigator* stack = Navigator::of(this);
    if (!stack || !isTopPage()) {
        // The page stays in place beneath the newer one, so it is made usable again for when it is
        // uncovered.
        setBusy(false);
        co_return;
    }
    // A copy is tested first: an answer with both a copy and a shelf opens the copy's page. The
    // intent travels along as that page's automatic action.
    if (result->copy) {
        const StaffCopy copy = *result->copy;
        stack->pushReplacementNamed(
            RouteNames::staffCopy,
            QVariant::fromValue(
                StaffCopyArgs{.copyId = copy.id, .copy = copy, .autoAction = staffCopyAutoActionFor(m_args.intent)}));
        co_return;
    }
    const std::optional<StaffScannedShelf> shelf = result->shelf;
    // A room can be opened only with both ids. A shelf lacking either falls through to the message
    // for no match.
    if (shelf && shelf->libraryId && shelf->roomId) {
        // Shown before the replacement, while this screen is still there to anchor it. A shelf
        // "A3" in "Hall" reads "Rack A3 · Hall".
        CustomToast::showSnack(this,
                               tr2(QStringLiteral("Rack "), QStringLiteral("ریک ")) + shelf->name.value_or(QString())
                                   + QStringLiteral(" · ") + shelf->roomName.value_or(QString()));
        stack->pushReplacementNamed(
            RouteNames::staffRoom,
            QVariant::fromValue(StaffRoomArgs{.libraryId = *shelf->libraryId, .roomId = *shelf->roomId}));
        co_return;
    }
    setBusy(false);
    showError(nothingMatches());
}
