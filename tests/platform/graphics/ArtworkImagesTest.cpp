// The console's artwork: manifest lines are checked, every entry maps to a glyph of the icon
// font or a drawn shape, the states come from the normal image by one rule, the console's buttons
// show what they do (stop, square icons, numerals, a selected plate that stands out), the drawn
// images load from the bundle by name, every name the code asks for is in the manifest, and the
// contact sheet of the whole set matches the one kept for review.
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QRectF>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/Foundation/Bundle.h"
#include "Platform/Graphics/testing/GraphicsTest.h"
#include "tests/support/SourceScan.h"
#include "tools/resources/make-images/Artwork.h"
#include "tools/resources/make-images/ContactSheet.h"

namespace {

using gfx::test::GraphicsTest;
using resources::Artwork;
using resources::ImageKind;
using resources::ImageState;
using resources::ManifestEntry;

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

resources::Manifest committedManifest() {
    return resources::parseManifest(
        readFile(fs::path(CLASSROOM_SOURCE_DIR) / "Resources" / "images.manifest"));
}

// The image names a source text asks for by literal.
std::set<std::string> imageNamesAskedFor(const std::string& source) {
    static const std::regex call(
        R"re((imageNamed|imageNamedInBundle|getImgFromBundleWithName)\s*\(\s*"([^"]+)")re");
    std::set<std::string> names;
    source_scan::forEachMatchAt(
        source, {"imageNamed", "getImgFromBundleWithName"}, call, [&](const std::smatch& match) {
            std::string name = match[2];
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0)
                name.resize(name.size() - 4);
            // The cloud screens' helper reads the "Cirrane" bundle: its entries are "Cirrane/".
            if (match[1] == "getImgFromBundleWithName") name = "Cirrane/" + name;
            names.insert(name);
        });
    return names;
}

class ArtworkImagesTest : public GraphicsTest {
protected:
    static ManifestEntry entry(ImageKind kind, const std::string& art, int w = 40, int h = 30,
                               const std::string& name = "sample") {
        ManifestEntry e;
        e.name = name;
        e.width = w;
        e.height = h;
        e.kind = kind;
        e.art = art;
        return e;
    }

    resources::IconFont font_{CLASSROOM_ICON_FONT, CLASSROOM_ICON_CODEPOINTS};
    Artwork artwork_{font_};
};

TEST_F(ArtworkImagesTest, ManifestLinesAreCheckedOneByOne) {
    const resources::Manifest m = resources::parseManifest(
        "# comment\n"
        "\n"
        "appIcon  57x57  tile  school  accent\n"
        "## Messages\n"
        "Cirrane/box_bg  64x32  background  panel\n"
        "bad_size  57  icon  school\n"
        "too_big  4000x10  icon  school\n"
        "../escape  10x10  icon  school\n"
        "odd_kind  10x10  sticker  school\n"
        "no_art  10x10  icon\n"
        "extra  10x10  icon  school  red  more\n"
        "btn_ok_pressed  88x36  button  plain\n");
    ASSERT_EQ(m.entries.size(), 3u);
    EXPECT_EQ(m.entries[0].art, "school");
    EXPECT_EQ(m.entries[0].colour, "accent");
    EXPECT_EQ(m.entries[0].area, "");
    EXPECT_EQ(m.entries[1].kind, ImageKind::Background);
    EXPECT_EQ(m.entries[1].colour, "");
    EXPECT_EQ(m.entries[1].area, "Messages");
    EXPECT_EQ(m.entries[2].width, 88);
    EXPECT_EQ(m.entries[2].area, "Messages");
    EXPECT_EQ(m.errors, (std::vector<std::string>{
                            "line 6: bad size '57'", "line 7: bad size '4000x10'",
                            "line 8: bad name '../escape'", "line 9: unknown kind 'sticker'",
                            "line 10: no art for 'no_art'", "line 11: extra field 'more'"}));
}

TEST_F(ArtworkImagesTest, CodepointTableKeepsOnlyWellFormedLines) {
    const auto table = resources::IconFont::parseCodepoints(
        "$codepoints: map-merge((\n"
        "\t\"school\": e80c,\n"
        "\t\"3d_rotation\": e84d,\n"
        "\t\"no_value\": ,\n"
        "\t\"not_hex\": zz12,\n"
        "\t\"too_big\": 1100000,\n"
        "\t\"unclosed: e000,\n"
        "), $codepoints);\n");
    EXPECT_EQ(table,
              (std::map<std::string, char32_t>{{"3d_rotation", 0xe84d}, {"school", 0xe80c}}));
}

// Every committed entry must name a glyph the font holds, or a shape and colour the artwork
// knows; the rows below show the check refusing each kind of miss.
TEST_F(ArtworkImagesTest, EveryManifestEntryMapsToAGlyphOrShape) {
    ASSERT_TRUE(font_.isValid()) << CLASSROOM_ICON_FONT;
    const auto m = committedManifest();
    EXPECT_TRUE(m.errors.empty()) << m.errors.front();
    EXPECT_GT(m.entries.size(), 250u);
    for (const auto& e : m.entries) EXPECT_EQ(artwork_.whyNotDrawable(e), "") << e.name;

    auto coloured = entry(ImageKind::Icon, "school");
    coloured.colour = "mauve";
    const std::pair<ManifestEntry, std::string> misses[] = {
        {entry(ImageKind::Icon, "no_such_glyph"), "no glyph 'no_such_glyph'"},
        {entry(ImageKind::Button, "wobbly"), "no glyph 'wobbly'"},
        {entry(ImageKind::Badge, "plain"), "no glyph 'plain'"},
        {entry(ImageKind::Background, "school"), "unknown shape 'school'"},
        {coloured, "unknown colour 'mauve'"},
        {entry(ImageKind::Stroke, "wide"), "bad stroke width 'wide'"},
        {entry(ImageKind::Stroke, "16"), "bad stroke width '16'"},
    };
    for (const auto& [e, why] : misses) {
        EXPECT_EQ(artwork_.whyNotDrawable(e), why);
        EXPECT_TRUE(artwork_.draw(e).isNull()) << why;
    }
}

TEST_F(ArtworkImagesTest, EveryKindDrawsAtItsSize) {
    const ManifestEntry entries[] = {
        entry(ImageKind::Icon, "stop"),        entry(ImageKind::Tile, "school"),
        entry(ImageKind::Button, "plain"),     entry(ImageKind::Button, "send"),
        entry(ImageKind::Background, "panel"), entry(ImageKind::Background, "bar"),
        entry(ImageKind::Check, "check_box"),  entry(ImageKind::Stroke, "4"),
        entry(ImageKind::Badge, "dot"),
    };
    for (const auto& e : entries) {
        const QImage image = artwork_.draw(e);
        ASSERT_FALSE(image.isNull()) << e.art;
        EXPECT_EQ(image.size(), QSize(40, 30)) << e.art;
        EXPECT_GT(image.pixelColor(20, 15).alpha(), 0) << e.art << ": the centre is painted";
        EXPECT_EQ(image.pixelColor(0, 15).alpha() == 0,
                  e.kind != ImageKind::Background && e.kind != ImageKind::Button)
            << e.art << ": only stretchable kinds reach the edges";
    }
}

TEST_F(ArtworkImagesTest, StatesComeFromTheNormalImageByOneRule) {
    const std::pair<const char*, ImageState> names[] = {
        {"menu_broadcast_normal", ImageState::Normal},
        {"button_main_pressed", ImageState::Pressed},
        {"AccountClassChooseBtBg_Pressed", ImageState::Pressed},
        {"button_standard_pressed.9", ImageState::Pressed},
        {"btn_check_on_pressed_holo_light", ImageState::Pressed},
        {"linewidth2_highlight", ImageState::Pressed},
        {"view_monitor_selected", ImageState::Selected},
        {"button_style1_checked", ImageState::Selected},
        {"button_style1_disabled", ImageState::Disabled},
        {"menu_options_disable", ImageState::Disabled},
        {"Cirrane/button_more_hi", ImageState::Pressed},
        {"Cirrane/fileItem_sel", ImageState::Selected},
        {"Cirrane/button_sort_dis", ImageState::Disabled},
        {"Cirrane/button_display", ImageState::Normal},
        {"registerstudent_member_student_online", ImageState::Normal},
        {"wb_pressedness", ImageState::Normal},
    };
    for (const auto& [name, state] : names) EXPECT_EQ(resources::stateOfName(name), state) << name;

    // Each state of an entry is the rule applied to the entry's normal image.
    const auto normal = artwork_.draw(entry(ImageKind::Icon, "stop", 44, 44, "monitor_stop"));
    for (auto [suffix, state] :
         {std::pair{"_pressed", ImageState::Pressed}, std::pair{"_selected", ImageState::Selected},
          std::pair{"_disabled", ImageState::Disabled}}) {
        EXPECT_EQ(artwork_.draw(
                      entry(ImageKind::Icon, "stop", 44, 44, std::string("monitor_stop") + suffix)),
                  Artwork::applyState(normal, state))
            << suffix;
    }
    const QColor ink = normal.pixelColor(22, 22);
    ASSERT_EQ(ink.alpha(), 255);
    const QImage pressedImage = Artwork::applyState(normal, ImageState::Pressed);
    const QColor pressed = pressedImage.pixelColor(22, 22);
    EXPECT_EQ(pressed.alpha(), 255);
    EXPECT_LT(pressed.lightness(), ink.lightness());
    EXPECT_GT(pressedImage.pixelColor(3, 22).alpha(), 0) << "a soft plate shows the press";
    const QImage selected = Artwork::applyState(normal, ImageState::Selected);
    EXPECT_GT(selected.pixelColor(22, 22).blue(), selected.pixelColor(22, 22).red() + 100);
    EXPECT_GT(selected.pixelColor(3, 22).alpha(), 0) << "a soft plate behind the glyph";
    EXPECT_EQ(normal.pixelColor(3, 22).alpha(), 0);
    const QColor disabled = Artwork::applyState(normal, ImageState::Disabled).pixelColor(22, 22);
    EXPECT_LT(disabled.alpha(), 128);
    EXPECT_EQ(disabled.red(), disabled.blue()) << "grey";
}

// The committed entry of that name, drawn.
class ConsoleArtworkTest : public ArtworkImagesTest {
protected:
    QImage drawn(const std::string& name) {
        for (const auto& e : manifest_.entries)
            if (e.name == name) return artwork_.draw(e);
        ADD_FAILURE() << "no entry " << name;
        return {};
    }
    const ManifestEntry* find(const std::string& name) const {
        for (const auto& e : manifest_.entries)
            if (e.name == name) return &e;
        return nullptr;
    }
    resources::Manifest manifest_ = committedManifest();
};

// The box around the opaque white pixels within `radius` of the image's centre.
QRect whiteMark(const QImage& image, int radius) {
    QRect box;
    const int cx = image.width() / 2, cy = image.height() / 2;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const bool inside = (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
            if (inside && c.alpha() > 200 && c.lightness() > 220) box |= QRect(x, y, 1, 1);
        }
    return box;
}

TEST_F(ConsoleArtworkTest, ButtonsShowWhatTheyDoAndKeepTheirShape) {
    // Stop is never the bin; the list rows' and bars' icons are square, not squashed bars.
    for (const char* stop : {"stopOrDelete", "button_stop_normal", "function_stop"}) {
        const ManifestEntry* e = find(stop);
        ASSERT_NE(e, nullptr) << stop;
        EXPECT_EQ(e->art.find("delete"), std::string::npos) << stop;
    }
    for (const char* icon :
         {"button_delete_normal", "button_addfile_normal", "button_clear_history_normal",
          "button_submit_normal", "button_stop_normal", "stopOrDelete"}) {
        const QImage image = drawn(icon);
        EXPECT_EQ(image.width(), image.height()) << icon;
    }
    // A stretched bubble keeps a middle to stretch, or its outline only shows at the corners.
    const struct {
        const char* name;
        int left, right;
    } bubbles[] = {{"message_bg_receive", 32, 32}, {"message_bg_send", 23, 25}};
    for (const auto& b : bubbles) EXPECT_GT(drawn(b.name).width(), b.left + b.right) << b.name;
}

// Icons are drawn a little beyond their square to trim the glyphs' own margin; a glyph with
// less margin on a side (the follow policy's "devices") is trimmed less, never cut there.
TEST_F(ConsoleArtworkTest, IconGlyphsAreTrimmedOnlyAsFarAsTheyStayInTheirImage) {
    size_t lessTrimmed = 0;
    for (const auto& e : manifest_.entries) {
        if (e.kind != ImageKind::Icon && e.kind != ImageKind::Check) continue;
        const QRectF box = artwork_.iconGlyphBox(e);
        const auto path = font_.glyph(e.art, box.width());
        ASSERT_TRUE(path) << e.name;
        const QRectF ink = path->boundingRect().translated(box.topLeft());
        const QRectF image(0, 0, e.width, e.height);
        EXPECT_TRUE(image.adjusted(-1e-6, -1e-6, 1e-6, 1e-6).contains(ink))
            << e.name << ": glyph " << ink.left() << "," << ink.top() << " " << ink.width() << "x"
            << ink.height() << " in " << e.width << "x" << e.height;
        const qreal side = std::min(e.width, e.height);
        EXPECT_LE(box.width(), side * 7 / 6 + 1e-9) << e.name;
        if (box.width() < side * 7 / 6 - 1e-9) ++lessTrimmed;
    }
    const ManifestEntry* follow = find("Cirrane/follow_policy_normal");
    ASSERT_NE(follow, nullptr);
    EXPECT_LT(artwork_.iconGlyphBox(*follow).width(), follow->width * 7.0 / 6);
    const ManifestEntry* stop = find("stopOrDelete");
    ASSERT_NE(stop, nullptr);
    EXPECT_DOUBLE_EQ(artwork_.iconGlyphBox(*stop).width(),
                     std::min(stop->width, stop->height) * 7.0 / 6)
        << "a glyph with its full margin keeps the whole trim";
    EXPECT_LT(lessTrimmed, manifest_.entries.size() / 4) << "only the glyphs that would be cut";
}

TEST_F(ConsoleArtworkTest, BadgeDigitsAreTallNumeralsOnTheirDisc) {
    for (int n = 1; n <= 9; ++n) {
        const std::string name = "new_message_" + std::to_string(n);
        const QImage badge = drawn(name);
        ASSERT_FALSE(badge.isNull()) << name;
        // Inside the disc's white ring.
        const QRect mark = whiteMark(badge, badge.width() / 2 - 6);
        EXPECT_GE(mark.height(), badge.height() * 45 / 100) << name;
        EXPECT_LE(mark.width(), badge.width() * 55 / 100) << name << ": one numeral, not a frame";
    }
    EXPECT_NE(drawn("new_message_1"), drawn("new_message_7"));
}

TEST_F(ConsoleArtworkTest, TheSelectedViewTypeStandsOutOnItsPlateOverTheHeader) {
    const QImage plate = drawn("bg_view_selected");
    ASSERT_FALSE(plate.isNull());
    QImage shown(plate.size(), QImage::Format_ARGB32_Premultiplied);
    shown.fill(QColor(65, 122, 175));  // the console's header
    QPainter p(&shown);
    p.drawImage(0, 0, plate);
    const QImage icon = drawn("view_monitor_selected");
    const QPoint at((plate.width() - icon.width()) / 2, (plate.height() - icon.height()) / 2);
    p.drawImage(at, icon);
    p.end();
    // The glyph's most opaque pixel against the plate beside it.
    QPoint ink;
    for (int y = 0; y < icon.height(); ++y)
        for (int x = 0; x < icon.width(); ++x)
            if (icon.pixelColor(x, y).alpha() > icon.pixelColor(ink).alpha()) ink = {x, y};
    const QColor glyph = shown.pixelColor(at + ink);
    const QColor around = shown.pixelColor(plate.width() / 2, 4);
    EXPECT_GT(std::abs(around.lightness() - glyph.lightness()), 90)
        << "glyph " << glyph.name().toStdString() << " on " << around.name().toStdString();
}

TEST_F(ArtworkImagesTest, NamedImagesComeFromTheBundleAndUnlistedOnesFail) {
    const std::string root = tempRoot() + "/bundle";
    fs::create_directories(root);
    const QImage icon = artwork_.draw(entry(ImageKind::Tile, "school", 57, 57, "appIcon"));
    ASSERT_TRUE(icon.save(QString::fromStdString(root + "/appIcon.png"), "PNG"));
    auto bundle = NSBundle::bundleWithPath(root);
    ASSERT_TRUE(bundle);
    auto loaded = UIImage::imageNamedInBundle("appIcon", bundle);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->size(), CGSizeMake(57, 57));
    expectDiag("resources", "not_in_manifest");
    EXPECT_FALSE(UIImage::imageNamedInBundle("not_in_manifest", bundle));
}

TEST_F(ArtworkImagesTest, EveryImageNameTheCodeAsksForIsInTheManifest) {
    EXPECT_EQ(imageNamesAskedFor("UIImage::imageNamed(\"obj_03.png\");\n"
                                 "UIImage::imageNamedInBundle( \"return\", b);\n"
                                 "CommonUtilsUI::getImgFromBundleWithName(\"user\");\n"
                                 "UIImage::imageNamed(name);  // not a literal\n"),
              (std::set<std::string>{"obj_03", "return", "Cirrane/user"}));

    std::set<std::string> listed;
    for (const auto& e : committedManifest().entries) listed.insert(e.name);
    size_t scanned = 0;
    for (const char* folder : {"App", "View", "Library", "Platform"}) {
        const fs::path root = fs::path(CLASSROOM_SOURCE_DIR) / folder;
        if (!fs::is_directory(root)) continue;
        for (const auto& f : fs::recursive_directory_iterator(root)) {
            const auto ext = f.path().extension();
            if (!f.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
            ++scanned;
            for (const auto& name : imageNamesAskedFor(readFile(f.path())))
                EXPECT_TRUE(listed.count(name)) << f.path() << " asks for '" << name << "'";
        }
    }
    EXPECT_GT(scanned, 100u);
}

TEST_F(ArtworkImagesTest, ContactSheetMatchesItsReference) {
    std::vector<std::string> errors;
    const auto images = resources::collectImages(
        committedManifest(), fs::path(CLASSROOM_SOURCE_DIR) / "Resources" / "images", artwork_,
        errors);
    EXPECT_EQ(errors, std::vector<std::string>{});
    const std::string path = snapshotPath("images-contact-sheet");
    ASSERT_TRUE(resources::drawContactSheet(images).save(QString::fromStdString(path), "PNG"));
    gfx::test::expectMatchesReference(path, "images-contact-sheet");
}

}  // namespace
