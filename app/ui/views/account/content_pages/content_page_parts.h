#pragma once

// The pieces of a content page: what a document's body shows (worked out as data), the
// introduction with its date pill, the section cards and the help page's contact card.
#include "models/system_content.h"
#include "theme/app_icons.h"
#include "toolkit/async.h"
#include "utils/content_blocks.h"
#include "widgets/decorated_box.h"
#include "widgets/kit_interaction.h"

#include <QAbstractButton>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class AppLabel;
class AppRefreshIndicator;
class ExternalLinks;
class QScrollArea;
class ScrollingPage;

// What the body of one document shows, before any widget is made.
struct ContentBodyPlan
{
    // The help page's contact card leads the page.
    bool contactShown = false;
    // The sections shown; on the help page with its card, those about contact are gone.
    QList<ContentSection> sections{};
    // Per section: drawn as a callout. Only unnumbered titled sections among numbered
    // ones are, and never the last.
    QList<bool> highlighted{};
    // Without sections: the whole fragment as plain text (may be empty).
    QString plainText{};
};

ContentBodyPlan planContentBody(const ContentDocument& document, bool helpPage);

// The number written at the start of a section title ("3. Your data" gives "3"): digits,
// a point, at least one blank and some text. None for other titles.
std::optional<QString> sectionNumber(const std::optional<QString>& title);
// The title without its number.
QString titleWithoutNumber(const QString& title);
// The direction most of a document's letters read in; none without letters. A date
// or a product name in English keeps an Urdu document right to left.
std::optional<Qt::LayoutDirection> documentDirection(const QString& text);
// "This document isn’t available right now. …", in the active language.
QString documentUnavailableText();
// Whether an introduction line is the document's date ("Last updated …", "Effective …").
bool isDateStamp(const QString& text);

// The small amber pill that carries a document's date.
class DatePill : public DecoratedBox
{
    Q_OBJECT

public:
    explicit DatePill(const QString& text, QWidget* parent = nullptr);

    QString text() const;

private:
    AppLabel* m_label;
};

// The blocks before a document's first section heading, one line each; a date line
// becomes a DatePill.
class ContentIntro : public QWidget
{
    Q_OBJECT

public:
    explicit ContentIntro(const QList<ContentBlock>& blocks, QWidget* parent = nullptr);

    // The lines that are not the date, in order.
    QStringList lines() const;
    DatePill* datePill() const { return m_pill; }

private:
    QList<AppLabel*> m_lines;
    DatePill* m_pill = nullptr;
};

// One titled section on a card: a number badge for a numbered title, an info mark for
// a callout, then its blocks (sub-headings, bullet points, paragraphs).
class ContentSectionCard : public DecoratedBox
{
    Q_OBJECT

public:
    ContentSectionCard(const ContentSection& section, bool highlighted, QWidget* parent = nullptr);

    std::optional<QString> number() const { return m_number; }
    // The title as shown: without its number when it has one.
    QString shownTitle() const;
    bool isHighlighted() const { return m_highlighted; }
    bool showsInfoMark() const { return m_infoMark != nullptr; }
    // The texts of the blocks, in order.
    QStringList blockTexts() const;

private:
    std::optional<QString> m_number;
    bool m_highlighted;
    AppLabel* m_title = nullptr;
    QWidget* m_infoMark = nullptr;
    QList<AppLabel*> m_blocks;
};

// One contact detail: an icon, a small label over the value, and a chevron when it
// opens something. Clicking it (or Enter or Space) opens it.
class ContactRow : public KitInteraction<QAbstractButton>
{
    Q_OBJECT

public:
    ContactRow(AppIcon icon, const QString& label, const QString& value, std::function<void()> onTap,
               QWidget* parent = nullptr);

    QString label() const { return m_label; }
    QString value() const { return m_value; }
    bool opensSomething() const { return bool(m_onTap); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_label;
    QString m_value;
    std::function<void()> m_onTap;
};

// The help page's ways to reach support: e-mail, phone, WhatsApp and hours, each only
// when the document gives it. A link the device cannot open says so in a toast.
class ContactCard : public DecoratedBox
{
    Q_OBJECT

public:
    ContactCard(const ContentDocument& document, std::shared_ptr<const ExternalLinks> links, QWidget* parent = nullptr);

    QList<ContactRow*> rows() const { return m_rows; }

private:
    void open(const std::function<bool(const ExternalLinks&, QObject*)>& how);

    std::shared_ptr<const ExternalLinks> m_links;
    QList<ContactRow*> m_rows;
};

// A document laid out as its plan says, in a readable column that scrolls and can be
// pulled (or refreshed with F5 and Ctrl+R in the staff area) to load it again.
class ContentBody : public QWidget
{
    Q_OBJECT

public:
    ContentBody(const ContentDocument& document, bool helpPage, std::shared_ptr<const ExternalLinks> links,
                std::function<QCoro::Task<void>()> onRefresh, QWidget* parent = nullptr);

    // The widest the text column grows; on a wider page it keeps to the leading edge.
    static constexpr int maxColumnWidth = 720;

    ContactCard* contactCard() const { return m_contact; }
    ContentIntro* intro() const { return m_intro; }
    QList<ContentSectionCard*> sectionCards() const { return m_cards; }
    // The plain-text body of a document without sections; null otherwise.
    AppLabel* plainText() const { return m_plain; }
    QScrollArea* scrollArea() const;
    AppRefreshIndicator* refreshIndicator() const { return m_refresh; }

private:
    ScrollingPage* m_page;
    AppRefreshIndicator* m_refresh = nullptr;
    ContactCard* m_contact = nullptr;
    ContentIntro* m_intro = nullptr;
    QList<ContentSectionCard*> m_cards;
    AppLabel* m_plain = nullptr;
};
