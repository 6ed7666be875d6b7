#include "theme/app_fonts.h"

#include "l10n/app_localizations.h"
#include "theme/screen_util.h"

#include <QCache>
#include <QFile>
#include <QFontDatabase>
#include <QtEndian>
#include <QGuiApplication>
#include <QPointer>
#include <QResource>
#include <QScreen>
#include <QThread>
#include <algorithm>
#include <array>
#include <mutex>

#ifdef Q_OS_LINUX
#include <fontconfig/fontconfig.h>
#endif

// The fonts' resource is compiled into this library, static on Windows, where nothing
// else refers to it by name: the linker keeps it, and Qt registers it, only through
// this call. Outside any namespace, as Q_INIT_RESOURCE requires.
static void initFontResource()
{
    Q_INIT_RESOURCE(fonts);
}

namespace {

struct BundledFace
{
    const char* file;  // in the fonts' resource
    const char* postScriptName;  // the face's own name, the same wherever it is installed
    // Where the system installs a face whose installed copy stays in fontconfig's list, to
    // be registered from that file when it is the same face (see registerFont). The Urdu
    // face's copy stays: Qt takes its rendering settings from the installed file it draws,
    // and drawn from the program's copy, bold Urdu came out thinner. Every other face's
    // installed copies are left out of the list (AppFonts::readSystemFontList).
    const char* keptInstalledFile = nullptr;

    bool installedCopyLeftOut() const { return keptInstalledFile == nullptr; }
};

// Inter in the weights the screens use, then the Urdu face and the icon font.
constexpr std::array<BundledFace, 6> bundledFaces{{
    {"Inter-Regular.otf", "Inter-Regular"},
    {"Inter-Medium.otf", "Inter-Medium"},
    {"Inter-SemiBold.otf", "Inter-SemiBold"},
    {"Inter-Bold.otf", "Inter-Bold"},
    {"NotoNastaliqUrdu-Regular.ttf", "NotoNastaliqUrdu-Regular",
     "/usr/share/fonts/truetype/noto/NotoNastaliqUrdu-Regular.ttf"},
    {"MaterialIcons-Regular.ttf", "MaterialIcons-Regular"},
}};

// The families the bundled faces name themselves: known without registering them.
const QString bodyFamilyName = QStringLiteral("Inter");
const QString urduFamilyName = QStringLiteral("Noto Nastaliq Urdu");
const QString iconFamilyName = QStringLiteral("Material Icons");

// Registered from the program's own pages, not a copy on the heap: the fonts are stored
// uncompressed (app/ui/CMakeLists.txt), so only the parts Qt and FreeType read become
// resident. Qt reads a resource path into the heap and, for each face it draws, once more.
void registerFont(const BundledFace& face)
{
    const QResource file(QStringLiteral(":/fonts/") + QLatin1String(face.file));
    const QByteArray data = file.compressionAlgorithm() == QResource::NoCompression
        ? QByteArray::fromRawData(reinterpret_cast<const char*>(file.data()), file.size())
        : file.uncompressedData();
#ifdef Q_OS_LINUX
    // The Urdu face is drawn from its installed copy where there is one (its rendering
    // settings come from that file). Registered from that file too, the program's copy is
    // never read: fontconfig reads the file to list it and lets it go, and nothing of it
    // stays resident until Urdu is drawn.
    if (face.keptInstalledFile) {
        const QString installed = QString::fromLatin1(face.keptInstalledFile);
        if (AppFonts::isCopyOf(installed, data) && QFontDatabase::addApplicationFont(installed) >= 0)
            return;
    }
#endif
    QFontDatabase::addApplicationFontFromData(data);
}

// Registration is the GUI thread's alone, as Qt's font database is.
bool registered = false;

#ifdef Q_OS_LINUX
// Fontconfig's rules that leave the system's copies of the bundled faces out of its font
// list. Matched by the face's PostScript name, so every format of a copy goes (the icon
// font is installed as TTF, WOFF and WOFF2) and faces the program does not bundle stay.
QByteArray systemCopiesLeftOut()
{
    QByteArray rules = "<fontconfig><selectfont><rejectfont>";
    for (const BundledFace& face : bundledFaces)
        if (face.installedCopyLeftOut())
            rules += QByteArray("<pattern><patelt name=\"postscriptname\"><string>") + face.postScriptName
                + "</string></patelt></pattern>";
    return rules + "</rejectfont></selectfont></fontconfig>";
}
#endif

}  // namespace

void AppFonts::readSystemFontList()
{
#ifdef Q_OS_LINUX
    static std::once_flag once;
    std::call_once(once, [] {
        FcConfig* config = FcInitLoadConfig();
        const QByteArray rules = systemCopiesLeftOut();
        if (config
            && FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(rules.constData()), FcTrue)
            && FcConfigBuildFonts(config) && FcConfigSetCurrent(config))
            return;  // the current configuration from now on, for the program's life
        if (config)
            FcConfigDestroy(config);
        FcInit();  // the system's configuration as it is
    });
#endif
}

bool AppFonts::isCopyOf(const QString& file, QByteArrayView face)
{
    // An OpenType file starts with its table directory, which holds a checksum of every
    // table: the same size and the same directory is the same face.
    if (face.size() < 12)
        return false;
    const qsizetype directory = 12 + 16 * qFromBigEndian<quint16>(face.data() + 4);
    QFile installed(file);
    return directory <= face.size() && installed.size() == face.size() && installed.open(QIODevice::ReadOnly)
        && installed.read(directory) == face.first(directory);
}

QStringList AppFonts::facesDrawnFromTheProgram()
{
    QStringList names;
    for (const BundledFace& face : bundledFaces)
        if (face.installedCopyLeftOut())
            names.append(QLatin1String(face.postScriptName));
    return names;
}

void AppFonts::load()
{
    Q_ASSERT(qGuiApp);
    if (registered)
        return;
    readSystemFontList();
    initFontResource();
    for (const BundledFace& face : bundledFaces)
        registerFont(face);
    registered = true;
}

bool AppFonts::isLoaded()
{
    return registered;
}

QString AppFonts::bodyFamily()
{
    return bodyFamilyName;
}

QString AppFonts::urduFamily()
{
    return urduFamilyName;
}

QString AppFonts::iconFamily()
{
    return iconFamilyName;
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

namespace {

// Qt's font cache lets go of every font engine that no QFont holds, and while it holds
// more engines than its budget (about twenty fonts' worth; the staff pages use some 35
// fonts) it trims itself every 10 s. A font made inside a paint is let go after it, so
// each page that painted one made its engine again, and the trimming woke the window's
// thread every 10 s for as long as the librarian moved between pages. The kit's fonts
// are made here once, their engines loaded, and held: the cache then finds every engine
// in use and settles. Sizes computed from a shape (a jacket's title, an avatar's
// initials) can be many, so past a bound the least recently asked for are let go, as
// before. Held only on the window's thread, whose cache the engines belong to, and only
// once the bundled faces are registered (before, Qt would resolve a fallback face).
class HeldFonts
{
public:
    template <class Make>
    QFont get(bool icon, qreal pointSize, QFont::Weight weight, Make make)
    {
        if (!AppFonts::isLoaded() || !qGuiApp || QThread::currentThread() != qGuiApp->thread())
            return make();
        // A new application (a test making one after another) starts with a font cache
        // of its own.
        if (m_owner != qGuiApp) {
            m_fonts.clear();
            m_owner = qGuiApp;
        }
        const Key key{icon, pointSize, weight};
        if (const QFont* held = m_fonts.object(key))
            return *held;
        const QFont font = make();
        QFontMetricsF(font).ascent();  // loads the engine into the font held
        m_fonts.insert(key, new QFont(font));
        return font;
    }

private:
    struct Key
    {
        bool icon;
        qreal pointSize;
        int weight;
        bool operator==(const Key&) const = default;
        friend size_t qHash(const Key& key, size_t seed = 0)
        {
            return qHashMulti(seed, key.icon, key.pointSize, key.weight);
        }
    };
    QCache<Key, QFont> m_fonts{64};
    QPointer<const QCoreApplication> m_owner;
};

HeldFonts& heldFonts()
{
    static HeldFonts fonts;
    return fonts;
}

}  // namespace

QFont AppFonts::font(qreal pixelSize, QFont::Weight weight)
{
    const qreal pointSize = pointSizeForPixels(pixelSize);
    return heldFonts().get(false, pointSize, weight, [&] {
        QFont font;
        font.setFamilies({bodyFamily(), urduFamily()});
        font.setPointSizeF(pointSize);
        font.setWeight(weight);
        return font;
    });
}

QFont AppFonts::iconFont(qreal pixelSize)
{
    const qreal pointSize = pointSizeForPixels(pixelSize);
    return heldFonts().get(true, pointSize, QFont::Normal, [&] {
        QFont font(iconFamily());
        font.setPointSizeF(pointSize);
        // Icon glyphs are drawn as they are designed; hinting would shift their strokes.
        font.setHintingPreference(QFont::PreferNoHinting);
        return font;
    });
}
