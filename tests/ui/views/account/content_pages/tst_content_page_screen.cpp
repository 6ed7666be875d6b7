/*
 * Feeds scripted JSON answers to the content page and checks what the user sees and can do. The
 * helpers at the top build answers and turn cards into short strings, so the tables below can
 * state whole pages as text. Each test starts from a new AppWindowFixture with one page already on
 * its stack; open scripts the reply, pushes the page and waits until it stops loading. The tests
 * then read the page's state, body and header, or click and type and look at the recorded links,
 * requests and routes.
 */
#include <QtTest>

#include "env/build_settings.h"
#include "models/content_page_type.h"
#include "support/app_window_fixture.h"
#include "support/recording_link_launcher.h"
#include "support/test_helpers.h"
#include "support/widget_test_helpers.h"
#include "toolkit/navigator.h"
#include "views/account/content_pages/content_page_parts.h"
#include "views/account/content_pages/content_page_screen.h"
#include "widgets/app_label.h"
#include "widgets/app_refresh_indicator.h"
#include "widgets/buttons.h"
#include "widgets/custom_toast.h"
#include "widgets/headers.h"
#include "widgets/message_state_view.h"

#include <QScrollArea>

namespace {

const QString contentPath = QStringLiteral("/api/system/content");

// {"success": true, "data": {<page key>: document}}.
Json contentAnswer(ContentPageType type, const Json& document)
{
    // The document sits under the key of its page type, so an answer built for one type holds
    // nothing for another; the missing-document test relies on that.
    return Json{{"success", true}, {"data", {{contentPageKey(type).toStdString(), document}}}};
}

// The title is a Json value and not a string, so that a test can also send null.
Json document(const QString& html, const Json& title = "Terms")
{
    return Json{{"title", title}, {"html", html.toStdString()}};
}

// A card as "number|title|look": the number empty when there is none, the look "plain"
// or "callout".
QStringList describeCards(const QList<ContentSectionCard*>& cards)
{
    QStringList described;
    for (const ContentSectionCard* card : cards)
        described.append(card->number().value_or(QString()) + QLatin1Char('|') + card->shownTitle() + QLatin1Char('|')
                         + (card->isHighlighted() ? QStringLiteral("callout") : QStringLiteral("plain")));
    return described;
}

// One intro line, one contact section and one other section: enough to see whether the contact
// section is dropped while the rest stays.
const QString helpHtml = QStringLiteral("<p>We are here to help.</p>"
                                        "<h2>Contact us</h2><p>Write to the desk.</p>"
                                        "<h2>Borrowing</h2><ul><li>Up to three books</li></ul>");

// A null html stands for the standard text above. The contact values carry stray blanks,
// punctuation and words on purpose, so that the links built from them show how they are cleaned.
Json helpDocument(const Json& html = nullptr)
{
    return Json{{"title", "Help"},
                {"html", html.is_null() ? Json(helpHtml.toStdString()) : html},
                {"email", "  help@zarvo.app "},
                {"phone", "+92 (42) 111-222-333"},
                {"whatsapp", "WhatsApp +92 300 1234567"},
                {"hours", "Mon–Fri, 9 to 5"}};
}

}  // namespace

// The content page over the fake service: how a document becomes a page of cards, the
// help page's contact card and its links, the states of the shared request, and the
// ways in from the staff area with the ways back.
class TestContentPageScreen : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AppWindowFixture> app;

    // Null when the page on top is of another kind, which lets open poll it while the push is
    // under way.
    ContentPageScreen* screen() const
    {
        return app ? qobject_cast<ContentPageScreen*>(app->navigator->currentPage()) : nullptr;
    }

    // Opens the page on the root stack and waits for its answer.
    ContentPageScreen* open(ContentPageType type, const Json& answer)
    {
        // The reply has to be in place before the push, since opening the page may send the
        // request. If the documents are already loaded, this reply stays unused.
        app->fake.reply(QStringLiteral("GET"), contentPath, FakeReply::json(200, answer));
        app->navigator->pushNamed(QStringLiteral("/content_page"), QVariant::fromValue(type));
        // Loading is the only state waited out. Error and Unavailable pages are returned too, so a
        // test that cares checks shows() itself; a timeout gives null.
        if (!waitUntil([&] { return screen() && screen()->shows() != ContentPageScreen::Shows::Loading; }))
            return nullptr;
        return screen();
    }

    void click(QAbstractButton* button)
    {
        // A failed QVERIFY leaves only this helper. The test is marked as failed but its own code
        // goes on.
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
    }

private Q_SLOTS:
    void init()
    {
        useKitTheme();
        app = std::make_unique<AppWindowFixture>();
        app->window.resize(700, 900);
        // A page is put beneath first, so that closing the content page has somewhere to return
        // to.
        app->navigator->pushNamed(QStringLiteral("/change_password"));
        settle();
    }

    void cleanup()
    {
        app.reset();
        // Some tests switch the language to Urdu. The default is restored once the window is gone,
        // so it does not carry over.
        useKitTheme();
    }

    void documentsBecomeCards_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("pill");
        QTest::addColumn<QStringList>("intro");
        QTest::addColumn<QStringList>("cards");
        QTest::addColumn<QString>("plain");

        // The h1 appears nowhere in the expected body. The date line becomes the pill and leaves
        // the intro, and "1. Scope" splits into the number 1 and the title Scope.
        QTest::newRow("intro with its date, then a numbered section")
            << QStringLiteral("<h1>Terms</h1><p>Last updated: 1 May 2025</p><p>Welcome to ZARVO.</p>"
                              "<h2>1. Scope</h2><p>These terms cover the app.</p>")
            << QStringLiteral("Last updated: 1 May 2025") << QStringList{QStringLiteral("Welcome to ZARVO.")}
            << QStringList{QStringLiteral("1|Scope|plain")} << QString();
        // The date word is found whatever its case, and without headings the remaining paragraphs
        // stay intro lines instead of making a card.
        QTest::newRow("paragraphs only: every line is intro")
            << QStringLiteral("<p>EFFECTIVE from June</p><p>One</p><p>Two</p>") << QStringLiteral("EFFECTIVE from June")
            << QStringList{QStringLiteral("One"), QStringLiteral("Two")} << QStringList() << QString();
        // "Updates" and "Effectively" merely begin like date words. Neither may become the pill,
        // so both lines stay in the intro.
        QTest::newRow("a date word inside a longer word is text")
            << QStringLiteral("<p>Updates follow.</p><p>Effectively none.</p>") << QString()
            << QStringList{QStringLiteral("Updates follow."), QStringLiteral("Effectively none.")} << QStringList()
            << QString();
        // A div is not one of the blocks the page is built from, so the text is shown as it reads:
        // entities decoded and one line for each div.
        QTest::newRow("no blocks: the plain text")
            << QStringLiteral("<div>Plain &amp; simple</div><div>Second line</div>") << QString() << QStringList()
            << QStringList() << QStringLiteral("Plain & simple\nSecond line");
        QTest::newRow("no text at all: the not-available sentence")
            << QStringLiteral("<div> </div>") << QString() << QStringList() << QStringList()
            << QStringLiteral("This document isn’t available right now. Please try again later.");
        // A section without a number stands out only where others have one, so Important is a
        // callout. Questions has no number either but comes last and stays plain.
        QTest::newRow("unnumbered among numbered: a callout, but never the last")
            << QStringLiteral("<h2>1. Your account</h2><p>Keep it safe.</p><h2>Important</h2><p>Read this.</p>"
                              "<h2>2. Your data</h2><ul><li>Name</li><li>Email</li></ul><h2>Questions</h2>")
            << QString() << QStringList()
            << QStringList{QStringLiteral("1|Your account|plain"), QStringLiteral("|Important|callout"),
                           QStringLiteral("2|Your data|plain"), QStringLiteral("|Questions|plain")}
            << QString();
        QTest::newRow("no numbers: no callouts")
            << QStringLiteral("<h2>About</h2><p>a</p><h2>Rules</h2><p>b</p><h2>End</h2>") << QString() << QStringList()
            << QStringList{QStringLiteral("|About|plain"), QStringLiteral("|Rules|plain"), QStringLiteral("|End|plain")}
            << QString();
        // "1.Intro" has no space after the point, so it keeps its whole heading as title and,
        // among numbered sections, turns into a callout. The number 12 may occur twice; both cards
        // show it.
        QTest::newRow("a point without a space numbers nothing; 12 is a number")
            << QStringLiteral("<h2>1.Intro</h2><h2>12. Twelve</h2><h2>12. Closing</h2>") << QString() << QStringList()
            << QStringList{QStringLiteral("|1.Intro|callout"), QStringLiteral("12|Twelve|plain"),
                           QStringLiteral("12|Closing|plain")}
            << QString();
    }

    void documentsBecomeCards()
    {
        QFETCH(QString, html);
        QFETCH(QString, pill);
        QFETCH(QStringList, intro);
        QFETCH(QStringList, cards);
        QFETCH(QString, plain);
        ContentPageScreen* page = open(ContentPageType::Terms, contentAnswer(ContentPageType::Terms, document(html)));
        QVERIFY(page);
        QCOMPARE(page->shows(), ContentPageScreen::Shows::Document);
        ContentBody* body = page->body();
        QVERIFY(body);
        QVERIFY(!body->contactCard());
        // Intro and pill are null when the document has none. Both cases map to an empty string,
        // so one column covers absent and present.
        QCOMPARE(body->intro() && body->intro()->datePill() ? body->intro()->datePill()->text() : QString(), pill);
        QCOMPARE(body->intro() ? body->intro()->lines() : QStringList(), intro);
        QCOMPARE(describeCards(body->sectionCards()), cards);
        // The mark takes the place of a number: "|Important|callout" has it, while "1|Your
        // account|plain" does not.
        for (const ContentSectionCard* card : body->sectionCards())
            QCOMPARE(card->showsInfoMark(), card->isHighlighted() && !card->number());
        QCOMPARE(body->plainText() ? body->plainText()->text() : QString(), plain);
    }

    void sectionBlocksKeepTheirKindAndOrder()
    {
        // The markup mixes h3 with h4 and has a list item outside a list. Both heading levels must
        // come out as subheadings and the loose item as a bullet.
        ContentPageScreen* page
            = open(ContentPageType::Privacy,
                   contentAnswer(ContentPageType::Privacy,
                                 document(QStringLiteral("<h2>2. What we keep</h2><h3>Account</h3><p>Your name.</p>"
                                                         "<li>Email</li><h4>Loans</h4><p>Due dates.</p>"))));
        QVERIFY(page);
        const QList<ContentSectionCard*> cards = page->body()->sectionCards();
        QCOMPARE(cards.size(), 1);
        QCOMPARE(cards[0]->blockTexts(),
                 (QStringList{QStringLiteral("Account"), QStringLiteral("Your name."), QStringLiteral("Email"),
                              QStringLiteral("Loans"), QStringLiteral("Due dates.")}));
        QStringList kinds;
        // The label names are read in the order of the widget tree, which shows that blocks were
        // added in document order. The section title is a label too and is left out.
        for (const AppLabel* label : cards[0]->findChildren<AppLabel*>(QString(), Qt::FindChildrenRecursively))
            if (label->objectName() != QLatin1String("sectionTitle"))
                kinds.append(label->objectName());
        QCOMPARE(kinds,
                 (QStringList{QStringLiteral("subheading"), QStringLiteral("paragraph"), QStringLiteral("bullet"),
                              QStringLiteral("subheading"), QStringLiteral("paragraph")}));
    }

    // A document reads in the direction of most of its letters; the contact card is the
    // program's own and follows the language.
    void aDocumentReadsInItsOwnDirection_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("type");
        QTest::addColumn<Json>("doc");
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::newRow("English on an Urdu page")
            << "ur" << int(ContentPageType::Terms) << document(QStringLiteral("<h2>1. Scope</h2><p>Plain words.</p>"))
            << Qt::LeftToRight;
        // The date line has 14 Latin letters and the Urdu sentence 23, so the whole document reads
        // right to left although it begins in English.
        QTest::newRow("Urdu with an English date line")
            << "en" << int(ContentPageType::Terms)
            << document(QStringLiteral("<p>Last updated 1 May 2025</p><p>یہ شرائط ہیں جو آپ پڑھ رہے ہیں</p>"))
            << Qt::RightToLeft;
        QTest::newRow("English help on an Urdu page")
            << "ur" << int(ContentPageType::Help) << helpDocument() << Qt::LeftToRight;
    }

    void aDocumentReadsInItsOwnDirection()
    {
        QFETCH(QString, language);
        QFETCH(int, type);
        QFETCH(Json, doc);
        QFETCH(Qt::LayoutDirection, direction);
        // The language is set before the page opens, replacing the default that init chose.
        useKitTheme(language);
        const auto pageType = ContentPageType(type);
        ContentPageScreen* page = open(pageType, contentAnswer(pageType, doc));
        QVERIFY(page);
        auto* column = page->body()->findChild<QWidget*>(QStringLiteral("contentColumn"));
        QVERIFY(column);
        QCOMPARE(column->layoutDirection(), direction);
        // A row without a contact card skips this check. Where there is one, it may run opposite
        // to the column beside it, as with English help on an Urdu page.
        if (ContactCard* card = page->body()->contactCard())
            QCOMPARE(card->layoutDirection(), language == QLatin1String("ur") ? Qt::RightToLeft : Qt::LeftToRight);
        // The header belongs to the program as well, so it follows the language whatever the
        // document does.
        QCOMPARE(page->header()->layoutDirection(),
                 language == QLatin1String("ur") ? Qt::RightToLeft : Qt::LeftToRight);
    }

    void theHeaderTitle_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<Json>("title");
        QTest::addColumn<QString>("shown");
        QTest::newRow("the document's") << "en" << Json("Our rules") << QStringLiteral("Our rules");
        QTest::newRow("markup shows as written")
            << "en" << Json("<b>Rules</b> &amp; more") << QStringLiteral("<b>Rules</b> &amp; more");
        // Only a missing or empty title falls back to the page's own. Three blanks are not empty,
        // so they are shown as they are.
        QTest::newRow("blanks are a title") << "en" << Json("   ") << QStringLiteral("   ");
        QTest::newRow("missing: the page's own") << "en" << Json(nullptr) << QStringLiteral("Terms of Use");
        QTest::newRow("empty: the page's own, in Urdu") << "ur" << Json("") << QStringLiteral("استعمال کی شرائط");
    }

    void theHeaderTitle()
    {
        QFETCH(QString, language);
        QFETCH(Json, title);
        QFETCH(QString, shown);
        useKitTheme(language);
        ContentPageScreen* page = open(
            ContentPageType::Terms, contentAnswer(ContentPageType::Terms, document(QStringLiteral("<p>x</p>"), title)));
        QVERIFY(page);
        QCOMPARE(page->title(), shown);
        auto* label = page->header()->findChild<AppLabel*>(QStringLiteral("title"));
        QVERIFY(label);
        QCOMPARE(label->text(), shown);
        // Plain text format is what keeps a title such as "<b>Rules</b>" literal; with Qt's
        // automatic detection the label could render it as markup.
        QCOMPARE(label->textFormat(), Qt::PlainText);
    }

    void theHelpPageLeadsWithItsContactCard()
    {
        ContentPageScreen* page = open(ContentPageType::Help, contentAnswer(ContentPageType::Help, helpDocument()));
        QVERIFY(page);
        ContactCard* card = page->body()->contactCard();
        QVERIFY(card);
        QStringList rows;
        // A row that opens something gets " >" at its end, so one comparison covers label, value
        // and whether it acts as a link.
        for (const ContactRow* row : card->rows())
            rows.append(row->label() + QLatin1Char('=') + row->value()
                        + (row->opensSomething() ? QStringLiteral(" >") : QString()));
        QCOMPARE(rows,
                 (QStringList{QStringLiteral("Email=help@zarvo.app >"), QStringLiteral("Phone=+92 (42) 111-222-333 >"),
                              QStringLiteral("WhatsApp=WhatsApp +92 300 1234567 >"),
                              QStringLiteral("Support hours=Mon–Fri, 9 to 5")}));
        // The document's own contact section gives way to the card.
        QCOMPARE(describeCards(page->body()->sectionCards()), QStringList{QStringLiteral("|Borrowing|plain")});
        QCOMPARE(page->body()->intro()->lines(), QStringList{QStringLiteral("We are here to help.")});

        // All four rows are clicked but three links are expected, because the hours row opens
        // nothing.
        for (ContactRow* row : card->rows())
            click(row);
        // The chat link is the configured base followed by digits alone, without plus or words,
        // whereas the tel link keeps its leading plus.
        const QString chat = QString::fromUtf8(BuildSettings::whatsAppChatUrl);
        QCOMPARE(app->services.links->opened(),
                 (QList<QUrl>{QUrl(QStringLiteral("mailto:help@zarvo.app")), QUrl(QStringLiteral("tel:+9242111222333")),
                              QUrl(chat + QStringLiteral("923001234567"))}));
        QVERIFY(!app->toast());
    }

    // The contact fields are in this answer too, but on a page of another type they make no card,
    // and so the Contact us section must not be dropped.
    void theSameDocumentElsewhereKeepsItsContactSection()
    {
        ContentPageScreen* page = open(ContentPageType::About, contentAnswer(ContentPageType::About, helpDocument()));
        QVERIFY(page);
        QVERIFY(!page->body()->contactCard());
        QCOMPARE(describeCards(page->body()->sectionCards()),
                 (QStringList{QStringLiteral("|Contact us|plain"), QStringLiteral("|Borrowing|plain")}));
    }

    // In the rows column a lone "-" means that no card is expected, which differs from an empty
    // list: a card that is there but has no rows.
    void contactCardEdges_data()
    {
        QTest::addColumn<Json>("help");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("plain");
        // Dropping the only section would leave the page without text, so the whole fragment is
        // shown as plain text, heading included. The heading is matched whatever its case.
        QTest::newRow("the contact section was the only one: the whole fragment as text")
            << helpDocument(Json("<h2>CONTACT</h2><p>Call us.</p>"))
            << QStringList{"emailRow", "phoneRow", "whatsAppRow", "hoursRow"} << QStringLiteral("CONTACT\nCall us.");
        QTest::newRow("no contact section: the card and every section")
            << helpDocument(Json("<h2>FAQ</h2><p>Ask.</p>"))
            << QStringList{"emailRow", "phoneRow", "whatsAppRow", "hoursRow"} << QString();
        // The WhatsApp text is not blank, so a card is made, but without digits there is no chat
        // to open and no row appears. The contact section still gives way.
        QTest::newRow("a WhatsApp text without digits alone: an empty card")
            << Json{{"html", "<h2>Contact</h2><p>x</p><h2>FAQ</h2>"}, {"whatsapp", "ask at the desk"}} << QStringList()
            << QString();
        // Values of blanks and tabs count as absent. No card is made, so the Contact section has
        // to stay or the page would lose it altogether.
        QTest::newRow("blank contact values: no card")
            << Json{{"html", "<h2>Contact</h2><h2>FAQ</h2>"}, {"email", "  "}, {"hours", "\t"}} << QStringList{"-"}
            << QString();
    }

    void contactCardEdges()
    {
        QFETCH(Json, help);
        QFETCH(QStringList, rows);
        QFETCH(QString, plain);
        ContentPageScreen* page = open(ContentPageType::Help, contentAnswer(ContentPageType::Help, help));
        QVERIFY(page);
        ContactCard* card = page->body()->contactCard();
        if (rows == QStringList{QStringLiteral("-")}) {
            QVERIFY(!card);
            QCOMPARE(describeCards(page->body()->sectionCards()),
                     (QStringList{QStringLiteral("|Contact|plain"), QStringLiteral("|FAQ|plain")}));
            // The remaining checks need a card, so the row without one ends here.
            return;
        }
        QVERIFY(card);
        QStringList names;
        for (const ContactRow* row : card->rows())
            names.append(row->objectName());
        QCOMPARE(names, rows);
        QCOMPARE(page->body()->plainText() ? page->body()->plainText()->text() : QString(), plain);
        // Without plain text the page must still have cards, so that dropping the contact section
        // never leaves just the card.
        if (plain.isEmpty())
            QVERIFY(!page->body()->sectionCards().isEmpty());
    }

    void aLinkTheDeviceRefusesSaysSo()
    {
        ContentPageScreen* page = open(ContentPageType::Help, contentAnswer(ContentPageType::Help, helpDocument()));
        QVERIFY(page);
        // The launcher is told to fail only after the page has opened, so the refusal comes from
        // the click itself.
        app->services.links->setSucceeds(false);
        click(findByName<ContactRow>(page->body(), QStringLiteral("phoneRow")));
        QVERIFY(waitUntil([&] { return app->toast() != nullptr; }));
        QVERIFY(app->toast()->isError());
        QCOMPARE(app->toast()->text(), QStringLiteral("Couldn’t open this on your device."));
        // The refused link is recorded all the same, which shows that the page did try to open it.
        QCOMPARE(app->services.links->opened(), QList<QUrl>{QUrl(QStringLiteral("tel:+9242111222333"))});
        // The hours only show.
        auto* hours = findByName<ContactRow>(page->body(), QStringLiteral("hoursRow"));
        QVERIFY(!hours->opensSomething());
        // A row that opens nothing stays out of the Tab order.
        QCOMPARE(hours->focusPolicy(), Qt::NoFocus);
    }

    void aFailedLoadOffersTryAgain()
    {
        // The failing reply is used up by the first request. It is scripted before open, which
        // adds the good answer for later ones.
        app->fake.replyOnce(QStringLiteral("GET"), contentPath, FakeReply::json(500, Json{{"message", "down"}}));
        ContentPageScreen* page
            = open(ContentPageType::Terms,
                   contentAnswer(ContentPageType::Terms, document(QStringLiteral("<h2>1. Back</h2>"))));
        // open() scripted the good answer behind the failing one.
        QVERIFY(page);
        QCOMPARE(page->shows(), ContentPageScreen::Shows::Error);
        QCOMPARE(page->stateView()->title(), QStringLiteral("Couldn’t load this page."));
        // Without a document there is no title to take over, so the header shows the page's own
        // name until the retry brings "Terms".
        QCOMPARE(page->title(), QStringLiteral("Terms of Use"));
        QVERIFY(page->stateView()->actionButton());
        QCOMPARE(page->stateView()->actionButton()->text(), QStringLiteral("Try again"));
        // Slow enough that the spinner is seen.
        app->fake.reply(
            QStringLiteral("GET"), contentPath,
            FakeReply::json(200, contentAnswer(ContentPageType::Terms, document(QStringLiteral("<h2>1. Back</h2>"))))
                .withDelay(1000));
        click(page->stateView()->actionButton());
        // The click also lets the window settle, and without the delayed reply the Loading state
        // could be over by now.
        QCOMPARE(page->shows(), ContentPageScreen::Shows::Loading);
        QVERIFY(waitUntil([&] { return page->shows() == ContentPageScreen::Shows::Document; }));
        // The retry sends a second request, so a failed load is not kept as the shared answer.
        QCOMPARE(app->fake.requestsTo(QStringLiteral("GET"), contentPath).size(), 2);
        QCOMPARE(describeCards(page->body()->sectionCards()), QStringList{QStringLiteral("1|Back|plain")});
        QCOMPARE(page->title(), QStringLiteral("Terms"));
    }

    void aMissingDocumentIsANoteWithoutAction()
    {
        // The request succeeds but holds only the Terms document, while the page asks for Privacy.
        ContentPageScreen* page = open(ContentPageType::Privacy,
                                       contentAnswer(ContentPageType::Terms, document(QStringLiteral("<p>terms</p>"))));
        QVERIFY(page);
        QCOMPARE(page->shows(), ContentPageScreen::Shows::Unavailable);
        QCOMPARE(page->stateView()->title(),
                 QStringLiteral("This document isn’t available right now. Please try again later."));
        // Unlike the Error state, this one has no button: the service did answer, it just has no
        // such document.
        QVERIFY(!page->stateView()->actionButton());
        QCOMPARE(page->title(), QStringLiteral("Privacy Notice"));
    }

    // One request serves every page for the whole run; a refresh keeps the page until
    // the new answer replaces it.
    void theDocumentsLoadOnceAndRefreshInPlace()
    {
        ContentPageScreen* page = open(
            ContentPageType::Terms, contentAnswer(ContentPageType::Terms, document(QStringLiteral("<h2>1. Old</h2>"))));
        QVERIFY(page);
        app->navigator->pop();
        settle();
        // A changed answer is scripted here on purpose. The page must still show Old and the
        // request count stay at 1, which proves that the second opening used the documents already
        // loaded.
        page = open(ContentPageType::Terms,
                    contentAnswer(ContentPageType::Terms, document(QStringLiteral("<h2>1. New</h2>"))));
        QVERIFY(page);
        QCOMPARE(app->fake.requestsTo(QStringLiteral("GET"), contentPath).size(), 1);
        QCOMPARE(describeCards(page->body()->sectionCards()), QStringList{QStringLiteral("1|Old|plain")});

        app->fake.reply(
            QStringLiteral("GET"), contentPath,
            FakeReply::json(200, contentAnswer(ContentPageType::Terms, document(QStringLiteral("<h2>1. New</h2>"))))
                .withDelay(1000));
        // The call has to report that a refresh started. The delayed reply then leaves time to see
        // that Old is still shown and that the page does not go back to Loading.
        QVERIFY(page->body()->refreshIndicator()->refreshNow());
        settle();
        QCOMPARE(page->shows(), ContentPageScreen::Shows::Document);
        QCOMPARE(describeCards(page->body()->sectionCards()), QStringList{QStringLiteral("1|Old|plain")});
        // The body is fetched again on each poll and checked for null, as the new answer may
        // replace it.
        QVERIFY(waitUntil([&] {
            return page->body()
                && describeCards(page->body()->sectionCards()) == QStringList{QStringLiteral("1|New|plain")};
        }));
        QCOMPARE(app->fake.requestsTo(QStringLiteral("GET"), contentPath).size(), 2);
    }

    void escapeAltLeftAndTheMouseBackButtonClose_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Escape") << "escape";
        QTest::newRow("Alt+Left") << "alt-left";
        QTest::newRow("mouse back") << "mouse";
        QTest::newRow("header back") << "header";
    }

    void escapeAltLeftAndTheMouseBackButtonClose()
    {
        QFETCH(QString, how);
        ContentPageScreen* page = open(
            ContentPageType::Terms, contentAnswer(ContentPageType::Terms, document(QStringLiteral("<h2>1. A</h2>"))));
        QVERIFY(page);
        QCOMPARE(app->routes(), (QStringList{QStringLiteral("/change_password"), QStringLiteral("/content_page")}));
        // The keys go to the widget that really has the focus. It must be the page or lie inside
        // it, or a shortcut would not reach the page.
        QWidget* focused = QApplication::focusWidget();
        QVERIFY(focused && (focused == page || page->isAncestorOf(focused)));
        // The mouse row sends a press without a release, so going back must happen on the press.
        // It is aimed at the scroll area's viewport, where the pointer would be while reading.
        if (how == QLatin1String("escape"))
            QTest::keyClick(focused, Qt::Key_Escape);
        else if (how == QLatin1String("alt-left"))
            QTest::keyClick(focused, Qt::Key_Left, Qt::AltModifier);
        else if (how == QLatin1String("mouse"))
            QTest::mousePress(page->body()->scrollArea()->viewport(), Qt::BackButton);
        else
            click(page->header()->backButton());
        // Each way must remove exactly one page: "/change_password" is left, not an empty stack.
        QVERIFY(waitUntil([&] { return app->routes() == QStringList{QStringLiteral("/change_password")}; }));
    }
};

QTEST_MAIN(TestContentPageScreen)
#include "tst_content_page_screen.moc"
