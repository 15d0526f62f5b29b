// The tests draw with their own fonts (cmake/TestFonts.cmake), never with the machine's others:
// Qt's font database holds the set-up's families alone, and the one font a run adds on purpose
// (CLASSROOM_TEST_FONT_ADDED, a font file's path) when the machine has it.
#include <QFontDatabase>
#include <QRawFont>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "Platform/Graphics/testing/GraphicsTest.h"

namespace {

using gfx::test::GraphicsTest;

class TestFontsTest : public GraphicsTest {};

TEST_F(TestFontsTest, OnlyTheSetUpsFontsAndTheAddedOneAreKnown) {
    // Qt names its generic families whatever fonts there are.
    std::set<std::string> allowed{"DejaVu Sans",
                                  "DejaVu Serif",
                                  "DejaVu Sans Mono",
                                  "WenQuanYi Micro Hei",
                                  "WenQuanYi Micro Hei Mono",
                                  "Material Icons",
                                  "Sans Serif",
                                  "Serif",
                                  "Monospace"};
    std::string added;
    if (const char* file = std::getenv("CLASSROOM_TEST_FONT_ADDED")) {
        if (!std::filesystem::exists(file))
            GTEST_SKIP() << file << " is not installed (tools/packages.txt lists its package)";
        added = QRawFont(QString::fromUtf8(file), 12).familyName().toStdString();
        ASSERT_FALSE(added.empty()) << file;
        allowed.insert(added);
    }
    std::set<std::string> known;
    for (const QString& family : QFontDatabase::families()) known.insert(family.toStdString());
    for (const std::string& family : known) EXPECT_TRUE(allowed.count(family)) << family;
    for (const char* family : {"DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono"})
        EXPECT_TRUE(known.count(family)) << family;
    if (!added.empty()) EXPECT_TRUE(known.count(added)) << added;
}

}  // namespace
