#include "Platform/Graphics/testing/GraphicsTest.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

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

std::string GraphicsTest::snapshotPath(const std::string& name) {
    const char* dir = std::getenv("UIK_SNAPSHOT_DIR");
    const std::filesystem::path folder =
        dir ? dir : std::filesystem::current_path() / "snapshots" / "graphics";
    std::filesystem::create_directories(folder);
    return (folder / (name + ".png")).string();
}

std::string GraphicsTest::savePng(CGContext* c, const std::string& name) {
    const std::string path = snapshotPath(name);
    auto image = UIImage::imageWithCGImage(CGBitmapContextCreateImage(c));
    UIImagePNGRepresentation(image.get()).writeToFileAtomically(path);
    return path;
}

uint32_t GraphicsTest::pixel(const CGLayer* layer, int64_t x, int64_t y) {
    const auto image = imageFromLayer(layer);
    const fnd::Data bytes = imageData(image.get(), PixelFormat::RGBA8888Premultiplied);
    if (!image) return 0;
    const auto w = static_cast<size_t>(image->size().width);
    const auto h = static_cast<size_t>(image->size().height);
    PixelAccess px{const_cast<uint8_t*>(bytes.data()), w, h, w * 4,
                   PixelFormat::RGBA8888Premultiplied};
    return px.pixelAt(x, y);
}

void GraphicsTest::expectSnapshot(CGContext* c, const std::string& name) {
    expectMatchesReference(savePng(c, name), name);
}

void expectMatchesReference(const std::string& path, const std::string& name) {
    expectMatchesReferenceIn(std::filesystem::path(CLASSROOM_SOURCE_DIR) / "tests" / "ui-snapshots",
                             path, name);
}

void expectMatchesReferenceIn(const std::filesystem::path& folder, const std::string& path,
                              const std::string& name) {
    const std::filesystem::path reference = folder / (name + ".png");
    const QImage got =
        QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGBA8888);
    if (got.isNull()) {
        ADD_FAILURE() << name << ": no picture at " << path;
        return;
    }
    std::error_code ec;
    if (!std::filesystem::exists(reference, ec)) {
        const char* write = std::getenv(kWriteReferencesVariable);
        if (!write || std::string_view(write) != "1") {
            ADD_FAILURE() << name << ": no reference " << reference << "; look at " << path
                          << ", then run again with " << kWriteReferencesVariable
                          << "=1 to keep it as the reference and commit it";
            return;
        }
        std::filesystem::create_directories(folder, ec);
        if (!std::filesystem::copy_file(path, reference, ec))
            ADD_FAILURE() << name << ": cannot write " << reference << ": " << ec.message();
        else
            std::printf("new reference %s: look at it before committing it\n", reference.c_str());
        return;
    }
    const QImage want =
        QImage(QString::fromStdString(reference.string())).convertToFormat(QImage::Format_RGBA8888);
    if (want.isNull()) {
        ADD_FAILURE() << name << ": unreadable reference " << reference;
        return;
    }
    if (got.size() != want.size()) {
        ADD_FAILURE() << name << ": " << got.width() << "x" << got.height() << " against the "
                      << want.width() << "x" << want.height() << " of " << reference;
        return;
    }
    size_t differing = 0;
    for (int y = 0; y < got.height(); ++y) {
        const uchar* a = got.constScanLine(y);
        const uchar* b = want.constScanLine(y);
        for (int x = 0; x < got.width() * 4; x += 4) {
            for (int ch = 0; ch < 4; ++ch) {
                if (std::abs(int{a[x + ch]} - int{b[x + ch]}) > kSnapshotChannelTolerance) {
                    ++differing;
                    break;
                }
            }
        }
    }
    const double share =
        static_cast<double>(differing) / (static_cast<double>(got.width()) * got.height());
    EXPECT_LE(share, kSnapshotDifferingShare)
        << name << ": " << differing << " pixels differ from " << reference;
}

}  // namespace gfx::test
