// make-placeholder-images <manifest> <hand-made images folder> <bundle folder>
// Draws a PNG for every manifest entry that has no hand-made picture; names beginning with
// "Cirrane/" go into Cirrane.bundle. Exits 1 when a line of the manifest is refused.
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "Platform/Graphics/Graphics.h"
#include "tools/resources/make-placeholder-images/PlaceholderImages.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <manifest> <images folder> <bundle folder>\n", argv[0]);
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    if (!gfx::initialize()) return 1;
    const auto text = fnd::Data::dataWithContentsOfFile(argv[1]);
    if (!text) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const resources::Manifest manifest = resources::parseManifest(
        std::string_view(reinterpret_cast<const char*>(text->data()), text->size()));
    for (const std::string& e : manifest.errors)
        std::fprintf(stderr, "%s: %s\n", argv[1], e.c_str());

    std::set<std::string> handMade;  // file names anywhere under the images folder
    if (fs::is_directory(argv[2])) {
        for (const auto& f : fs::recursive_directory_iterator(argv[2])) {
            if (f.is_regular_file()) handMade.insert(f.path().filename().string());
        }
    }
    const fs::path bundle = argv[3];
    int drawn = 0;
    for (const auto& entry : manifest.entries) {
        fs::path name = entry.name + ".png";
        if (handMade.count(name.filename().string())) continue;
        constexpr std::string_view kCirrane = "Cirrane/";
        const fs::path out =
            entry.name.rfind(kCirrane, 0) == 0
                ? bundle / "Cirrane.bundle" / (entry.name.substr(kCirrane.size()) + ".png")
                : bundle / name;
        fs::create_directories(out.parent_path());
        auto image = resources::drawPlaceholder(entry);
        if (!image || !UIImagePNGRepresentation(image.get()).writeToFileAtomically(out.string())) {
            std::fprintf(stderr, "cannot write %s\n", out.c_str());
            return 1;
        }
        ++drawn;
    }
    std::printf("placeholder images: %d drawn, %zu hand-made kept\n", drawn, handMade.size());
    return manifest.errors.empty() ? 0 : 1;
}
