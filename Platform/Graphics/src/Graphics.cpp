// Start-up of the Graphics layer: fonts, image decoder, byte-order check.
#include "Platform/Graphics/Graphics.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QSysInfo>
#include <mutex>

#include "Platform/Foundation/Error.h"
#include "Platform/Graphics/src/QtBridge_p.h"

namespace gfx {

namespace detail {
fnd::Ref<CGImage> decodeWithQt(const fnd::Data& data);
}

namespace {

constexpr const char* kFontFolder = "/usr/share/fonts/truetype/dejavu/";
constexpr const char* kFontFiles[] = {
    "DejaVuSans.ttf",
    "DejaVuSans-Bold.ttf",
    "DejaVuSans-Oblique.ttf",
    "DejaVuSans-BoldOblique.ttf",
    "DejaVuSerif.ttf",
    "DejaVuSerif-Bold.ttf",
    "DejaVuSerif-Italic.ttf",
    "DejaVuSerif-BoldItalic.ttf",
    "DejaVuSansMono.ttf",
    "DejaVuSansMono-Bold.ttf",
    "DejaVuSansMono-Oblique.ttf",
    "DejaVuSansMono-BoldOblique.ttf",
};
constexpr const char* kFamilies[] = {"DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono"};

bool initializeOnce() {
    if (!QGuiApplication::instance()) {
        fnd::diag(fnd::DiagLevel::Error, "ui", "gfx::initialize needs a QGuiApplication");
        return false;
    }
    if (QSysInfo::ByteOrder != QSysInfo::LittleEndian) {
        fnd::diag(fnd::DiagLevel::Error, "ui", "pixel packing assumes a little-endian machine");
        return false;
    }
    for (const char* file : kFontFiles) {
        QFontDatabase::addApplicationFont(QString::fromLatin1(kFontFolder) +
                                          QString::fromLatin1(file));
    }
    const QStringList known = QFontDatabase::families();
    bool ok = true;
    for (const char* family : kFamilies) {
        if (!known.contains(QString::fromLatin1(family))) {
            fnd::diag(fnd::DiagLevel::Error, "resources",
                      "font family %s missing (fonts-dejavu-core)", family);
            ok = false;
        }
    }
    fnd::setImageDecoder(&detail::decodeWithQt);
    return ok;
}

}  // namespace

bool initialize() {
    static std::once_flag once;
    static bool result = false;
    std::call_once(once, [] { result = initializeOnce(); });
    return result;
}

CGRect unionIgnoringZero(CGRect a, CGRect b) {
    if (a == CGRectZero) return b;
    if (b == CGRectZero) return a;
    return CGRectUnion(a, b);
}

}  // namespace gfx
