/*
 * Shows the building blocks of a detail page in the gallery: titled sections of label and value
 * rows, and a body that switches between loading, data and failure. One page function builds all
 * samples on a single canvas, with small helpers that stack rows and make equally sized bodies.
 * Each body is given a ready-made AsyncValue, so nothing is fetched and each state can stand
 * beside the others. The failures differ by exception type and code, which is what decides the
 * title, the message and the retry button.
 */
#include "gallery.h"

#include "l10n/app_localizations.h"
#include "network/data_exception.h"
#include "widgets/badges.h"
#include "widgets/detail_parts.h"
#include "widgets/notes.h"

#include <QBoxLayout>

#include <stdexcept>

namespace {

// Stacks the children in list order with no margin or spacing, so any gaps come from the rows
// themselves. The layout makes them children of the column, which then owns them.
QWidget* rows(const QList<QWidget*>& children)
{
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QWidget* child : children)
        layout->addWidget(child);
    return column;
}

// Makes a new body on each call, since a widget can show only one state and sit in one place. The
// fixed size keeps neighbours comparable, and the retry callback does nothing.
AsyncDetailBody* body()
{
    auto* shown = new AsyncDetailBody({.icon = AppIcon::MenuBook,
                                       .errorTitle = tr2(QStringLiteral("Couldn’t load this library."),
                                                         QStringLiteral("یہ لائبریری لوڈ نہیں ہو سکی۔")),
                                       .notFoundTitle = tr2(QStringLiteral("This library is no longer available."),
                                                            QStringLiteral("یہ لائبریری اب دستیاب نہیں ہے۔")),
                                       .onRetry = [] {}});
    shown->setFixedSize(400, 330);
    return shown;
}

QWidget* content(const QString& text)
{
    return new InfoNote(text);
}

QWidget* detailsPage()
{
    auto* canvas = new GalleryCanvas(880);
    canvas->section(QStringLiteral("DetailSection and DetailRow"));
    const auto tr = [](const char* en, const char* ur) { return tr2(QString::fromUtf8(en), QString::fromUtf8(ur)); };
    // Covers three kinds of missing value: no value at all, an empty string, and a string of
    // blanks. The first two rows take no room while the blanks still count as text, so trimming
    // values in the row would change this sample.
    auto* library = new DetailSection(
        tr("Library", "لائبریری"),
        rows({new DetailRow(tr("City", "شہر"), tr("Lahore", "لاہور")),
              new DetailRow(tr("Address", "پتہ"),
                            tr("14 Mall Road, near the Old Anarkali Bazaar, Lahore 54000",
                               "14 مال روڈ، پرانی انارکلی بازار کے قریب، لاہور 54000")),
              new DetailRow(tr("Phone", "فون"), QStringLiteral("+92 42 3712 0000"), [] {}),
              new DetailRow(tr("Email", "ای میل"), std::nullopt), new DetailRow(tr("Website", "ویب سائٹ"), QString()),
              new DetailRow(tr("Notes", "نوٹس"), QStringLiteral("   "))}),
        new PillBadge(tr("Open", "کھلی"), PillTone::Sage));
    canvas->add(QStringLiteral(
                    "with a badge; a tappable phone; no e-mail, an empty website (no room), notes of blanks (shown)"),
                library);
    canvas->add(QStringLiteral("without a badge: the title across the width"),
                new DetailSection(tr("Membership plan", "رکنیت کا منصوبہ"),
                                  rows({new DetailRow(tr("Plan", "منصوبہ"), tr("Monthly reader", "ماہانہ قاری")),
                                        new DetailRow(tr("Borrowing limit", "ادھار کی حد"), QStringLiteral("3"))})));

    canvas->section(QStringLiteral("AsyncDetailBody"));
    auto* loading = body();
    // The value type is QString even here, because content() takes one. The same builder is passed
    // for each state, though only the data sample has a text to give it.
    loading->setValue(AsyncValue<QString>::loading(), content);
    auto* loaded = body();
    loaded->setValue(
        AsyncValue<QString>::data(tr("The record, as the page builds it.", "ریکارڈ، جیسا صفحہ اسے بناتا ہے۔")),
        content);
    canvas->addRow(QStringLiteral("loading; data"), {loading, loaded});
    // The code 404 selects the not-found title and drops the retry button, while the 500 below
    // keeps the button and shows the message carried by the exception.
    auto* notFound = body();
    notFound->setValue(
        AsyncValue<QString>::error(std::make_exception_ptr(DataException(404, QStringLiteral("Not found")))), content);
    auto* failed = body();
    failed->setValue(AsyncValue<QString>::error(std::make_exception_ptr(
                         DataException(500, QStringLiteral("Something went wrong on our side. Please try again.")))),
                     content);
    canvas->addRow(QStringLiteral("404: no longer available, no button; 500: the service's message and Try again"),
                   {notFound, failed});
    // A std::runtime_error is not a DataException, so it carries no message from the service, and
    // its own text, "parse", is not meant for the reader.
    auto* other = body();
    other->setValue(AsyncValue<QString>::error(std::make_exception_ptr(std::runtime_error("parse"))), content);
    canvas->add(QStringLiteral("another failure: the title alone and Try again"), other);
    return canvas;
}

const GalleryRegistration details{QStringLiteral("detail-parts"), detailsPage};

}  // namespace
