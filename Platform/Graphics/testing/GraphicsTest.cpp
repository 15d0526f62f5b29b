#include "Platform/Graphics/testing/GraphicsTest.h"

#include <QGuiApplication>
#include <cstdlib>
#include <filesystem>

#include "Platform/Foundation/FileManager.h"

namespace gfx::test {

void GraphicsTest::SetUpTestSuite() {
    if (!QGuiApplication::instance()) {             // the view fixture makes a QApplication first
        setenv("QT_QPA_PLATFORM", "offscreen", 0);  // ctest sets it; a direct run may not
        static int argc = 1;
        static char name[] = "graphics-tests";
        static char* argv[] = {name, nullptr};
        new QGuiApplication(argc, argv);  // lives for the whole binary
    }
    ASSERT_TRUE(gfx::initialize());
}

void GraphicsTest::SetUp() {
    fnd::test::MainLoopTest::SetUp();
    ASSERT_NE(QGuiApplication::instance(), nullptr);
}

fnd::Ref<CGContext> GraphicsTest::canvas(size_t w, size_t h, uint32_t fill) {
    auto c = CGBitmapContextCreate(nullptr, w, h, 8, 0, PixelFormat::RGBA8888Premultiplied);
    PixelAccess px = pixelAccess(c.get());
    for (size_t y = 0; y < h; ++y) {
        for (size_t x = 0; x < w; ++x)
            px.setPixel(static_cast<int64_t>(x), static_cast<int64_t>(y), fill);
    }
    return c;
}

std::string GraphicsTest::savePng(CGContext* c, const std::string& name) {
    const char* dir = std::getenv("UIK_SNAPSHOT_DIR");
    const std::filesystem::path folder =
        dir ? dir : std::filesystem::current_path() / "snapshots" / "graphics";
    std::filesystem::create_directories(folder);
    const std::string path = (folder / (name + ".png")).string();
    auto image = UIImage::imageWithCGImage(CGBitmapContextCreateImage(c));
    UIImagePNGRepresentation(image.get()).writeToFileAtomically(path);
    return path;
}

}  // namespace gfx::test
