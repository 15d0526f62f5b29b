// shape-replay: replays touch scripts into the whiteboard shapes headless and writes one PNG of
// the resulting picture per script, for review by eye.
//   shape-replay [--out DIR] SCRIPT...     (DIR defaults to the current folder)
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Platform/Foundation/Value.h"
#include "Platform/Graphics/Graphics.h"
#include "tools/shape-replay/ShapeReplayer.h"

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    std::filesystem::path out = ".";
    std::vector<std::string> scripts;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--out" && i + 1 < argc)
            out = argv[++i];
        else
            scripts.push_back(arg);
    }
    if (scripts.empty()) {
        std::fprintf(stderr, "usage: shape-replay [--out DIR] SCRIPT...\n");
        return 2;
    }
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    if (!gfx::initialize()) return 1;
    std::filesystem::create_directories(out);
    int failures = 0;
    for (const std::string& path : scripts) {
        const auto bytes = fnd::Data::dataWithContentsOfFile(path);
        if (!bytes || bytes->size() > shape_replay::kMaxScriptBytes) {
            std::fprintf(stderr, "%s: cannot read, or larger than the cap\n", path.c_str());
            ++failures;
            continue;
        }
        const auto parsed = shape_replay::parseScript(bytes->toString());
        std::string error = parsed.error;
        shape_replay::ShapeReplayer replayer;
        if (parsed.ok() && replayer.play(parsed.script, &error)) {
            const auto png = out / (std::filesystem::path(path).stem().string() + ".png");
            auto image = UIImage::imageWithCGImage(CGBitmapContextCreateImage(replayer.picture()));
            if (UIImagePNGRepresentation(image.get()).writeToFileAtomically(png.string())) {
                std::printf("%s\n", png.string().c_str());
                continue;
            }
            error = "cannot write " + png.string();
        }
        std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
        ++failures;
    }
    return failures == 0 ? 0 : 1;
}
