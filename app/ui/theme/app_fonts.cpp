#include "theme/app_fonts.h"

#include "l10n/app_localizations.h"
#include "theme/screen_util.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QResource>
#include <QScreen>
#include <algorithm>

// The fonts' resource is compiled into this library, static on Windows, where nothing
// else refers to it by name: the linker keeps it, and Qt registers it, only through
// this call. Outside any namespace, as Q_INIT_RESOURCE requires.
static void initFontResource()
{
    Q_INIT_RESOURCE(fonts);
}

namespace {

struct LoadedFamilies
{
    QString body = QStringLiteral("Inter");
    QString urdu = QStringLiteral("Noto Nastaliq Urdu");
    QString icons = QStringLiteral("Material Icons");
};

// Registered from the program's own pages, not a copy on the heap: the fonts are stored
// uncompressed (app/ui/CMakeLists.txt), so only the parts Qt and FreeType read become
// resident. Qt reads a resource path into the heap and, for each face it draws, once more.
QString registerFont(const QString& resource, const QString& fallbackFamily)
{
    const QResource file(resource);
    const QByteArray data = file.compressionAlgorithm() == QResource::NoCompression
                                ? QByteArray::fromRawData(reinterpret_cast<const char*>(file.data()), file.size())
                                : file.uncompressedData();
    const int id = QFontDatabase::addApplicationFontFromData(data);
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    return families.isEmpty() ? fallbackFamily : families.first();
}

const LoadedFamilies& families()
{
    static const LoadedFamilies loaded = [] {
        initFontResource();
        LoadedFamilies result;
        result.body = registerFont(QStringLiteral(":/fonts/Inter-Regular.otf"), result.body);
        for (const auto* file : {"Inter-Medium.otf", "Inter-SemiBold.otf", "Inter-Bold.otf"})
            registerFont(QStringLiteral(":/fonts/") + QLatin1String(file), result.body);
        result.urdu = registerFont(QStringLiteral(":/fonts/NotoNastaliqUrdu-Regular.ttf"), result.urdu);
        result.icons = registerFont(QStringLiteral(":/fonts/MaterialIcons-Regular.ttf"), result.icons);
        return result;
    }();
    return loaded;
}

} // namespace

void AppFonts::load()
{
    Q_ASSERT(qGuiApp);
    families();
}

QString AppFonts::bodyFamily()
{
    return families().body;
}

QString AppFonts::urduFamily()
{
    return families().urdu;
}

QString AppFonts::iconFamily()
{
    return families().icons;
}

bool AppFonts::hasUrduText(QStringView text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.script() == QChar::Script_Arabic; });
}

qreal AppFonts::readableSize(qreal pixelSize, QStringView text)
{
    return hasUrduText(text) ? qMax(pixelSize, 13_sp) : pixelSize;
}

QFontMetricsF AppFonts::urduMetrics(const QFont& font)
{
    QFont urdu(urduFamily());
    urdu.setPointSizeF(font.pointSizeF());
    urdu.setWeight(font.weight());
    return QFontMetricsF(urdu);
}

qreal AppFonts::editorLineHeight(const QFont& font)
{
    const qreal height = QFontMetricsF(font).height();
    return loc().isUrdu() ? qMax(height, urduMetrics(font).height()) : height;
}

qreal AppFonts::pointSizeForPixels(qreal pixelSize)
{
    const QScreen* screen = qGuiApp ? QGuiApplication::primaryScreen() : nullptr;
    const qreal dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    return pixelSize * 72.0 / dpi;
}

QFont AppFonts::font(qreal pixelSize, QFont::Weight weight)
{
    QFont font;
    font.setFamilies({bodyFamily(), urduFamily()});
    font.setPointSizeF(pointSizeForPixels(pixelSize));
    font.setWeight(weight);
    return font;
}

QFont AppFonts::iconFont(qreal pixelSize)
{
    QFont font(iconFamily());
    font.setPointSizeF(pointSizeForPixels(pixelSize));
    // Icon glyphs are drawn as they are designed; hinting would shift their strokes.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}
