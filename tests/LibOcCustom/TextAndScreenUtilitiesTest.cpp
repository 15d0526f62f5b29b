// Text measured in the DejaVu faces, image files written in the format their extension names
// (and only reported written when they are), and the screen rectangles.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Library/LibOcCustom/DimensionUtils.h"
#include "Library/LibOcCustom/StringSize.h"
#include "Library/LibOcUtils/Utilities.h"
#include "Platform/Foundation/Value.h"
#include "Platform/Graphics/Text.h"
#include "Platform/UIKit/Testing/UITestCase.h"

namespace {

class TextAndScreenUtilitiesTest : public uik::test::UITestCase {
protected:
    static fnd::Ref<UIImage> picture() {
        const uint8_t pixels[2 * 2 * 4] = {255, 0, 0,   255, 0,   255, 0,   255,
                                           0,   0, 255, 255, 255, 255, 255, 255};
        return UIImage::imageWithCGImage(
            CGImage::createWithBytes(pixels, 2, 2, 8, PixelFormat::RGBA8888));
    }
    static std::string head(const std::string& path, size_t n) {
        const auto data = fnd::Data::dataWithContentsOfFile(path);
        return data ? data->toString().substr(0, n) : std::string();
    }
};

TEST_F(TextAndScreenUtilitiesTest, MeasuresInTheNamedFaceAtTheGivenSize) {
    const auto font = UIFont::fontWithNameSize("DejaVuSans-Bold", 10);
    ASSERT_TRUE(font);
    const std::string text = "Broadcast to every student";

    const CGSize small = StringSize::sizeForStringWithFontFontSize(text, font, 10);
    const CGSize large = StringSize::sizeForStringWithFontFontSize(text, font, 20);
    EXPECT_EQ(gfx::sizeWithFont(text, font.get()).width, small.width);
    EXPECT_NEAR(2 * small.width, large.width, 2);
    EXPECT_GT(small.width, StringSize::sizeForStringWithFontFontSize(
                               text, UIFont::fontWithNameSize("DejaVuSans", 10), 10)
                               .width);  // the bold face is wider

    const CGSize wrapped = StringSize::sizeForStringWithFontFontSizeSize(
        text, font, 20, CGSizeMake(large.width / 2, 1000));
    EXPECT_LE(wrapped.width, large.width / 2);
    EXPECT_GT(wrapped.height, 1.5 * large.height);  // wrapped onto more lines

    // The height uses the font's own size, whatever the width asks.
    EXPECT_FLOAT_EQ(static_cast<float>(small.height),
                    StringSize::heightForStringWithFontMaxWidth(text, font, 10000));
    EXPECT_GT(StringSize::heightForStringWithFontMaxWidth(text, font, small.width / 3),
              2 * small.height);
}

TEST_F(TextAndScreenUtilitiesTest, ImageIsWrittenInTheFormatItsExtensionNames) {
    const std::string dir = tempRoot() + "/pictures/";
    std::filesystem::create_directories(dir);
    struct Case {
        const char* name;
        const char* magic;
    };
    const Case cases[] = {
        {"a.png", "\x89PNG"},
        {"a.PNG", "\xFF\xD8\xFF"},  // only lower case means PNG
        {"a.jpg", "\xFF\xD8\xFF"},
        {"noextension", "\xFF\xD8\xFF"},
    };
    const auto image = picture();
    for (const Case& c : cases) {
        EXPECT_TRUE(Utilities::saveImageToFileAtPath(image.get(), dir + c.name)) << c.name;
        EXPECT_EQ(c.magic, head(dir + c.name, std::string(c.magic).size())) << c.name;
    }
}

TEST_F(TextAndScreenUtilitiesTest, ImageThatCannotBeWrittenAnswersFalse) {
    const auto image = picture();
    EXPECT_FALSE(Utilities::saveImageToFileAtPath(nullptr, tempRoot() + "/x.png"));
    EXPECT_FALSE(Utilities::saveImageToFileAtPath(image.get(), ""));
    EXPECT_FALSE(Utilities::saveImageToFileAtPath(image.get(), tempRoot() + "/missing/x.png"));
    // A regular file where the folder goes stops even root.
    const std::string blocker = tempRoot() + "/blocker";
    ASSERT_TRUE(fnd::Data::fromString("file").writeToFileAtomically(blocker));
    EXPECT_FALSE(Utilities::saveImageToFileAtPath(image.get(), blocker + "/x.jpg"));
    EXPECT_FALSE(std::filesystem::exists(tempRoot() + "/missing"));
}

TEST_F(TextAndScreenUtilitiesTest, ScreenRectanglesSwapTheirSides) {
    const CGRect screen = UIScreen::mainScreen()->bounds();
    const CGRect app = UIScreen::mainScreen()->applicationFrame();
    const CGFloat statusWidth = UIApplication::sharedApplication()->statusBarFrame().size.width;

    EXPECT_EQ(CGRectMake(0, statusWidth, app.size.width, app.size.height),
              DimensionUtils::applicationRect(false));
    EXPECT_EQ(CGRectMake(0, statusWidth, app.size.height, app.size.width),
              DimensionUtils::applicationRect(true));
    EXPECT_EQ(CGRectMake(0, 0, screen.size.height, screen.size.width),
              DimensionUtils::screenRect(false));
    EXPECT_EQ(DimensionUtils::screenRect(false), DimensionUtils::screenRect(true));
}

}  // namespace
