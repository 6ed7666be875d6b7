/*
 * Leads a staff member from library to room to rack, and ends a finished action with a sheet that
 * can open the next scan. Both are coroutines that suspend while a picker, a load or a sheet is
 * open, so the widgets and the container are held in QPointers and tested after a wait before they
 * are used again. One mark for the whole program admits a single rack pick at a time, and its
 * guard object clears it on each way out. The done sheet answers with a bool, which decides
 * whether a scan follows.
 */
#include "views/staff/circulation/staff_copy_actions.h"

#include "l10n/app_localizations.h"
#include "network/data_exception.h"
#include "providers/staff_state.h"
#include "route/route_names.h"
#include "theme/app_colors.h"
#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "toolkit/navigator.h"
#include "toolkit/overlay_host.h"
#include "toolkit/uncaught_errors.h"
#include "views/common/staff_sheet.h"
#include "widgets/app_label.h"
#include "widgets/buttons.h"
#include "widgets/custom_toast.h"
#include "widgets/option_picker.h"
#include "widgets/progress_spinner.h"

#include <QBoxLayout>
#include <QEasingCurve>
#include <QPainter>
#include <QVariantAnimation>

namespace {

// A plain bool is enough: picks work with widgets, and those belong to the GUI thread.
bool rackPickRunning = false;

// Clears the single-flight mark however the pick ends.
struct RackPickMark
{
    RackPickMark() { rackPickRunning = true; }
    ~RackPickMark() { rackPickRunning = false; }
    // A copy would clear the mark when it died, while the pick it came from was still running.
    RackPickMark(const RackPickMark&) = delete;
    RackPickMark& operator=(const RackPickMark&) = delete;
};

// A layer over the whole window while a list loads: 20 % black, swallowing every
// click and key, closed by nothing but the end of the load.
class BlockingLoader : public QWidget
{
public:
    BlockingLoader()
    {
        setObjectName(QStringLiteral("staffBlockingLoader"));
        auto* layout = new QVBoxLayout(this);
        auto* spinner = new ProgressSpinner(AppColors::primary, this);
        spinner->setFixedSize(40, 40);
        layout->addWidget(spinner, 0, Qt::AlignCenter);
        // A plain QWidget accepts no keyboard focus; with this policy the layer can hold it in
        // place of the page below.
        setFocusPolicy(Qt::StrongFocus);
    }

    // The hint follows the parent's size, to cover it in full. The 400 by 400 only serves before
    // there is a parent.
    QSize sizeHint() const override { return parentWidget() ? parentWidget()->size() : QSize(400, 400); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        runGuarded("BlockingLoader::paintEvent", [&] {
            QPainter painter(this);
            painter.fillRect(rect(), withOpacity(AppColors::shade, 0.2));
        });
    }
};

// Shows the layer, awaits the load and closes the layer on success and failure alike; only then
// does the result or the exception reach the caller.
template <class T>
QCoro::Task<T> withBlockingLoader(QWidget* context, QCoro::Task<T> load)
{
    OverlayHost* host = OverlayHost::of(context);
    auto layer = std::make_unique<BlockingLoader>();
    // Taken before the layer is moved away: afterwards the unique_ptr is null, and this is the
    // handle left for closing it.
    const QPointer<QWidget> shown = layer.get();
    // Not dismissible: Escape and clicks on it do nothing.
    spawn(
        [](OverlayHost* overlay, std::unique_ptr<QWidget> content) -> QCoro::Task<void> {
            // Host and content arrive as parameters, which live in the coroutine's frame. Captures
            // would belong to the temporary lambda and be gone after the first suspension.
            co_await overlay->show(std::move(content), OverlayOptions{OverlayOptions::Placement::Center, false});
        }(host, std::move(layer)),
        QStringLiteral("pickStaffRack loader"));
    // The window can be closed during the load and take the host with it.
    const QPointer<OverlayHost> overlay(host);
    // The exception is stored so that the closing below is written once and runs on both paths.
    std::exception_ptr failure;
    std::optional<T> result;
    try {
        result = co_await std::move(load);
    } catch (...) {
        failure = std::current_exception();
    }
    if (overlay && shown)
        overlay->close(shown);
    // Thrown again only after the layer is closed, so the caller's error toast does not appear
    // together with it.
    if (failure)
        std::rethrow_exception(failure);
    // Without a failure the load has returned, so the optional is set here.
    co_return std::move(*result);
}

// Leaves unset names out, so no separator stands alone: "Main", "" and "Rack 2" give "Main · Rack
// 2".
QString joinedNames(const QStringList& names)
{
    QStringList kept;
    for (const QString& name : names)
        if (!name.isEmpty())
            kept << name;
    return kept.join(QStringLiteral(" · "));
}

}  // namespace

bool isStaffRackPickRunning()
{
    return rackPickRunning;
}

QCoro::Task<std::optional<StaffRackChoice>> pickStaffRack(QWidget* context, ProviderContainer& container,
                                                          std::optional<qint64> libraryId)
{
    // Tested before the mark is made. A refused call that built a RackPickMark would clear the
    // mark of the running pick on its way out.
    if (rackPickRunning || !context)
        co_return std::nullopt;
    // Lives in the coroutine's frame through all the waits below, until the pick returns or
    // throws.
    const RackPickMark mark;
    const QPointer<QWidget> screen(context);
    const QPointer<ProviderContainer> state(&container);
    // Without a profile the list is empty, and a call that names no library ends there.
    const std::optional<StaffProfile> profile = container.read(staffProfileProvider);
    const QList<StaffLibrary> libraries = profile ? profile->libraries : QList<StaffLibrary>();

    if (!libraryId) {
        if (libraries.isEmpty())
            co_return std::nullopt;
        if (libraries.size() == 1) {
            libraryId = libraries.first().id;
        } else {
            const std::optional<StaffLibrary> chosen = co_await showOptionPicker(
                context, [](const StaffLibrary& library) { return library.name.value_or(QString()); }, libraries,
                tr2(QStringLiteral("Choose library"), QStringLiteral("لائبریری منتخب کریں")));
            if (!chosen || !screen)
                co_return std::nullopt;
            libraryId = chosen->id;
        }
    }
    // Stays empty when a given id is not among the profile's libraries; joinedNames() then leaves
    // it out of the label.
    QString libraryName;
    for (const StaffLibrary& library : libraries)
        if (library.id == *libraryId)
            libraryName = library.name.value_or(QString());

    if (!screen || !state)
        co_return std::nullopt;
    QList<StaffRoom> rooms;
    try {
        // Only a DataException becomes a toast. Another exception passes to the caller, with the
        // layer closed and the mark cleared.
        rooms = co_await withBlockingLoader(screen.data(), state->future(staffRoomsProvider(*libraryId)));
    } catch (const DataException& error) {
        if (screen)
            CustomToast::showSnack(screen, error.message(), true);
        co_return std::nullopt;
    }
    if (!screen || !state)
        co_return std::nullopt;
    if (rooms.isEmpty()) {
        CustomToast::showSnack(screen,
                               tr2(QStringLiteral("This library has no Rooms yet. Add one in the Library tab."),
                                   QStringLiteral("اس لائبریری میں ابھی کوئی کمرہ نہیں۔ لائبریری ٹیب میں شامل کریں۔")),
                               true);
        co_return std::nullopt;
    }
    // Needs the test for an empty list above. With a single room this stays the choice and no
    // picker opens.
    StaffRoom room = rooms.first();
    if (rooms.size() > 1) {
        const std::optional<StaffRoom> chosen = co_await showOptionPicker(
            screen.data(), [](const StaffRoom& r) { return r.name.value_or(QString()); }, rooms,
            tr2(QStringLiteral("Choose Room"), QStringLiteral("کمرہ منتخب کریں")));
        if (!chosen || !screen || !state)
            co_return std::nullopt;
        room = *chosen;
    }

    QList<StaffShelf> shelves;
    try {
        shelves = co_await withBlockingLoader(screen.data(), state->future(staffShelvesProvider(room.id)));
    } catch (const DataException& error) {
        if (screen)
            CustomToast::showSnack(screen, error.message(), true);
        co_return std::nullopt;
    }
    // The container is not used from here on, so only the screen is tested.
    if (!screen)
        co_return std::nullopt;
    if (shelves.isEmpty()) {
        CustomToast::showSnack(screen,
                               tr2(QStringLiteral("This Room has no Racks yet. Add one in the Library tab."),
                                   QStringLiteral("اس کمرے میں ابھی کوئی ریک نہیں۔ لائبریری ٹیب میں شامل کریں۔")),
                               true);
        co_return std::nullopt;
    }
    // The rack is always the user's choice, even when there is one.
    const std::optional<StaffShelf> shelf = co_await showOptionPicker(
        screen.data(),
        [](const StaffShelf& s) {
            // The code tells racks of similar names apart: name "Rack 2" and code "A7" read "Rack
            // 2 · A7". The label returned at the end carries the name alone.
            const QString name = s.name.value_or(QString());
            const QString code = s.code.value_or(QString());
            return code.isEmpty() ? name : name + QStringLiteral(" · ") + code;
        },
        shelves, tr2(QStringLiteral("Choose Rack"), QStringLiteral("ریک منتخب کریں")));
    // Nothing below touches the screen, so a choice counts even if the screen has gone.
    if (!shelf)
        co_return std::nullopt;
    co_return StaffRackChoice{
        .label = joinedNames({libraryName, room.name.value_or(QString()), shelf->name.value_or(QString())}),
        .shelf = *shelf};
}

// --- StaffDoneSheet

namespace {

class CheckMark : public QWidget
{
public:
    // Keeps the address of the owner's scale, not its value: the sheet changes the number and
    // calls update(). The number has to outlive the painting, which holds as the mark is a child
    // of the sheet that owns it.
    explicit CheckMark(const qreal* scale, QWidget* parent) : QWidget(parent), m_scale(scale) { setFixedSize(88, 88); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        runGuarded("CheckMark::paintEvent", [&] {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            // Scaled around the centre: at 0.4 the edge is 88 * 0.4 = 35.2, so the circle runs
            // from 26.4 to 61.6.
            const qreal edge = width() * *m_scale;
            const QRectF circle(QPointF(width() / 2.0 - edge / 2, height() / 2.0 - edge / 2), QSizeF(edge, edge));
            painter.setPen(Qt::NoPen);
            painter.setBrush(AppColors::successFill);
            painter.drawEllipse(circle);
            paintIcon(painter, circle, AppIcon::CheckCircle, edge * 0.7, AppColors::success);
        });
    }

private:
    const qreal* m_scale;
};

}  // namespace

StaffDoneSheet::StaffDoneSheet(const QString& title, const std::optional<QString>& subtitle, QWidget* parent)
    : QWidget(parent),
      m_scanNext(new AppButton(tr2(QStringLiteral("Scan next book"), QStringLiteral("اگلی کتاب اسکین کریں")),
                               AppButtonStyle::Primary,
                               AppButtonOptions{.icon = AppIcon::QrCodeScanner, .height = 52_h})),
      m_done(new AppButton(tr2(QStringLiteral("Done"), QStringLiteral("ہو گیا")), AppButtonStyle::Outline,
                           AppButtonOptions{.height = 48_h}))
{
    setObjectName(QStringLiteral("staffDoneSheet"));
    m_scanNext->setObjectName(QStringLiteral("staffScanNext"));
    m_done->setObjectName(QStringLiteral("staffDone"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(12);
    m_check = new CheckMark(&m_checkScale, this);
    column->addWidget(m_check, 0, Qt::AlignHCenter);
    auto* titleLabel = new AppLabel(title, displayTextStyle(TypeScale::detailTitle), this);
    titleLabel->setObjectName(QStringLiteral("staffDoneTitle"));
    titleLabel->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    column->addWidget(titleLabel);
    // An empty line is treated like none, so it leaves no blank label and no extra spacing.
    if (subtitle && !subtitle->isEmpty()) {
        auto* line = new AppLabel(*subtitle, appTextStyle(TypeScale::body, {.color = AppColors::muted}), this);
        line->setObjectName(QStringLiteral("staffDoneSubtitle"));
        line->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        column->addWidget(line);
    }
    column->addSpacing(8);
    column->addWidget(m_scanNext);
    column->addWidget(m_done);
    // Focus given to the sheet itself goes on to the scan button.
    setFocusProxy(m_scanNext);
    // The bool becomes the sheet's answer, which showStaffDoneSheet() reads. Outside an overlay
    // there is no host and a click does nothing.
    const auto closeWith = [this](bool scanNext) {
        if (OverlayHost* host = OverlayHost::find(this))
            host->close(this, scanNext);
    };
    connect(m_scanNext, &QAbstractButton::clicked, this,
            guarded("StaffDoneSheet scan next", [closeWith] { closeWith(true); }));
    connect(m_done, &QAbstractButton::clicked, this, guarded("StaffDoneSheet done", [closeWith] { closeWith(false); }));
}

void StaffDoneSheet::showEvent(QShowEvent* event)
{
    runGuarded("StaffDoneSheet::showEvent", [&] {
        QWidget::showEvent(event);
        m_scanNext->setFocus(Qt::OtherFocusReason);
        // The animation deletes itself at its end; as a child of the sheet it also goes when the
        // sheet closes earlier.
        auto* grow = new QVariantAnimation(this);
        grow->setStartValue(0.4);
        grow->setEndValue(1.0);
        grow->setDuration(520);
        // This curve swings past its end before it settles, so m_checkScale is above 1.0 for a
        // moment.
        grow->setEasingCurve(QEasingCurve::OutElastic);
        connect(grow, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            m_checkScale = value.toReal();
            m_check->update();
        });
        grow->start(QAbstractAnimation::DeleteWhenStopped);
    });
}

QCoro::Task<void> showStaffDoneSheet(QWidget* opener, std::optional<QString> subtitle, StaffScanIntent intent,
                                     QString title)
{
    if (!opener)
        co_return;
    const QPointer<QWidget> page(opener);
    const QVariant answer = co_await showStaffSheet(opener, std::make_unique<StaffDoneSheet>(title, subtitle));
    // An empty answer reads as false, like "Done". The page is tested as well, since it may have
    // been destroyed or taken off its stack while the sheet was open.
    if (!answer.toBool() || !page || !Navigator::isRouted(page))
        co_return;
    Navigator* stack = Navigator::of(page);
    const QVariant next = QVariant::fromValue(StaffScanArgs{.mode = StaffScanMode::Copy, .intent = intent});
    // Replacing the staff area's own page would take the tabs (or the whole area)
    // with it: the next scan goes above it instead.
    const QWidget* top = stack->currentPage();
    // The opener may be the page itself or a widget inside it.
    const bool openerOnTop = top && (top == page || top->isAncestorOf(page));
    // Replacing the page means that going back from the scan leads to what lay under it, and not
    // to the copy just dealt with.
    if (openerOnTop && stack->canPop())
        stack->pushReplacementNamed(RouteNames::staffScan, next);
    else
        stack->pushNamed(RouteNames::staffScan, next);
}
