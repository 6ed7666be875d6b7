// The reader area's frame and the pieces that ask something of the reader.
#include "gallery.h"

#include "l10n/app_localizations.h"
#include "toolkit/provider.h"
#include "widgets/sign_in_gate.h"

namespace {

QString text(const char* english, const QString& urdu)
{
    return tr2(QString::fromUtf8(english), urdu);
}

SignInGate* gateSample(QObject* owner, int height)
{
    auto* container = new ProviderContainer(nullptr, owner);
    auto* gate = new SignInGate(*container, AppIcon::LibraryBooks,
                                text("Your books live here", QStringLiteral("آپ کی کتابیں یہاں ہیں")),
                                text("Sign in to see your loans, due dates and wishlist.",
                                     QStringLiteral("اپنے قرض، واپسی کی تاریخیں اور خواہش کی فہرست دیکھنے کے لیے سائن ان کریں۔")));
    gate->setFixedSize(420, height);
    return gate;
}

QWidget* signInGatePage()
{
    auto* canvas = new GalleryCanvas;
    canvas->section(QStringLiteral("SignInGate"));
    canvas->addRow(QStringLiteral("a reader tab for a guest; on a low window it scrolls"),
                   {gateSample(canvas, 560), gateSample(canvas, 200)});
    return canvas;
}

const GalleryRegistration signInGate{QStringLiteral("sign-in-gate"), signInGatePage};

}  // namespace
