// What the quiz paper's tests share: a spy on one notification name, a fixture whose root view
// hosts the popups' dimmed layer, and page images drawn with the Graphics layer.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Library/LibOcCustom/BaseViews.h"
#include "Library/LibOcCustom/TopView.h"
#include "Platform/Foundation/Notification.h"
#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/ImageIO.h"
#include "Platform/UIKit/Testing/UITestCase.h"
#include "View/AnswerSheet/QuizPaperPages.h"

namespace quizpaper_test {

// Every notification of one name, with its user info.
class Heard {
public:
    explicit Heard(const char* name)
        : m_token(NSNotificationCenter::defaultCenter().addObserverForNameObjectQueueUsingBlock(
              name, nullptr, nullptr,
              [this](NSNotification* n) { infos.push_back(n->userInfo()); })) {}
    std::vector<fnd::Dictionary> infos;

private:
    fnd::ObserverToken m_token;
};

// Until every page decode asked for so far has been put in place.
inline void WaitForPages() {
    ASSERT_TRUE(fnd::MainLoop::runUntil([] { return quizpaper::decodesInFlight() == 0; }, 60));
    fnd::MainLoop::runUntilIdle();
}

inline void WritePng(const std::string& path, UIImage* image) {
    const fnd::Data png = UIImagePNGRepresentation(image);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}

// Page `i` in a colour of its own with grey lines, so a snapshot shows where each page lies.
inline std::string WritePage(const std::filesystem::path& dir, int i, CGSize size) {
    UIGraphicsBeginImageContextWithOptions(size, true, 1);
    CGContext* c = UIGraphicsGetCurrentContext();
    c->setRGBFillColor(1, 1 - 0.1 * i, 0.9, 1);
    c->fillRect({{0, 0}, size});
    c->setRGBFillColor(0.2, 0.2, 0.2, 1);
    for (CGFloat y = 60; y < size.height; y += 120) c->fillRect({{80, y}, {size.width / 2, 12}});
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    const std::string path = (dir / ("page" + std::to_string(i) + ".png")).string();
    WritePng(path, image.get());
    return path;
}

class PopupHostTest : public uik::test::UITestCase {
protected:
    void SetUp() override {
        UITestCase::SetUp();
        setRoot(root.get());
        TopView::setSuperView(root->view());
    }
    void TearDown() override {
        TopView::setSuperView(nullptr);
        UITestCase::TearDown();
    }
    fnd::Ref<BaseViewController> root = fnd::make<BaseViewController>();
};

// A popup host with a student's and a teacher's handwriting image, for results that show both,
// in the test's own folder.
class ResultImagesTest : public PopupHostTest {
protected:
    void SetUp() override {
        PopupHostTest::SetUp();
        dir = tempRoot() + "/result-images";
        std::filesystem::create_directories(dir);
        studentImage = (dir / "student.png").string();
        teacherImage = (dir / "teacher.png").string();
        WritePng(studentImage, UIImage::imageNamed("rightsymbol").get());
        WritePng(teacherImage, UIImage::imageNamed("errosymbol").get());
    }

    std::filesystem::path dir;
    std::string studentImage, teacherImage;
};

}  // namespace quizpaper_test
