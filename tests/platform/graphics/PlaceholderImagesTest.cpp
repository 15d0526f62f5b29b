// The image manifest and its placeholders: manifest lines are checked, every kind draws at
// its size, and images by name come from the bundle while unlisted names give nothing.
#include <filesystem>

#include "Platform/Foundation/Bundle.h"
#include "Platform/Graphics/testing/GraphicsTest.h"
#include "tools/resources/make-placeholder-images/PlaceholderImages.h"

namespace {

using gfx::test::GraphicsTest;
using resources::PlaceholderKind;

class PlaceholderImagesTest : public GraphicsTest {};

TEST_F(PlaceholderImagesTest, ManifestLinesAreCheckedOneByOne) {
    const resources::Manifest m = resources::parseManifest(
        "# comment\n"
        "\n"
        "appIcon  57x57  icon  App\n"
        "Cirrane/box_bg  64x32  background\n"
        "bad_size  57  icon\n"
        "too_big  4000x10  icon\n"
        "../escape  10x10  icon\n"
        "odd_kind  10x10  sticker\n"
        "btn_ok_pressed  88x36  button  OK\n");
    ASSERT_EQ(m.entries.size(), 3u);
    EXPECT_EQ(m.entries[0].name, "appIcon");
    EXPECT_EQ(m.entries[0].label, "App");
    EXPECT_EQ(m.entries[1].label, "Cirrane/box_bg");  // no label: the name
    EXPECT_EQ(m.entries[1].kind, PlaceholderKind::Background);
    EXPECT_EQ(m.entries[2].width, 88);
    EXPECT_EQ(m.errors, (std::vector<std::string>{
                            "line 5: bad size '57'", "line 6: bad size '4000x10'",
                            "line 7: bad name '../escape'", "line 8: unknown kind 'sticker'"}));
}

TEST_F(PlaceholderImagesTest, CommittedManifestIsClean) {
    const auto text = fnd::Data::dataWithContentsOfFile(std::string(CLASSROOM_SOURCE_DIR) +
                                                        "/Resources/images.manifest");
    ASSERT_TRUE(text);
    const auto m = resources::parseManifest(
        std::string_view(reinterpret_cast<const char*>(text->data()), text->size()));
    EXPECT_TRUE(m.errors.empty()) << m.errors.front();
    EXPECT_GT(m.entries.size(), 100u);
}

TEST_F(PlaceholderImagesTest, EveryKindDrawsAtItsSize) {
    for (auto kind : {PlaceholderKind::Icon, PlaceholderKind::Button, PlaceholderKind::Background,
                      PlaceholderKind::Check, PlaceholderKind::Badge}) {
        auto image = resources::drawPlaceholder({"btn_check_on", 40, 30, kind, "x"});
        ASSERT_TRUE(image);
        EXPECT_EQ(image->size(), CGSizeMake(40, 30));
        const fnd::Data px = gfx::imageData(image.get(), PixelFormat::RGBA8888);
        EXPECT_GT(px[(15 * 40 + 20) * 4 + 3], 0) << "the centre is painted";
    }
}

TEST_F(PlaceholderImagesTest, NamedImagesComeFromTheBundleAndUnlistedOnesFail) {
    const std::string root = tempRoot() + "/bundle";
    std::filesystem::create_directories(root);
    auto icon = resources::drawPlaceholder({"appIcon", 57, 57, PlaceholderKind::Icon, "App"});
    ASSERT_TRUE(UIImagePNGRepresentation(icon.get()).writeToFileAtomically(root + "/appIcon.png"));
    auto bundle = NSBundle::bundleWithPath(root);
    ASSERT_TRUE(bundle);
    auto loaded = UIImage::imageNamedInBundle("appIcon", bundle);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->size(), CGSizeMake(57, 57));
    expectDiag("resources", "not_in_manifest");
    EXPECT_FALSE(UIImage::imageNamedInBundle("not_in_manifest", bundle));
}

}  // namespace
