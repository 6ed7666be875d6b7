/*
 * Lends one given copy to a member: the librarian finds the member, confirms with an optional due
 * date and note, and sends the request. switchTo swaps two panels, a picker built afresh each time
 * and a confirmation that is built once and kept. Searches, scanned cards and retries all pass
 * through beginLookup and lookup, where a running number decides whose answer counts. choose leads
 * to the confirmation, change leads back, and both do nothing while m_request is busy. Every
 * coroutine here that waits checks that the screen still exists before it touches its state.
 */
#include "views/staff/circulation/issue/staff_issue_screen.h"

#include "l10n/app_localizations.h"
#include "models/staff/staff_loan.h"
#include "models/staff/staff_route_args.h"
#include "network/data_exception.h"
#include "providers/staff_lists.h"
#include "repository/staff_repository.h"
#include "route/route_names.h"
#include "theme/app_colors.h"
#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "toolkit/async.h"
#include "toolkit/clock.h"
#include "toolkit/navigator.h"
#include "toolkit/uncaught_errors.h"
#include "views/staff/circulation/issue/staff_borrower_tile.h"
#include "views/staff/circulation/issue/staff_date_picker.h"
#include "views/staff/common/staff_card.h"
#include "views/staff/common/staff_list_tab.h"
#include "views/staff/common/staff_pictures.h"
#include "views/staff/common/staff_search_field.h"
#include "views/common/request_state.h"
#include "views/staff/common/staff_place_controls.h"
#include "views/staff/common/staff_texts.h"
#include "widgets/app_label.h"
#include "widgets/bare_layout.h"
#include "widgets/buttons.h"
#include "widgets/headers.h"
#include "widgets/icon_view.h"
#include "widgets/image_loader.h"
#include "widgets/message_state_view.h"
#include "widgets/notes.h"
#include "widgets/page_scaffolds.h"
#include "widgets/paged_list_view.h"
#include "widgets/text_fields.h"

#include <QApplication>
#include <QBoxLayout>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

namespace {

// The fields whose message explains a refused issue, the most telling first.
const QStringList issueErrorFields{QStringLiteral("copy_id"), QStringLiteral("assigned_user_id"),
                                   QStringLiteral("library_book_id"), QStringLiteral("borrower_id")};

QString issueLabel()
{
    return tr2(QStringLiteral("Issue book"), QStringLiteral("کتاب جاری کریں"));
}

QString loanPeriodText()
{
    return tr2(QStringLiteral("Library's loan period"), QStringLiteral("لائبریری کی مقررہ مدت"));
}

AppLabel* heading(const QString& text)
{
    return new AppLabel(text, appTextStyle(TypeScale::cardTitle, {.color = AppColors::ink, .fontWeight = QFont::Bold}));
}

// The issue request. An issue the service accepted after the screen was left still
// refreshes circulation: nobody is left to hand the loan to.
QCoro::Task<StaffLoan> sendIssue(std::shared_ptr<StaffRepository> repository, QPointer<QWidget> screen,
                                 QPointer<ProviderContainer> container, qint64 borrowerId, qint64 copyId,
                                 std::optional<QDate> due, QString note)
{
    // The coroutine holds its arguments by value and touches no member of the screen, so the
    // request can finish after the screen is gone. The container is watched for the same reason.
    // While the screen is open, issue() deals with the loan instead.
    StaffLoan loan = co_await repository->apiIssue(borrowerId, copyId, due, note);
    if (container && !ScreenTask::isOpen(screen))
        refreshStaffCirculation(*container);
    co_return loan;
}

// A picture of what a panel showed, fading out over the panel that replaced it. It
// takes no input: the new panel works at once.
void fadeOut(QWidget* over, QPoint at, const QPixmap& picture, int ms)
{
    // The label owns both the effect and the animation, so deleting it at the end of the fade
    // removes all three; if the screen goes first, they go with it.
    auto* ghost = new QLabel(over);
    ghost->setPixmap(picture);
    ghost->setAttribute(Qt::WA_TransparentForMouseEvents);
    ghost->setFocusPolicy(Qt::NoFocus);
    // A grabbed picture holds device pixels. On a screen with ratio 2, a picture 800 pixels wide
    // has to cover 400 logical units.
    ghost->setGeometry(QRect(at, picture.deviceIndependentSize().toSize()));
    auto* opacity = new QGraphicsOpacityEffect(ghost);
    ghost->setGraphicsEffect(opacity);
    auto* fade = new QPropertyAnimation(opacity, "opacity", ghost);
    fade->setDuration(ms);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    QObject::connect(fade, &QPropertyAnimation::finished, ghost, &QObject::deleteLater);
    ghost->show();
    ghost->raise();
    fade->start();
}

}  // namespace

StaffIssueScreen::StaffIssueScreen(ProviderContainer& container, const StaffCopy& copy, QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_copy(copy),
      m_loader(container.read(imageLoaderProvider)),
      m_page(new ScrollingPage),
      m_panelSlot(nullptr),
      m_request(this, [this](bool busy) { showBusy(busy); })
{
    // No lookup starts in the constructor; the first showEvent does that. showPicker comes last
    // because switchTo needs the screen's layout and m_page in place.
    setObjectName(QStringLiteral("staffIssueScreen"));
    setFocusPolicy(Qt::ClickFocus);
    auto* column = bareColumn(this);
    column->setSpacing(0);
    column->addWidget(new SubPageHeader(issueLabel()));
    auto* content = new QWidget;
    auto* body = bareColumn(content);
    body->setContentsMargins(20, 12, 20, 28);
    body->setSpacing(16);
    // This copy card belongs to the scrolling page and is seen with the confirmation. The picker
    // hides that page and carries a copy card of its own.
    body->addWidget(buildCopyCard());
    m_panelSlot = bareColumn();
    body->addLayout(m_panelSlot);
    body->addStretch();
    m_page->setContent(content);
    column->addWidget(m_page, 1);
    showPicker();
}

// Null while the confirmation is up. With the picker up it is the list once there are members,
// else the widget that stands in for them: loading, failure or no member.
QWidget* StaffIssueScreen::results() const
{
    if (!m_borrowerList)
        return nullptr;
    return m_borrowers->itemCount() > 0 ? m_borrowerList : m_resultsState.data();
}

QList<StaffBorrower> StaffIssueScreen::shownBorrowers() const
{
    return m_borrowers ? m_borrowers->records() : QList<StaffBorrower>();
}

void StaffIssueScreen::showEvent(QShowEvent* event)
{
    runGuarded("StaffIssueScreen::showEvent", [&] {
        QWidget::showEvent(event);
        // The default list of members for this copy loads once the page is shown.
        if (!m_started) {
            // The show event comes again whenever the page reappears, for example after the scan
            // page. The flag keeps such a return from starting another lookup over the members
            // already found.
            m_started = true;
            startLookup(false);
            setFocus(Qt::OtherFocusReason);
        }
    });
}

QWidget* StaffIssueScreen::buildCopyCard()
{
    auto* content = new QWidget;
    auto* row = bareRow(content);
    row->setSpacing(12);
    row->addWidget(new StaffJacket(m_loader, m_copy.title, m_copy.authors, m_copy.coverUrl, 44, 62, content), 0,
                   Qt::AlignTop);
    auto* text = bareColumn();
    text->setSpacing(4);
    auto* title = new AppLabel(m_copy.title.value_or(QString()),
                               appTextStyle(TypeScale::cardTitle, {.color = AppColors::ink, .fontWeight = QFont::Bold}),
                               content);
    title->setObjectName(QStringLiteral("staffIssueTitle"));
    title->setWordWrap(true);
    title->setMaxLines(2);
    text->addWidget(title);
    if (const QString location = m_copy.location(); !location.isEmpty()) {
        auto* where = new AppLabel(location, appTextStyle(TypeScale::label, {.color = AppColors::muted}), content);
        where->setObjectName(QStringLiteral("staffIssueLocation"));
        where->setMaxLines(1);
        text->addWidget(where);
    }
    text->addStretch();
    row->addLayout(text, 1);
    auto* card = new StaffCard(content, {}, StaffCard::defaultPadding, AppColors::cream);
    card->setObjectName(QStringLiteral("staffIssueCopy"));
    // With Maximum the card does not grow beyond its natural height when the page has room to
    // spare.
    card->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    return card;
}

// --- Panels

void StaffIssueScreen::switchTo(QWidget* panel)
{
    // Swaps the visible panel and moves the focus. The old panel has to be pictured before it is
    // hidden. Callers set or reset m_chosen first, because it decides which widget gets the focus.
    QWidget* old = m_panel;
    if (old == panel)
        return;
    if (old && old->isVisible() && old->width() > 0 && old->height() > 0)
        fadeOut(this, old->mapTo(this, QPoint(0, 0)), old->grab(), fadeMs);
    // The old picker is deleted later and not at once, since the switch can run inside a signal of
    // its own list. The confirmation is only hidden, which keeps the note typed in it.
    if (old) {
        old->hide();
        if (old != m_confirm)
            old->deleteLater();
    }
    // The picker is a list of its own that scrolls; the confirmation is in the page.
    if (panel->parent() == nullptr && panel == m_confirm)
        m_panelSlot->addWidget(panel);
    else if (panel->parent() == nullptr)
        static_cast<QBoxLayout*>(layout())->addWidget(panel, 1);
    // The scrolling page holds nothing but the copy card and the confirmation; the picker lies
    // beside it in the screen's own layout and needs the whole height.
    m_page->setVisible(panel == m_confirm);
    panel->show();
    m_panel = panel;
    // The confirmation's "Issue book" takes the keyboard. The picker leaves it with the
    // page, outside the search field, so that a card scanned at once is read whole;
    // typing goes on into the search.
    setFocusProxy(m_chosen ? m_issue : nullptr);
    // The constructor's call ends here, as the page is not on screen yet; showEvent sets the focus
    // later.
    if (!isVisible())
        return;
    QWidget* focus = m_chosen ? static_cast<QWidget*>(m_issue) : this;
    focus->setFocus(Qt::OtherFocusReason);
    // Keyboard users press Enter on what they can see, once the panel is laid out.
    if (m_chosen)
        QTimer::singleShot(0, focus, guarded("StaffIssueScreen show focus", [this, focus = QPointer<QWidget>(focus)] {
                               // The focus may have moved on before the timer fires; the page then
                               // stays where it is.
                               if (focus && focus->hasFocus())
                                   m_page->scrollArea()->ensureWidgetVisible(focus, 0, 28);
                           }));
}

void StaffIssueScreen::showPicker()
{
    // The tile goes once the fade has taken its picture.
    if (m_chosenTile)
        m_chosenTile->deleteLater();
    // m_change was handed to the tile as its trailing widget and goes with it, so both pointers
    // are cleared together. showBusy relies on m_change being null here.
    m_chosenTile = nullptr;
    m_change = nullptr;
    switchTo(buildPicker());
}

// Needs m_chosen to be set. The panel is reused from the second time on, while the tile and its
// Change button are made anew for each member.
void StaffIssueScreen::showConfirm()
{
    if (!m_confirm)
        m_confirm = buildConfirm();
    m_change = new AppButton(
        tr2(QStringLiteral("Change"), QStringLiteral("تبدیل کریں")), AppButtonStyle::Plain,
        AppButtonOptions{.height = 36_h, .fontSize = TypeScale::body, .expand = false, .look = textButtonLook()});
    m_change->setObjectName(QStringLiteral("staffIssueChange"));
    // The member's texts give way first: the button keeps its whole label.
    m_change->setMinimumWidth(m_change->sizeHint().width());
    connect(m_change, &QAbstractButton::clicked, this, guarded("StaffIssueScreen change", [this] { change(); }));
    // The tile takes over m_change. It gets no tap handler, so it does not react to a tap itself.
    m_chosenTile = new StaffBorrowerTile(m_loader, *m_chosen, {}, m_change);
    m_chosenTile->setObjectName(QStringLiteral("staffIssueChosen"));
    m_chosenSlot->addWidget(m_chosenTile);
    // The banner informs and leaves the issue button as it is; a refusal by the service comes back
    // through issue().
    m_limitBanner->setVisible(!m_chosen->canBorrow);
    renderError();
    // These widgets leave with the picker. Their pointers are cleared before the switch, because
    // renderResults, takeScan, keyPressEvent and moveFocus test them for null to learn whether the
    // picker is up. A lookup answered during the confirmation thus updates m_results and draws
    // nothing.
    m_scanCard = nullptr;
    m_search = nullptr;
    m_cardLine = nullptr;
    m_borrowers = nullptr;
    m_borrowerList = nullptr;
    switchTo(m_confirm);
}

// Returns the list and not the panel made here: the panel becomes the list's header. The list has
// no parent yet, which is how switchTo knows that it must be placed in a layout.
QWidget* StaffIssueScreen::buildPicker()
{
    // The copy, the search and the card line scroll with the members.
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("staffIssuePicker"));
    auto* column = bareColumn(panel);
    column->setContentsMargins(0, 0, 0, 12);
    column->setSpacing(12);
    column->addWidget(buildCopyCard());
    column->addSpacing(4);
    column->addWidget(heading(tr2(QStringLiteral("Who is borrowing?"), QStringLiteral("کون لے رہا ہے؟"))));
    m_scanCard = new AppButton(tr2(QStringLiteral("Scan membership card"), QStringLiteral("ممبرشپ کارڈ اسکین کریں")),
                               AppButtonStyle::Sage, AppButtonOptions{.icon = AppIcon::Badge, .height = 50_h}, panel);
    m_scanCard->setObjectName(QStringLiteral("staffIssueScanCard"));
    connect(m_scanCard, &QAbstractButton::clicked, this, guarded("StaffIssueScreen scan card", [this] {
                spawn(scanCard(), QStringLiteral("StaffIssueScreen scan card"));
            }));
    column->addWidget(m_scanCard);
    m_search = new StaffSearchField(
        tr2(QStringLiteral("Search name, email, phone or card no."),
            QStringLiteral("نام، ای میل، فون یا کارڈ نمبر تلاش کریں")),
        QString(), [this](const QString& text) { search(text); }, panel);
    m_search->setObjectName(QStringLiteral("staffIssueSearch"));
    // The filter sees Up and Down before the line edit does; the list gets the same filter further
    // down, so moveFocus can carry the focus between the two.
    m_search->lineEdit()->installEventFilter(this);
    column->addWidget(m_search);
    m_cardLine = new AppLabel(QString(), appTextStyle(TypeScale::label, {.color = AppColors::muted}), panel);
    m_cardLine->setObjectName(QStringLiteral("staffIssueCardLine"));
    column->addWidget(m_cardLine);
    // A card code outlives a visit to the confirmation, so the new picker shows its line again.
    renderCardLine();

    m_borrowers = new StaffBorrowerRows([this] { return lookUpAgain(); });
    auto* members = new StaffBorrowerDelegate(m_loader, m_borrowers);
    auto* list = new PagedListView(
        m_borrowers, members,
        staffListViewOptions({.headers = {panel},
                              .padding = QMarginsF(20, 12, 20, 28),
                              .footerFor = [this, rows = QPointer<StaffBorrowerRows>(m_borrowers)](
                                               PagedListFooter state, QWidget* parent) -> QWidget* {
                                  // An empty widget fills the place when there is nothing to say.
                                  // Either way the widget is kept in m_resultsState, from which
                                  // results() answers.
                                  if (!rows || state == PagedListFooter::None || state == PagedListFooter::End)
                                      m_resultsState = new QWidget(parent);
                                  else
                                      m_resultsState = staffListFooter(
                                          m_container, rows, state, parent, [this] { startLookup(false); },
                                          [this](QWidget* parent) { return noMemberView(parent); });
                                  return m_resultsState.data();
                              }}));
    list->setObjectName(QStringLiteral("staffIssueMembers"));
    // Model and delegate were created before the list and without a parent. Owned by the list,
    // they go when the picker goes.
    m_borrowers->setParent(list);
    members->setParent(list);
    connect(
        list, &PagedListView::recordActivated, this,
        guarded("StaffIssueScreen choose", [this, rows = QPointer<StaffBorrowerRows>(m_borrowers)](qsizetype row, int) {
            if (const StaffBorrower* borrower = rows ? rows->record(row) : nullptr) {
                // The member is copied out of the model first, because choosing sends away the
                // list that owns the record.
                const StaffBorrower chosen = *borrower;
                choose(chosen);
            }
        }));
    // A photo arrived: the members on screen are drawn again.
    connect(m_loader.get(), &ImageLoader::finished, list, [list] { list->viewport()->update(); });
    list->installEventFilter(this);
    m_borrowerList = list;
    // Coming back from the confirmation shows the last answer again without a new request.
    renderResults();
    return list;
}

void StaffIssueScreen::renderResults()
{
    if (!m_borrowers)
        return;
    // The focus is read before the rows change. It then moves to the search field, since the
    // member it stood on may not be in the new answer.
    const bool hadFocus = m_borrowerList->hasFocus();
    const AsyncValue<QList<StaffBorrower>> value = m_results;
    // The order matters: value() is read only once loading and error are ruled out.
    if (value.isLoading())
        m_borrowers->showLoading();
    else if (value.hasError())
        m_borrowers->showFailure(value.error());
    else
        m_borrowers->showRecords(*value.value());
    if (hadFocus && m_search)
        m_search->lineEdit()->setFocus(Qt::OtherFocusReason);
}

QWidget* StaffIssueScreen::noMemberView(QWidget* parent) const
{
    auto* view = new MessageStateView(
        AppIcon::Groups, tr2(QStringLiteral("No member found"), QStringLiteral("کوئی ممبر نہیں ملا")),
        {.message = tr2(QStringLiteral("Only members with an active, approved membership of this library can borrow."),
                        QStringLiteral("صرف اس لائبریری کی فعال، منظور شدہ ممبرشپ والے ممبر کتاب لے سکتے ہیں۔")),
         .compact = true},
        parent);
    view->setObjectName(QStringLiteral("staffIssueNoMember"));
    return view;
}

// Builds what is the same for every member; showConfirm fills m_chosenSlot and sets the banners.
// The note and due date therefore stay when another member is chosen.
QWidget* StaffIssueScreen::buildConfirm()
{
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("staffIssueConfirm"));
    auto* column = bareColumn(panel);
    column->setSpacing(12);
    column->addWidget(heading(tr2(QStringLiteral("Issue to"), QStringLiteral("جاری کریں"))));
    m_chosenSlot = bareColumn();
    column->addLayout(m_chosenSlot);
    m_limitBanner = new FormErrorBanner(
        tr2(QStringLiteral("Borrowing limit reached"), QStringLiteral("حد پوری ہو گئی")),
        tr2(QStringLiteral("This member's plan allows no more books right now. Return one first."),
            QStringLiteral("اس ممبر کا پلان ابھی مزید کتابوں کی اجازت نہیں دیتا۔ پہلے ایک واپس کریں۔")),
        panel);
    m_limitBanner->setObjectName(QStringLiteral("staffIssueLimit"));
    column->addWidget(m_limitBanner);
    column->addSpacing(4);
    column->addWidget(heading(tr2(QStringLiteral("Due date"), QStringLiteral("واپسی کی تاریخ"))));
    m_dueSlot = bareColumn();
    column->addLayout(m_dueSlot);
    m_note = new AppTextField(AppTextFieldOptions{.label = tr2(QStringLiteral("Note"), QStringLiteral("نوٹ")),
                                                  .badge = tr2(QStringLiteral("Optional"), QStringLiteral("اختیاری")),
                                                  .textCapitalization = TextCapitalization::Sentences,
                                                  .maxLines = 2},
                              panel);
    m_note->setObjectName(QStringLiteral("staffIssueNote"));
    column->addWidget(m_note);
    m_errorBanner = new FormErrorBanner(
        tr2(QStringLiteral("Couldn't issue this book"), QStringLiteral("یہ کتاب جاری نہیں ہو سکی")), QString(), panel);
    m_errorBanner->setObjectName(QStringLiteral("staffIssueError"));
    m_errorBanner->hide();
    column->addWidget(m_errorBanner);
    m_issue = new AppButton(issueLabel(), AppButtonStyle::Primary,
                            AppButtonOptions{.icon = AppIcon::Send, .height = 52_h}, panel);
    m_issue->setObjectName(QStringLiteral("staffIssueButton"));
    connect(m_issue, &QAbstractButton::clicked, this,
            guarded("StaffIssueScreen issue", [this] { spawn(issue(), QStringLiteral("StaffIssueScreen issue")); }));
    column->addWidget(m_issue);
    // renderDue puts its card into m_dueSlot, so it can run only after the slot exists.
    renderDue();
    return panel;
}

void StaffIssueScreen::renderCardLine()
{
    if (!m_cardLine)
        return;
    // The code is filled in after the language is chosen, so both patterns need their own %1.
    // Without a code the label is hidden and takes no room in the column.
    m_cardLine->setText(
        m_cardCode ? tr2(QStringLiteral("Card: %1"), QStringLiteral("کارڈ: %1")).arg(staffLeftToRight(*m_cardCode))
                   : QString());
    m_cardLine->setVisible(m_cardCode.has_value());
}

// Replaces the whole card, since its text, its last control and its accessible name all depend on
// m_due.
void StaffIssueScreen::renderDue()
{
    // Both flags are read before the card is hidden, because hiding moves the focus away. Two are
    // needed since isAncestorOf is false for the card itself: one covers the clear button inside,
    // the other the card. After clearing by keyboard the focus lands on the new card.
    const bool hadFocus = m_dueCard && m_dueCard->isAncestorOf(QApplication::focusWidget());
    const bool cardHadFocus = m_dueCard && m_dueCard->hasFocus();
    if (m_dueCard) {
        m_dueCard->hide();
        // Deleted later because the clear button's own click handler calls this method, and the
        // button sits inside this card.
        m_dueCard->deleteLater();
    }
    auto* content = new QWidget;
    // As tall with the clear button as with the chevron: the card keeps its height.
    content->setMinimumHeight(qCeil(32_r));
    auto* row = bareRow(content);
    row->setSpacing(10);
    row->addWidget(new IconView(AppIcon::CalendarToday, 20_r, AppColors::primary, content), 0, Qt::AlignVCenter);
    // Noon stands for the day, so a shift of less than 12 hours in formatting could not turn it
    // into a neighbouring date.
    const QString text = m_due ? staffDate(QDateTime(*m_due, QTime(12, 0))) : loanPeriodText();
    m_dueLabel = new AppLabel(
        text, appTextStyle(TypeScale::rowTitle, {.color = AppColors::ink, .fontWeight = QFont::DemiBold}), content);
    m_dueLabel->setObjectName(QStringLiteral("staffIssueDueText"));
    m_dueLabel->setMaxLines(1);
    row->addWidget(m_dueLabel, 1);
    m_clearDue = nullptr;
    if (m_due) {
        // The button's text names what clearing returns to, the library's loan period, and not the
        // act of clearing.
        m_clearDue = new PlainIconButton(
            AppIcon::Cancel, loanPeriodText(),
            PlainIconButtonOptions{.iconSize = 20_r, .color = AppColors::muted, .boxSize = 32_r}, content);
        m_clearDue->setObjectName(QStringLiteral("staffIssueClearDue"));
        connect(m_clearDue, &QAbstractButton::clicked, this, guarded("StaffIssueScreen clear due", [this] {
                    m_due.reset();
                    renderDue();
                }));
        row->addWidget(m_clearDue, 0, Qt::AlignVCenter);
    } else {
        row->addWidget(new IconView(AppIcon::ChevronRight, 20_r, AppColors::hint, content), 0, Qt::AlignVCenter);
    }
    m_dueCard = new StaffCard(
        content, [this] { spawn(pickDate(), QStringLiteral("StaffIssueScreen due date")); }, StaffCard::defaultPadding,
        AppColors::surface);
    m_dueCard->setObjectName(QStringLiteral("staffIssueDue"));
    m_dueCard->setAccessibleName(tr2(QStringLiteral("Due date"), QStringLiteral("واپسی کی تاریخ"))
                                 + QStringLiteral(": ") + text);
    m_dueSlot->addWidget(m_dueCard);
    if (hadFocus || cardHadFocus)
        m_dueCard->setFocus(Qt::OtherFocusReason);
}

void StaffIssueScreen::renderError()
{
    // The banner does not exist until the first confirmation has been built.
    if (!m_errorBanner)
        return;
    // The text is replaced only when there is a message; without one the banner is just hidden.
    if (m_error)
        m_errorBanner->setError(
            tr2(QStringLiteral("Couldn't issue this book"), QStringLiteral("یہ کتاب جاری نہیں ہو سکی")), *m_error);
    m_errorBanner->setVisible(m_error.has_value());
}

void StaffIssueScreen::showBusy(bool busy)
{
    // Called by m_request when it starts and when it ends. Pressing Enter on the button stores
    // true in m_issueHadFocus before it is disabled; at the end the exchange reads true, resets
    // it, and the button gets the focus back. If the focus was elsewhere at the start, it is left
    // alone.
    if (m_issue) {
        // Disabling the button gives its focus away; it takes it back for Enter to retry.
        const bool hadFocus = busy ? m_issue->hasFocus() : std::exchange(m_issueHadFocus, false);
        if (busy)
            m_issueHadFocus = hadFocus;
        // The button must be enabled before it asks for the focus, as a disabled widget cannot
        // take it.
        m_issue->setEnabled(!busy);
        if (!busy && hadFocus)
            m_issue->setFocus(Qt::OtherFocusReason);
        m_issue->setLabel(busy ? tr2(QStringLiteral("Saving…"), QStringLiteral("محفوظ ہو رہا ہے…")) : issueLabel());
    }
    if (m_change)
        m_change->setEnabled(!busy);
}

// --- Finding the member

void StaffIssueScreen::search(const QString& text)
{
    // The members of this text are shown or on their way.
    if (!m_cardCode && m_latestSearch.isLatest(text))
        return;
    // A typed search drops the card, and lookUpCard clears the text, so a request carries a card
    // code or a search text but not both.
    m_searchText = text;
    m_cardCode.reset();
    renderCardLine();
    startLookup(false);
}

// byCard is true only for a fresh scan. A retry passes false while m_cardCode may still be set:
// the card is looked up again, but its only member is not chosen without a tap.
void StaffIssueScreen::startLookup(bool byCard)
{
    const int generation = beginLookup(byCard);
    spawn(lookup(generation, m_cardCode, m_searchText), QStringLiteral("StaffIssueScreen lookup"));
}

// The same as startLookup, except that the caller can wait for the answer; the list's model uses
// it to load again.
QCoro::Task<void> StaffIssueScreen::lookUpAgain()
{
    const int generation = beginLookup(false);
    co_await lookup(generation, m_cardCode, m_searchText);
}

// Makes every earlier lookup stale before the new one is sent. If a scan gets number 5, both
// counters hold 5; text typed next makes m_lookup 6 and m_cardLookup 0, so the late answer 5 is
// dropped and chooses nobody.
int StaffIssueScreen::beginLookup(bool byCard)
{
    const int generation = ++m_lookup;
    m_cardLookup = byCard ? generation : 0;
    // After a card, the text searched before must count as new if it is typed again.
    if (byCard)
        m_latestSearch.forget();
    else
        m_latestSearch.begin(m_searchText);
    // The old members leave the list at once, so nobody is picked from the answer to an earlier
    // question.
    m_results = AsyncValue<QList<StaffBorrower>>::loading();
    renderResults();
    return generation;
}

// Takes code and search by value, since both members can change while the request is under way.
QCoro::Task<void> StaffIssueScreen::lookup(int generation, std::optional<QString> code, QString search)
{
    // Made before the wait, because afterwards it is the one way to tell whether this object still
    // exists.
    const QPointer<StaffIssueScreen> self(this);
    const auto repository = m_container.read(staffRepository);
    AsyncValue<QList<StaffBorrower>> result = AsyncValue<QList<StaffBorrower>>::loading();
    try {
        result = AsyncValue<QList<StaffBorrower>>::data(co_await repository->apiBorrowers(code, m_copy.id, search));
    } catch (...) {
        // The failure becomes a value, so the checks below treat both outcomes alike and a stale
        // error is dropped just like a stale answer.
        result = AsyncValue<QList<StaffBorrower>>::error(std::current_exception());
    }
    // A newer lookup replaced this one: its answer is not shown.
    if (!self || !ScreenTask::isOpen(self) || generation != m_lookup)
        co_return;
    // Only a text search is reported as failed, so that the same text can be asked again; a card's
    // failure concerns no text.
    if (result.hasError() && !code)
        m_latestSearch.failed(search);
    m_results = result;
    renderResults();
    // A card's only member is chosen while that card's lookup is still the latest:
    // never a member the librarian is no longer looking at.
    if (generation == m_cardLookup && !m_chosen && result.hasValue() && result.value()->size() == 1)
        choose(result.value()->front());
}

QCoro::Task<void> StaffIssueScreen::scanCard()
{
    Navigator* stack = Navigator::of(this);
    if (!stack)
        co_return;
    const QPointer<StaffIssueScreen> self(this);
    const StaffScanArgs args{.mode = StaffScanMode::Member, .intent = StaffScanIntent::Any};
    const QVariant answer = co_await stack->pushNamed(RouteNames::staffScan, QVariant::fromValue(args));
    // While the scan page was up this screen may have closed or a member may have been chosen.
    // Going back without a scan yields no string, and the current members then stay.
    if (!self || !ScreenTask::isOpen(self) || m_chosen || answer.metaType() != QMetaType::fromType<QString>())
        co_return;
    lookUpCard(answer.toString());
}

void StaffIssueScreen::lookUpCard(const QString& code)
{
    // The card replaces the search; the field keeps what was typed.
    m_cardCode = code;
    m_searchText.clear();
    renderCardLine();
    startLookup(true);
}

// False tells the caller that the code was not used. It is taken only while the picker is up, with
// nobody chosen and no request running.
bool StaffIssueScreen::takeScan(const QString& code)
{
    if (!m_search || m_chosen || m_request.isBusy())
        return false;
    lookUpCard(code);
    return true;
}

void StaffIssueScreen::keyPressEvent(QKeyEvent* event)
{
    runGuarded("StaffIssueScreen::keyPressEvent", [&] {
        // The page holds the focus only until the librarian types or moves: the text
        // goes on into the search, Down to the first member.
        if (m_search && hasFocus()) {
            QLineEdit* field = m_search->lineEdit();
            const QString text = event->text();
            // Shift is allowed, so a capital letter counts as typing. Ctrl+F does not, and neither
            // does Backspace, whose text is a control character.
            const bool typed = !text.isEmpty() && text.at(0).isPrint()
                && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
            if (typed) {
                // The focus moves first, then the same event is sent on, so the first letter is
                // not lost. This focus reason does not select the field's text, so the letter adds
                // to it.
                field->setFocus(Qt::OtherFocusReason);
                QApplication::sendEvent(field, event);
                return;
            }
            // Passing the field as the source makes Down act as if pressed there. With no members
            // it returns false and the key takes its usual way.
            if (event->key() == Qt::Key_Down && moveFocus(field, 1)) {
                event->accept();
                return;
            }
        }
        QWidget::keyPressEvent(event);
    });
}

void StaffIssueScreen::choose(const StaffBorrower& borrower)
{
    if (m_request.isBusy())
        return;
    // m_chosen has to be set before showConfirm, which reads it. An error left by the previous
    // member does not carry over.
    m_chosen = borrower;
    m_error.reset();
    showConfirm();
}

void StaffIssueScreen::change()
{
    if (m_request.isBusy() || !m_chosen)
        return;
    // Reset before showPicker, because switchTo gives the focus to the issue button as long as a
    // member is chosen.
    m_chosen.reset();
    m_error.reset();
    renderError();
    showPicker();
}

bool StaffIssueScreen::eventFilter(QObject* watched, QEvent* event)
{
    bool handled = false;
    runGuarded("StaffIssueScreen::eventFilter", [&] {
        if (event->type() != QEvent::KeyPress)
            return;
        const auto* key = static_cast<QKeyEvent*>(event);
        // Arrow keys can carry the keypad modifier, on macOS for instance, so it is ignored; with
        // Shift, Ctrl or another modifier the key goes on to the widget.
        if (key->modifiers() & ~Qt::KeypadModifier)
            return;
        if (key->key() == Qt::Key_Down)
            handled = moveFocus(watched, 1);
        else if (key->key() == Qt::Key_Up)
            handled = moveFocus(watched, -1);
    });
    // True keeps the key from the watched widget.
    return handled || QWidget::eventFilter(watched, event);
}

// Returns true when the key is used up, even if the focus stays. Anything not handled here, such
// as moving between members, is left to the list.
bool StaffIssueScreen::moveFocus(QObject* from, int step)
{
    if (!m_search || !m_borrowerList || m_borrowers->itemCount() == 0)
        return false;
    PagedListModel* rows = m_borrowerList->listModel();
    if (from == m_search->lineEdit()) {
        // Down goes to the first member; Up stays in the field.
        if (step > 0) {
            // Records and list rows are numbered separately, so record 0 is turned into its row
            // here and the current row back into a record below.
            m_borrowerList->setCurrentIndex(rows->index(rows->recordRow(0)));
            m_borrowerList->setFocus(Qt::TabFocusReason);
        }
        return true;
    }
    // Up from the first member goes back to the field above the list.
    if (from == m_borrowerList && step < 0 && rows->recordOf(m_borrowerList->currentIndex().row()) == 0) {
        m_search->lineEdit()->setFocus(Qt::BacktabFocusReason);
        // The search field scrolls with the members, so the list goes back to its top to bring the
        // field into view.
        m_borrowerList->verticalScrollBar()->setValue(0);
        return true;
    }
    return false;
}

// --- Due date and issue

QCoro::Task<void> StaffIssueScreen::pickDate()
{
    const QPointer<StaffIssueScreen> self(this);
    const QDate today = Clock::now().date();
    // Without a date yet, the calendar opens two weeks ahead: on 1 March it starts at 15 March.
    // Days from today up to 365 days ahead can be picked.
    const QDate initial = m_due.value_or(today.addDays(14));
    const std::optional<QDate> picked = co_await pickStaffDate(
        this, tr2(QStringLiteral("Due date"), QStringLiteral("واپسی کی تاریخ")), today, initial, today.addDays(365));
    // A cancelled picker leaves the earlier due date, or the library's period, as it was.
    if (!self || !ScreenTask::isOpen(self) || !picked)
        co_return;
    m_due = *picked;
    renderDue();
}

QCoro::Task<void> StaffIssueScreen::issue()
{
    // A second click or Enter during a request ends here, so one confirmation does not send two
    // issues at once.
    if (!m_chosen || m_request.isBusy())
        co_return;
    m_error.reset();
    renderError();
    const QPointer<StaffIssueScreen> self(this);
    try {
        // The member, date and note are read when the request is made, so later edits do not
        // affect it. An unset m_due is sent as no date.
        const std::optional<StaffLoan> loan = co_await m_request.run(sendIssue(
            m_container.read(staffRepository), QPointer<QWidget>(this), QPointer<ProviderContainer>(&m_container),
            m_chosen->member.id, m_copy.id, m_due, m_note->text()));
        if (!loan || !self)
            co_return;
        Navigator* stack = Navigator::of(this);
        if (!stack)
            co_return;
        QWidget* top = stack->currentPage();
        // The navigator's page may be this widget or one that wraps it, and either counts as being
        // on top. Popping hands the loan to whoever opened the screen.
        if (top && (top == this || top->isAncestorOf(this))) {
            stack->pop(QVariant::fromValue(*loan));
        } else {
            // Something covers this page: the opener gets no loan, so refresh here.
            refreshStaffCirculation(m_container);
            // This page is taken out from beneath the one covering it, which stays open. It comes
            // after the refresh, and nothing here uses the screen afterwards.
            stack->removeRoute(this);
        }
    } catch (const DataException& error) {
        // The screen task rethrows only to a screen that is still open.
        if (!self)
            co_return;
        showSessionExpiredOn401(m_container, error);
        std::optional<QString> message;
        // The first field with a message wins, in the order of the list: if copy_id and
        // borrower_id both have one, the copy's is shown. With none, the failure's general message
        // is used.
        for (const QString& field : issueErrorFields) {
            message = error.fieldError(field);
            if (message)
                break;
        }
        m_error = message.value_or(error.message());
        renderError();
    }
}
