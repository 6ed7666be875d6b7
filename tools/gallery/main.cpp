// gallery OUTPUT_DIR [PAGE...]: renders the gallery pages (all, or the named ones) in
// English and in Urdu to OUTPUT_DIR/PAGE-LANG.png. Run with QT_QPA_PLATFORM=offscreen.
// A page that shows the stand-in service's answer to a request it was given none for
// fails the run: its picture would show an error in place of the screen.
#include "gallery.h"

#include "l10n/app_localizations.h"
#include "support/fake_platform_services.h"
#include "theme/app_theme.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTextStream>
#include <algorithm>
#include <memory>

// The "signing in" samples hold a sign-in that never ends, so its coroutine is still
// suspended at exit; in the sanitizer build that would count as a leak and fail the run.
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=0";
}

namespace {

bool showsUnscriptedRequest(const QWidget& root)
{
    const QList<QLabel*> labels = root.findChildren<QLabel*>();
    return std::any_of(labels.begin(), labels.end(), [](const QLabel* label) {
        return label->isVisible() && label->text().contains(QLatin1String("not scripted"));
    });
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QStringList arguments = QApplication::arguments().mid(1);
    QTextStream err(stderr);
    if (arguments.isEmpty()) {
        err << "usage: gallery OUTPUT_DIR [PAGE...]\n";
        return 2;
    }
    const QDir output(arguments.takeFirst());
    if (!output.mkpath(QStringLiteral("."))) {
        err << "cannot create " << output.path() << "\n";
        return 1;
    }
    AppTheme::install();
    // Screens keep their session in the platform's stores: here, in memory.
    const FakePlatformServices services;

    int written = 0;
    QStringList unscripted;
    for (const AppLocalizations* language :
         {&AppLocalizations::load(QStringLiteral("en")), &AppLocalizations::load(QStringLiteral("ur"))}) {
        AppLocalizations::install(*language);
        for (const GalleryPage& page : GalleryRegistration::pages()) {
            if (!arguments.isEmpty() && !arguments.contains(page.name))
                continue;
            const std::unique_ptr<QWidget> root(page.build());
            root->show();
            root->adjustSize();
            QApplication::setActiveWindow(root.get());
            QApplication::processEvents();
            if (auto* canvas = dynamic_cast<GalleryCanvas*>(root.get()))
                canvas->runAfterShow();
            settle(300);  // focus borders and other short transitions (120-200 ms)
            root->adjustSize();
            QApplication::processEvents();
            const QString file = output.filePath(page.name + QLatin1Char('-') + language->localeName() + ".png");
            if (!root->grab().save(file)) {
                err << "cannot write " << file << "\n";
                return 1;
            }
            ++written;
            if (showsUnscriptedRequest(*root))
                unscripted << file;
        }
    }
    QTextStream(stdout) << "wrote " << written << " pages to " << output.path() << "\n";
    for (const QString& file : unscripted)
        err << file << ": a request of the page has no stand-in answer\n";
    return unscripted.isEmpty() ? 0 : 1;
}
