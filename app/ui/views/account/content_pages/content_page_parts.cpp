/*
 * Lays out a service's HTML document as a contact card, an intro, section cards or, failing those,
 * plain text. planContentBody decides first what is shown and which sections stand out;
 * ContentBody then builds the widgets from that plan in order, inside a scrolling page with a
 * refresh indicator. The widgets are filled in their constructors, and the text accessors read
 * back from the labels themselves. A tap on a contact row goes through ContactCard::open to the
 * shared ExternalLinks, and a failure comes back as a snack on the card.
 */
#include "views/account/content_pages/content_page_parts.h"

#include "l10n/app_localizations.h"
#include "theme/app_colors.h"
#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "toolkit/uncaught_errors.h"
#include "utils/external_links.h"
#include "utils/utils.h"
#include "widgets/app_label.h"
#include "widgets/app_refresh_indicator.h"
#include "widgets/bare_layout.h"
#include "widgets/custom_toast.h"
#include "widgets/icon_view.h"
#include "widgets/page_scaffolds.h"

#include <QApplication>
#include <QBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollArea>

namespace {

// The two looks of a section card.
struct CardLook
{
    QColor fill;
    QColor border;
    QColor title;
    QColor text;
    QColor subheading;
};

CardLook cardLook(bool highlighted)
{
    if (highlighted)
        return {AppColors::amberPale, withOpacity(AppColors::gold, 0.35), AppColors::amber, AppColors::amberBody,
                AppColors::amber};
    return {AppColors::surface, AppColors::outline, AppColors::ink, AppColors::bodyText, AppColors::primary};
}

// Needs ASCII digits at the very start, a full stop, white space and then some text. "3. Refunds"
// captures "3" and "Refunds"; "3.1 Refunds" does not match, because no space follows the first
// full stop. sectionNumber and titleWithoutNumber share the pattern, so they agree on which titles
// are numbered.
const QRegularExpression& numberedTitle()
{
    static const QRegularExpression pattern(QStringLiteral("^([0-9]+)\\.\\s+(.+)$"));
    return pattern;
}

// The word boundary at the end keeps longer words out: "Updated: May" matches, "Effectively" does
// not. The match is anchored at the start, so a date phrase later in a sentence does not count.
const QRegularExpression& dateStamp()
{
    static const QRegularExpression pattern(QStringLiteral("^(last updated|updated|effective)\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

AppLabel* wrapped(const QString& text, const TextStyle& style, QWidget* parent)
{
    auto* label = new AppLabel(text, style, parent);
    label->setWordWrap(true);
    return label;
}

// A value that reads left to right (an address, a number) keeps its order on an Urdu row.
QString isolated(const QString& value)
{
    // On a left-to-right page, or for a value that itself reads right to left, the plain text
    // already shows in the right order.
    if (QApplication::layoutDirection() != Qt::RightToLeft || value.isRightToLeft())
        return value;
    // U+2066 opens a left-to-right isolate and U+2069 closes it. Without the pair, the groups of a
    // number such as "+1 555 0100" could be reordered by the right-to-left text around them. The
    // marks become part of the string, so this is for display and not for links.
    return QChar(0x2066) + value + QChar(0x2069);
}

// A bullet point: the amber dot level with the middle of the text's first line.
class BulletLine : public QWidget
{
public:
    BulletLine(AppLabel* text, QWidget* parent) : QWidget(parent), m_text(text)
    {
        auto* row = bareRow(this, 0);
        // The dot is painted and not laid out, so this spacing reserves its room at the leading
        // edge.
        row->addSpacing(int(dotSize + gap));
        // Joining the row makes the label a child of this widget, even though the card created it
        // as its own. paintEvent depends on that: it reads the label's y() as a position inside
        // this widget.
        row->addWidget(text, 1);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        runGuarded("BulletLine::paintEvent", [&] {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(AppColors::gold);
            const qreal centreY = m_text->y() + m_text->firstLineCentre();
            const qreal left = layoutDirection() == Qt::RightToLeft ? width() - dotSize : 0;
            painter.drawEllipse(QRectF(left, centreY - dotSize / 2, dotSize, dotSize));
        });
    }

private:
    static constexpr qreal dotSize = 6_r;
    static constexpr qreal gap = 10_w;
    AppLabel* m_text;
};

// The round badge that carries a section's number.
class NumberBadge : public QWidget
{
public:
    NumberBadge(const QString& number, QWidget* parent) : QWidget(parent), m_number(number)
    {
        setObjectName(QStringLiteral("sectionNumber"));
        QFont font = appTextStyle(TypeScale::caption, {.fontWeight = QFont::Bold}).font;
        // The badge is a circle until the number needs more room, then it widens into a pill.
        // Counting each unit as one pixel, a number 8 wide gives max(26, 20) = 26, and one 20 wide
        // gives 32. The font has to stay the one paintEvent uses, or the measured width no longer
        // fits the drawn number.
        const int width = qMax(int(diameter), QFontMetrics(font).horizontalAdvance(number) + int(12_w));
        setFixedSize(width, int(diameter));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        runGuarded("NumberBadge::paintEvent", [&] {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(AppColors::primary);
            painter.drawRoundedRect(QRectF(rect()), diameter / 2, diameter / 2);
            const TextStyle style
                = appTextStyle(TypeScale::caption, {.color = AppColors::onPrimary, .fontWeight = QFont::Bold});
            painter.setFont(style.font);
            painter.setPen(style.color);
            painter.drawText(rect(), Qt::AlignCenter, m_number);
        });
    }

private:
    static constexpr qreal diameter = 26_r;
    QString m_number;
};

}  // namespace

// --- The plan

std::optional<Qt::LayoutDirection> documentDirection(const QString& text)
{
    // Only characters with a strong direction are counted; digits, spaces and punctuation count
    // for neither side. "فون 123" gives 3 to 0 and reads right to left, while "123" alone gives no
    // direction at all.
    int rightToLeft = 0;
    int leftToRight = 0;
    for (QChar c : text) {
        const QChar::Direction direction = c.direction();
        if (direction == QChar::DirR || direction == QChar::DirAL)
            ++rightToLeft;
        else if (direction == QChar::DirL)
            ++leftToRight;
    }
    if (rightToLeft == 0 && leftToRight == 0)
        return std::nullopt;
    // A tie reads left to right. The majority decides, not the first letter, so an Urdu document
    // that opens with an English name still reads right to left.
    return rightToLeft > leftToRight ? Qt::RightToLeft : Qt::LeftToRight;
}

// Gives the digits as written, without converting them, or nothing for an absent or unnumbered
// title.
std::optional<QString> sectionNumber(const std::optional<QString>& title)
{
    if (!title)
        return std::nullopt;
    const QRegularExpressionMatch match = numberedTitle().match(*title);
    return match.hasMatch() ? std::optional<QString>(match.captured(1)) : std::nullopt;
}

QString titleWithoutNumber(const QString& title)
{
    const QRegularExpressionMatch match = numberedTitle().match(title);
    return match.hasMatch() ? match.captured(2) : title;
}

bool isDateStamp(const QString& text)
{
    return dateStamp().match(text).hasMatch();
}

QString documentUnavailableText()
{
    return tr2(QStringLiteral("This document isn’t available right now. Please try again later."),
               QStringLiteral("یہ دستاویز ابھی دستیاب نہیں۔ براہ کرم بعد میں دوبارہ کوشش کریں۔"));
}

// Works on data alone and makes no widgets. The order of the steps matters: sections are dropped
// first, so that both the count of numbered titles and the notion of the last section refer to
// what is really shown.
ContentBodyPlan planContentBody(const ContentDocument& document, bool helpPage)
{
    ContentBodyPlan plan;
    // Both conditions are needed: a page that is not a help page keeps its contact section as
    // ordinary text even if the document has contact details.
    plan.contactShown = helpPage && document.hasContact();
    for (const ContentSection& section : ContentBlocks::sections(document.html)) {
        // The contact card stands in for the document's own contact section.
        if (plan.contactShown && section.title.value_or(QString()).toLower().startsWith(QLatin1String("contact")))
            continue;
        plan.sections.append(section);
    }
    int numbered = 0;
    for (const ContentSection& section : plan.sections)
        numbered += sectionNumber(section.title) ? 1 : 0;
    for (qsizetype i = 0; i < plan.sections.size(); ++i) {
        const ContentSection& section = plan.sections[i];
        const bool last = i == plan.sections.size() - 1;
        // A titled section without a number stands out only among numbered ones, and not in last
        // place. Titles "1. Scope", "Please note", "2. Fees", "Questions" give false, true, false,
        // false. If no title is numbered, none is highlighted. One entry is added per section, so
        // the list can be read with the same index as the sections.
        plan.highlighted.append(numbered > 0 && section.title && !sectionNumber(section.title) && !last);
    }
    // Filled only when there is no section to show. If it is still empty then, the document had no
    // readable text, and ContentBody shows the unavailable message instead.
    if (plan.sections.isEmpty())
        plan.plainText = Utils::plainTextFromHtml(document.html);
    return plan;
}

// --- DatePill

DatePill::DatePill(const QString& text, QWidget* parent)
    : DecoratedBox({.fill = AppColors::amberPale, .radius = 20_r}, QMarginsF(10_w, 5_h, 12_w, 5_h), parent),
      m_label(
          wrapped(text, appTextStyle(TypeScale::caption, {.color = AppColors::amber, .fontWeight = QFont::Bold}), this))
{
    setObjectName(QStringLiteral("datePill"));
    // Maximum lets the pill shrink and wrap its text but not grow wider than its content.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    auto* row = new QHBoxLayout(this);
    row->setSpacing(int(6_w));
    auto* icon = new IconView(AppIcon::CalendarToday, 14_r, AppColors::amber, this);
    // Keeps the icon beside the first line when the text wraps, where centring it in the row would
    // let it slide down.
    icon->centreOnFirstLineOf(m_label);
    row->addWidget(icon);
    row->addWidget(m_label, 1);
}

QString DatePill::text() const
{
    return m_label->text();
}

// --- ContentIntro

ContentIntro::ContentIntro(const QList<ContentBlock>& blocks, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("contentIntro"));
    auto* column = bareColumn(this, 0);
    for (const ContentBlock& block : blocks) {
        // A date line becomes a pill at its place among the other lines. It is left out of
        // m_lines, so lines() returns the prose only.
        if (isDateStamp(block.text)) {
            auto* pill = new DatePill(block.text, this);
            // With several date lines each gets a pill, and the member keeps the first.
            if (!m_pill)
                m_pill = pill;
            // The alignment keeps the pill at its own width at the reading edge; without it the
            // column would stretch it across.
            column->addWidget(pill, 0, Qt::AlignLeading);
            column->addSpacing(int(10_h));
            continue;
        }
        auto* line = wrapped(block.text, appTextStyle(TypeScale::bodyLarge, {.height = 1.55}), this);
        line->setObjectName(QStringLiteral("introLine"));
        m_lines.append(line);
        column->addWidget(line);
        column->addSpacing(int(6_h));
    }
}

QStringList ContentIntro::lines() const
{
    QStringList texts;
    for (const AppLabel* line : m_lines)
        texts.append(line->text());
    return texts;
}

// --- ContentSectionCard

ContentSectionCard::ContentSectionCard(const ContentSection& section, bool highlighted, QWidget* parent)
    : DecoratedBox({.fill = cardLook(highlighted).fill, .border = cardLook(highlighted).border, .radius = 16_r},
                   QMarginsF(18_w, 16_h, 18_w, 16_h), parent),
      m_number(sectionNumber(section.title)),
      m_highlighted(highlighted)
{
    setObjectName(QStringLiteral("sectionCard"));
    const CardLook look = cardLook(highlighted);
    auto* column = new QVBoxLayout(this);
    column->setSpacing(0);

    const QString title = section.title.value_or(QString());
    auto* heading = new QHBoxLayout;
    heading->setSpacing(int(10_w));
    // The number moves to the badge, so it is cut from the title to avoid showing it twice. An
    // unnumbered title is used whole.
    m_title = wrapped(m_number ? titleWithoutNumber(title) : title,
                      displayTextStyle(TypeScale::sectionTitle, look.title), this);
    m_title->setObjectName(QStringLiteral("sectionTitle"));
    // A number takes precedence over the highlight mark, so a card has at most one of the two. The
    // plan does not highlight numbered sections, but the constructor does not depend on that.
    if (m_number) {
        heading->addWidget(new NumberBadge(*m_number, this), 0, Qt::AlignTop);
    } else if (highlighted) {
        auto* mark = new IconView(AppIcon::InfoOutline, 20_r, look.title, this);
        mark->setObjectName(QStringLiteral("calloutMark"));
        mark->centreOnFirstLineOf(m_title);
        m_infoMark = mark;
        heading->addWidget(mark);
    }
    heading->addWidget(m_title, 1);
    column->addLayout(heading);

    // Each block adds its space above itself, so the card ends with its last block and its own
    // padding, with no loose gap below.
    for (const ContentBlock& block : section.blocks) {
        AppLabel* text = nullptr;
        if (block.kind == ContentBlockKind::Subheading) {
            column->addSpacing(int(12_h));
            text = wrapped(block.text,
                           appTextStyle(TypeScale::body, {.color = look.subheading, .fontWeight = QFont::Bold}), this);
            text->setObjectName(QStringLiteral("subheading"));
            column->addWidget(text);
        } else if (block.kind == ContentBlockKind::Bullet) {
            column->addSpacing(int(8_h));
            text = wrapped(block.text, appTextStyle(TypeScale::body, {.color = look.text, .height = 1.55}), this);
            text->setObjectName(QStringLiteral("bullet"));
            column->addWidget(new BulletLine(text, this));
        } else {
            column->addSpacing(int(8_h));
            text = wrapped(block.text, appTextStyle(TypeScale::body, {.color = look.text, .height = 1.6}), this);
            text->setObjectName(QStringLiteral("paragraph"));
            column->addWidget(text);
        }
        // Every kind of block is recorded here, bullets by their label and not by the line around
        // it, so blockTexts() follows the document's order.
        m_blocks.append(text);
    }
}

QString ContentSectionCard::shownTitle() const
{
    return m_title->text();
}

QStringList ContentSectionCard::blockTexts() const
{
    QStringList texts;
    for (const AppLabel* block : m_blocks)
        texts.append(block->text());
    return texts;
}

// --- ContactRow

ContactRow::ContactRow(AppIcon icon, const QString& label, const QString& value, std::function<void()> onTap,
                       QWidget* parent)
    : KitInteraction<QAbstractButton>(parent),
      m_label(label),
      m_value(value),
      m_onTap(std::move(onTap))
{
    setLabelText(label);
    // Assistive tools get the value as given, without the direction marks that isolated() may add
    // to the visible label.
    setAccessibleDescription(value);
    // The member is tested because the parameter was already moved from.
    if (!m_onTap) {
        // Only shown: no focus stop, no pointing hand.
        setFocusPolicy(Qt::NoFocus);
        unsetCursor();
    }
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(int(16_w), int(12_h), int(12_w), int(12_h));
    row->setSpacing(int(14_w));
    row->addWidget(new IconView(icon, 22_r, AppColors::primary, this), 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(int(2_h));
    auto* caption = new AppLabel(label, appTextStyle(TypeScale::caption, {.color = AppColors::muted}), this);
    caption->setObjectName(QStringLiteral("contactLabel"));
    auto* shown
        = new AppLabel(isolated(value),
                       appTextStyle(TypeScale::rowTitle, {.color = AppColors::ink, .fontWeight = QFont::Medium}), this);
    shown->setObjectName(QStringLiteral("contactValue"));
    shown->setWordWrap(true);
    texts->addWidget(caption);
    texts->addWidget(shown);
    row->addLayout(texts, 1);
    if (m_onTap)
        row->addWidget(new IconView(AppIcon::ChevronRight, 20_r, AppColors::hint, this), 0, Qt::AlignVCenter);
    // Presses and hover on the icons and texts then reach the row, which acts as one button. The
    // loop covers the children that exist at this moment, so it has to stay after the last one is
    // added.
    for (QWidget* child : findChildren<QWidget*>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(this, &QAbstractButton::clicked, this, guarded("ContactRow tap", [this] {
                // A row that is only shown is still a button and can emit clicked, hence the check
                // before the call.
                if (m_onTap)
                    m_onTap();
            }));
}

// This and minimumSizeHint rely on the layout the constructor installs; a row without one would
// dereference null.
QSize ContactRow::sizeHint() const
{
    return layout()->sizeHint();
}

QSize ContactRow::minimumSizeHint() const
{
    return layout()->minimumSize();
}

// Paints only the tint for the row's interaction state; the icons and texts are child widgets and
// draw themselves over it. Nothing is painted for a row without an action or while the tint is
// fully transparent.
void ContactRow::paintEvent(QPaintEvent*)
{
    runGuarded("ContactRow::paintEvent", [&] {
        if (!m_onTap)
            return;
        const qreal opacity = stateLayerOpacity();
        if (opacity <= 0)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(AppColors::primary, opacity));
        painter.drawRoundedRect(QRectF(rect()), 12_r, 12_r);
    });
}

// --- ContactCard

ContactCard::ContactCard(const ContentDocument& document, std::shared_ptr<const ExternalLinks> links, QWidget* parent)
    : DecoratedBox({.fill = AppColors::surface, .border = AppColors::outline, .radius = 16_r},
                   QMarginsF(4_w, 6_h, 4_w, 6_h), parent),
      m_links(std::move(links))
{
    setObjectName(QStringLiteral("contactCard"));
    auto* column = new QVBoxLayout(this);
    column->setSpacing(0);
    // Captures by reference, which holds because it is called only within this constructor. The
    // order of the calls below is the order of the rows, and an empty onTap makes a row that is
    // only shown.
    const auto add
        = [&](const char* name, AppIcon icon, const QString& label, const QString& value, std::function<void()> onTap) {
              auto* row = new ContactRow(icon, label, value, std::move(onTap), this);
              row->setObjectName(QString::fromLatin1(name));
              m_rows.append(row);
              column->addWidget(row);
          };
    // Trimming makes a value of spaces alone count as absent, so it gets no row. The tap handlers
    // capture these strings by value, since they run long after the document reference may have
    // ended.
    const QString email = document.email.value_or(QString()).trimmed();
    const QString phone = document.phone.value_or(QString()).trimmed();
    const QString whatsApp = document.whatsapp.value_or(QString()).trimmed();
    const QString hours = document.hours.value_or(QString()).trimmed();
    if (!email.isEmpty())
        add("emailRow", AppIcon::MailOutline, tr2(QStringLiteral("Email"), QStringLiteral("ای میل")), email,
            [this, email] {
                open([email](const ExternalLinks& links, QObject* context) { return links.email(context, email); });
            });
    if (!phone.isEmpty())
        add("phoneRow", AppIcon::Phone, tr2(QStringLiteral("Phone"), QStringLiteral("فون")), phone, [this, phone] {
            open([phone](const ExternalLinks& links, QObject* context) { return links.call(context, phone); });
        });
    // The test is whether a link can be formed from the value, not whether there is text, so a
    // value that leads nowhere gets no row.
    if (!ExternalLinks::whatsAppUrl(whatsApp).isEmpty())
        add("whatsAppRow", AppIcon::Chat, tr2(QStringLiteral("WhatsApp"), QStringLiteral("واٹس ایپ")), whatsApp,
            [this, whatsApp] {
                open([whatsApp](const ExternalLinks& links, QObject* context) {
                    return links.whatsApp(context, whatsApp);
                });
            });
    if (!hours.isEmpty())
        add("hoursRow", AppIcon::Schedule, tr2(QStringLiteral("Support hours"), QStringLiteral("معاونت کے اوقات")),
            hours, {});
}

// The handler's boolean is the only sign of failure: true ends quietly, false leads to the
// message.
void ContactCard::open(const std::function<bool(const ExternalLinks&, QObject*)>& how)
{
    // Opening a link can let other events run, and the card may be deleted or hidden meanwhile.
    // The guard is made before the call and checked after it, ahead of isVisible(), so that no
    // member of a deleted card is touched.
    const QPointer<ContactCard> self(this);
    if (how(*m_links, this) || !self || !self->isVisible())
        return;
    CustomToast::showSnack(
        this,
        tr2(QStringLiteral("Couldn’t open this on your device."), QStringLiteral("یہ آپ کی ڈیوائس پر نہیں کھل سکا۔")),
        true);
}

// --- ContentBody

ContentBody::ContentBody(const ContentDocument& document, bool helpPage, std::shared_ptr<const ExternalLinks> links,
                         std::function<QCoro::Task<void>()> onRefresh, QWidget* parent)
    : QWidget(parent),
      m_page(new ScrollingPage(this))
{
    setObjectName(QStringLiteral("contentBody"));
    const ContentBodyPlan plan = planContentBody(document, helpPage);

    auto* content = new QWidget;
    auto* band = new QHBoxLayout(content);
    band->setContentsMargins(pageRowInset, int(12_h), pageRowInset, int(28_h));
    auto* column = new QWidget(content);
    column->setObjectName(QStringLiteral("contentColumn"));
    // The text keeps a readable width on a wide page and starts where the page's
    // header does, so that the back arrow and the text share one edge.
    column->setMaximumWidth(maxColumnWidth);
    band->addWidget(column, 1);
    // Takes the width left over once the column has reached its maximum, which keeps the column at
    // the leading edge. With a band of 1000 and a maximum of 700, the remaining 300 go here; its
    // stretch of 0 leaves the width to the column before that.
    band->addStretch(0);
    auto* rows = bareColumn(column, 0);

    // A service's document reads in its own direction (an English text stays left to
    // right on an Urdu page); the contact card is the program's and follows the language.
    if (const std::optional<Qt::LayoutDirection> direction = documentDirection(Utils::plainTextFromHtml(document.html)))
        column->setLayoutDirection(*direction);

    if (plan.contactShown) {
        m_contact = new ContactCard(document, std::move(links), column);
        // An explicit direction stops the one set on the column from passing down to the card.
        m_contact->setLayoutDirection(QApplication::layoutDirection());
        rows->addWidget(m_contact);
        rows->addSpacing(int(16_h));
    }
    // The index serves both plan lists, which run in parallel.
    for (qsizetype i = 0; i < plan.sections.size(); ++i) {
        const ContentSection& section = plan.sections[i];
        // Text without a title becomes the intro, with no card around it.
        if (!section.title) {
            m_intro = new ContentIntro(section.blocks, column);
            rows->addWidget(m_intro);
        } else {
            auto* card = new ContentSectionCard(section, plan.highlighted[i], column);
            m_cards.append(card);
            rows->addWidget(card);
        }
        rows->addSpacing(int(12_h));
    }
    if (plan.sections.isEmpty()) {
        const QString text = plan.plainText.isEmpty() ? documentUnavailableText() : plan.plainText;
        m_plain = wrapped(text, appTextStyle(TypeScale::body, {.height = 1.55}), column);
        m_plain->setObjectName(QStringLiteral("plainText"));
        // The unavailable message is the program's own text, so it follows the program's direction
        // and not the document's.
        if (plan.plainText.isEmpty())
            m_plain->setLayoutDirection(QApplication::layoutDirection());
        rows->addWidget(m_plain);
    }
    // Collects spare height at the bottom, so a short document stays at the top without its rows
    // spreading out.
    rows->addStretch(1);
    m_page->setContent(content);

    auto* layout = bareColumn(this);
    layout->addWidget(m_page);
    // Needs the scroll area of m_page, which the initialiser list has already made. The rows are
    // built in this constructor alone, so showing a refreshed document takes a new body.
    m_refresh = new AppRefreshIndicator(m_page->scrollArea(), std::move(onRefresh));
}

QScrollArea* ContentBody::scrollArea() const
{
    return m_page->scrollArea();
}
