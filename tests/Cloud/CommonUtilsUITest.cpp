// The cloud screens' view helpers on the virtual clock: both toasts on the top-most
// controller with their boxes, labels and fade, the one-button alert, the counted progress
// overlay, the file icons from the box part's bundle, text sizes and the movie test.
#include <vector>

#include "Library/LibCloud/CommonUtils.h"
#include "Library/LibCloud/QZHttpRequest.h"
#include "Platform/UIKit/Testing/UITestCase.h"
#include "View/Cloud/CommonUtilsUI.h"

namespace {

const std::string kSeeds = std::string(CLASSROOM_SOURCE_DIR) + "/tests/platform/uikit/seeds/asset/";

class CloudViewUtils : public uik::test::UITestCase {
protected:
    void SetUp() override {
        UITestCase::SetUp();
        uik::setAnimationMode(uik::AnimationMode::Timed);
        m_root = fnd::make<UIViewController>();
        setRoot(m_root.get());
        m_root->view()->setBackgroundColor(UIColor::whiteColor());
    }
    void TearDown() override {
        advance(CommonUtilsUI::kToastShowSeconds + CommonUtilsUI::kToastFadeSeconds);
        m_root = nullptr;
        UITestCase::TearDown();
    }
    // The toast boxes shown on a view: its subviews that hold labels.
    std::vector<UIView*> toastsOn(UIView* host) {
        std::vector<UIView*> out;
        for (const auto& v : host->subviews()) {
            if (!findAll<UILabel>(v.get()).empty()) out.push_back(v.get());
        }
        return out;
    }
    fnd::Ref<UIViewController> m_root;
};

TEST_F(CloudViewUtils, TipToastIsSizedFromItsTextCentredThenFadesAndGoes) {
    CommonUtilsUI::showTipMessage(std::nullopt);
    EXPECT_TRUE(toastsOn(m_root->view()).empty());

    CommonUtilsUI::showTipMessage(std::string("Saved to the box"));
    auto toasts = toastsOn(m_root->view());
    ASSERT_EQ(toasts.size(), 1u);
    UIView* box = toasts[0];
    const CGSize line = gfx::sizeWithFont("Saved to the box", UIFont::systemFontOfSize(24).get());
    EXPECT_EQ(box->bounds().size, CGSizeMake(line.width + 40, line.height + 20));
    EXPECT_EQ(CGRectGetMidX(frameInWindow(box)), 512);
    EXPECT_EQ(CGRectGetMidY(frameInWindow(box)), 384);
    UILabel* label = findAll<UILabel>(box)[0];
    EXPECT_EQ(label->font()->pointSize(), 24);
    EXPECT_EQ(label->textAlignment(), NSTextAlignmentCenter);
    EXPECT_EQ(label->numberOfLines(), 0);

    advance(1);
    expectSnapshot("cloud-tip-toast", box);
    advance(1);
    EXPECT_NEAR(uik::presentationAlpha(box), 0.99, 0.001);
    advance(0.5);
    EXPECT_LT(uik::presentationAlpha(box), 0.9) << "fading";
    advance(0.6);
    EXPECT_TRUE(toastsOn(m_root->view()).empty());
}

// Below the field where there is room and no control, else above it, else beside it: never over
// the button under a login's password.
TEST_F(CloudViewUtils, AFieldsTipSitsBesideItLongEnoughToReadAndTheNextReplacesIt) {
    enum Side { kBelow, kAbove, kRight };
    const CGRect middle = CGRectMake(300, 200, 400, 40);
    struct Case {
        const char* name;
        CGRect field;
        Side side;
        std::vector<CGRect> controls;  // buttons round the field
    } cases[] = {{"room below", middle, kBelow, {}},
                 {"at the bottom", CGRectMake(300, 720, 400, 40), kAbove, {}},
                 {"a button below", middle, kAbove, {CGRectMake(320, 270, 360, 50)}},
                 {"a button below and a field above",
                  middle,
                  kRight,
                  {CGRectMake(320, 270, 360, 50), CGRectMake(300, 160, 400, 40)}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<fnd::Ref<UIButton>> around;
        for (const CGRect r : c.controls) {
            around.push_back(UIButton::buttonWithType(UIButtonTypeSystem));
            around.back()->setFrame(r);
            m_root->view()->addSubview(around.back().get());
        }
        auto field = fnd::make<UITextField>();
        field->initWithFrame(c.field);
        m_root->view()->addSubview(field.get());
        CommonUtilsUI::showTipMessageBesideField(std::string("First tip"), field.get());
        CommonUtilsUI::showTipMessageBesideField(std::string("A password has 1 to 64 characters"),
                                                 field.get());
        auto tipsBeside = [&] {
            auto toasts = toastsOn(m_root->view());
            std::erase(toasts, static_cast<UIView*>(field.get()));
            for (const auto& b : around) std::erase(toasts, static_cast<UIView*>(b.get()));
            return toasts;
        };
        auto toasts = tipsBeside();
        ASSERT_EQ(toasts.size(), 1u) << "the newer tip replaces the older";
        const CGRect tip = frameInWindow(toasts[0]);
        EXPECT_FALSE(CGRectIntersectsRect(tip, c.field)) << "the field stays readable";
        for (const CGRect r : c.controls) EXPECT_FALSE(CGRectIntersectsRect(tip, r));
        EXPECT_TRUE(CGRectContainsRect(window()->bounds(), tip));
        const CGFloat gap = c.side == kBelow   ? CGRectGetMinY(tip) - CGRectGetMaxY(c.field)
                            : c.side == kAbove ? CGRectGetMinY(c.field) - CGRectGetMaxY(tip)
                                               : CGRectGetMinX(tip) - CGRectGetMaxX(c.field);
        EXPECT_EQ(gap, CommonUtilsUI::kFieldTipGap);
        if (c.side == kRight)
            EXPECT_EQ(CGRectGetMidY(tip), CGRectGetMidY(c.field));
        else
            EXPECT_EQ(CGRectGetMidX(tip), CGRectGetMidX(c.field));
        advance(CommonUtilsUI::kFieldTipShowSeconds - 0.5);
        EXPECT_GT(uik::presentationAlpha(toasts[0]), 0.95) << "still there to read";
        advance(0.5 + CommonUtilsUI::kToastFadeSeconds + 0.1);
        EXPECT_TRUE(tipsBeside().empty());
        field->removeFromSuperview();
        for (const auto& b : around) b->removeFromSuperview();
    }
}

TEST_F(CloudViewUtils, TwoLineToastPlacesTitleAndMessageOnTheTopMostController) {
    auto presented = fnd::make<UIViewController>();
    m_root->presentViewControllerAnimatedCompletion(presented.get(), false, nullptr);
    runUntilIdle();
    CommonUtilsUI::showToastAlertMessage(std::nullopt, std::nullopt);
    EXPECT_TRUE(toastsOn(presented->view()).empty());

    CommonUtilsUI::showToastAlertMessage(std::string("Box error"), std::string("Try again"));
    EXPECT_TRUE(toastsOn(m_root->view()).empty()) << "the presented controller is the top";
    auto toasts = toastsOn(presented->view());
    ASSERT_EQ(toasts.size(), 1u);
    UIView* box = toasts[0];
    EXPECT_EQ(frameInWindow(box), CGRectMake(302, 319, 420, 130));
    auto labels = findAll<UILabel>(box);
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0]->frame(), CGRectMake(0, 10, 420, 78));
    EXPECT_EQ(labels[0]->font()->pointSize(), 30);
    EXPECT_EQ(labels[1]->frame(), CGRectMake(0, 88, 420, 22));
    advance(2);
    EXPECT_NEAR(uik::presentationAlpha(box), 0.9, 0.001);
    expectSnapshot("cloud-two-line-toast", box);

    CommonUtilsUI::showToastAlertMessage(std::nullopt, std::string("Only a message"));
    toasts = toastsOn(presented->view());
    ASSERT_EQ(toasts.size(), 2u);
    labels = findAll<UILabel>(toasts[1]);
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0]->frame(), CGRectMake(0, 0, 420, 130)) << "one label fills the box";
}

TEST_F(CloudViewUtils, AlertHasOneConfirmButtonThatCloses) {
    CommonUtilsUI::showAlertCtrlFromVCTitleMessage(nullptr, "Box", "Disk is full");
    advance(1);  // presented with animation
    UIAlertController* alert = currentAlertController();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), "Box");
    EXPECT_EQ(alert->message(), "Disk is full");
    const std::string confirm = CommonUtils::cirraneText("confirm");
    ASSERT_EQ(alert->actions().size(), 1u);
    EXPECT_EQ(alert->actions()[0]->title(), confirm);
    EXPECT_EQ(topController(), alert);
    tapAlertButton(confirm);
    advance(1);
    EXPECT_EQ(topController(), m_root.get());
}

TEST_F(CloudViewUtils, OverlayStaysUntilEveryShowHasItsHide) {
    UIView* view = m_root->view();
    auto other = fnd::make<UIView>();
    other->initWithFrame(CGRectMake(0, 0, 200, 200));
    view->addSubview(other.get());

    CommonUtilsUI::hideActivityIndicator(view);  // nothing shown: nothing happens
    EXPECT_EQ(CommonUtilsUI::activityIndicatorCount(view), 0);
    CommonUtilsUI::showActivityIndicator(view);
    CommonUtilsUI::showActivityIndicator(view);
    CommonUtilsUI::showActivityIndicator(other.get());
    EXPECT_EQ(findAll<uik::ProgressHUD>(view).size(), 2u) << "one per view";
    EXPECT_EQ(CommonUtilsUI::activityIndicatorCount(view), 2);
    CommonUtilsUI::hideActivityIndicator(view);
    EXPECT_NE(uik::ProgressHUD::HUDForView(view), nullptr);
    CommonUtilsUI::hideActivityIndicator(view);
    EXPECT_EQ(uik::ProgressHUD::HUDForView(view), nullptr);
    EXPECT_NE(uik::ProgressHUD::HUDForView(other.get()), nullptr);
    CommonUtilsUI::hideActivityIndicator(view);  // one hide too many
    CommonUtilsUI::showActivityIndicator(view);
    EXPECT_EQ(CommonUtilsUI::activityIndicatorCount(view), 1);

    const UIView* gone = other.get();
    other->removeFromSuperview();
    other = nullptr;  // a view that goes away takes its count along
    advance(1);
    EXPECT_EQ(CommonUtilsUI::activityIndicatorCount(gone), 0);
    CommonUtilsUI::hideActivityIndicator(view);
    EXPECT_EQ(findAll<uik::ProgressHUD>(view).size(), 0u);
}

TEST_F(CloudViewUtils, IconsSizesActivityMarkAndMovies) {
    for (const char* name :
         {"a.docx", "b.xlsx", "c.ppt", "d.JPG", "e.pdf", "f.txt", "g.mov", "h.mp3", "REPORT.PDF"}) {
        auto icon = CommonUtilsUI::getIconWithFileName(name);
        ASSERT_TRUE(icon) << name;
        EXPECT_EQ(icon->size(), CGSizeMake(44, 44)) << name;
    }
    EXPECT_EQ(CommonUtilsUI::getIconWithFileName("REPORT.PDF"),
              CommonUtilsUI::getImgFromBundleWithName("icon_default"));

    auto font = UIFont::systemFontOfSize(17);
    EXPECT_EQ(CommonUtilsUI::sizeForStrWithFont(std::nullopt, font.get()), CGSizeMake(10, 0));
    const CGSize line = gfx::sizeWithFont("Class 3B", font.get());
    EXPECT_EQ(CommonUtilsUI::sizeForStrWithFont(std::string("Class 3B"), font.get()),
              CGSizeMake(line.width + 10, line.height));

    CommonUtilsUI::installNetworkActivityMark();
    QZHttpRequest::settings().networkActivity(true);
    EXPECT_TRUE(UIApplication::sharedApplication()->isNetworkActivityIndicatorVisible());
    QZHttpRequest::settings().networkActivity(false);
    EXPECT_FALSE(UIApplication::sharedApplication()->isNetworkActivityIndicatorVisible());
    QZHttpRequest::configure({});

    EXPECT_TRUE(CommonUtilsUI::isMovie(kSeeds + "movie.mp4"));
    EXPECT_FALSE(CommonUtilsUI::isMovie(kSeeds + "sound.m4a"));
    EXPECT_FALSE(CommonUtilsUI::isMovie(kSeeds + "absent.mov"));
}

}  // namespace
