// make-images <manifest> <hand-made images folder> <bundle folder> [--contact-sheet <png>]
// Draws a PNG for every manifest entry that has no hand-made picture; names beginning with
// "Cirrane/" go into Cirrane.bundle. With --contact-sheet it also writes every image on one
// sheet. Exits 1 when a line of the manifest is refused or an entry cannot be drawn.
#include <QFile>
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tools/resources/make-images/Artwork.h"
#include "tools/resources/make-images/ContactSheet.h"

namespace fs = std::filesystem;

namespace {

// Qt wants a runtime folder and warns without one: when the environment names none (a build
// outside a login session), the tool uses a private one of its own for its run.
class RuntimeFolder {
public:
    RuntimeFolder() {
        if (const char* given = std::getenv("XDG_RUNTIME_DIR"); given != nullptr && *given != 0)
            return;
        std::error_code error;
        std::string pattern = (fs::temp_directory_path(error) / "make-images.XXXXXX").string();
        if (error || mkdtemp(pattern.data()) == nullptr) return;  // mode 0700, as Qt asks
        m_path = pattern;
        setenv("XDG_RUNTIME_DIR", m_path.c_str(), 1);
    }
    ~RuntimeFolder() {
        std::error_code error;
        if (!m_path.empty()) fs::remove_all(m_path, error);
    }
    RuntimeFolder(const RuntimeFolder&) = delete;
    RuntimeFolder& operator=(const RuntimeFolder&) = delete;

private:
    std::string m_path;
};

}  // namespace

int main(int argc, char** argv) {
    if ((argc != 4 && argc != 6) || (argc == 6 && std::strcmp(argv[4], "--contact-sheet") != 0)) {
        std::fprintf(stderr,
                     "usage: %s <manifest> <images folder> <bundle folder> "
                     "[--contact-sheet <png>]\n",
                     argv[0]);
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const RuntimeFolder runtime;  // outlives the application
    QGuiApplication app(argc, argv);
    const resources::IconFont font(CLASSROOM_ICON_FONT, CLASSROOM_ICON_CODEPOINTS);
    if (!font.isValid()) {
        std::fprintf(stderr, "cannot load the icon font %s\n", CLASSROOM_ICON_FONT);
        return 1;
    }
    QFile text(argv[1]);
    if (!text.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const QByteArray bytes = text.readAll();
    const resources::Manifest manifest =
        resources::parseManifest(std::string_view(bytes.constData(), bytes.size()));
    bool clean = manifest.errors.empty();
    for (const std::string& e : manifest.errors)
        std::fprintf(stderr, "%s: %s\n", argv[1], e.c_str());

    const resources::Artwork artwork(font);
    std::vector<std::string> errors;
    const std::vector<resources::SheetImage> sheet =
        resources::collectImages(manifest, argv[2], artwork, errors);
    for (const std::string& e : errors) std::fprintf(stderr, "%s: %s\n", argv[1], e.c_str());
    clean = clean && errors.empty();
    const fs::path bundle = argv[3];
    int drawn = 0, handMade = 0;
    for (const auto& item : sheet) {
        if (item.handMade) {
            ++handMade;
            continue;
        }
        constexpr std::string_view kCirrane = "Cirrane/";
        const fs::path out =
            item.name.rfind(kCirrane, 0) == 0
                ? bundle / "Cirrane.bundle" / (item.name.substr(kCirrane.size()) + ".png")
                : bundle / (item.name + ".png");
        fs::create_directories(out.parent_path());
        if (!item.image.save(QString::fromStdString(out.string()), "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", out.c_str());
            return 1;
        }
        ++drawn;
    }
    if (argc == 6 && !resources::drawContactSheet(sheet).save(argv[5], "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", argv[5]);
        return 1;
    }
    std::printf("images: %d drawn, %d hand-made kept\n", drawn, handMade);
    return clean ? 0 : 1;
}
