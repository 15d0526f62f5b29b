// The box picker on the virtual clock: the slot geometry, the shrinking and fading with the
// distance from the centre line, snapping to the nearest cell and the reported index.
#include <vector>

#include "Platform/UIKit/Core/UIView.h"
#include "Platform/UIKit/Testing/UITestCase.h"
#include "View/Cloud/QZPickerView.h"

namespace {

class IndexLog : public NSObject, public QZPickerViewProtocol {
public:
    void didSelectedIndex(int64_t index) override { reported.push_back(index); }
    std::vector<int64_t> reported;
};

class BoxPicker : public uik::test::UITestCase {
protected:
    static constexpr CGSize kPickerSize{600, 180};

    void SetUp() override {
        UITestCase::SetUp();
        uik::setAnimationMode(uik::AnimationMode::Timed);
        m_root = fnd::make<UIViewController>();
        setRoot(m_root.get());
        m_picker = fnd::make<QZPickerView>();
        m_picker->initWithFrame({{0, 100}, kPickerSize});
        m_picker->setDelegate(m_log.get());
        m_root->view()->addSubview(m_picker.get());
        runUntilIdle();
    }
    void TearDown() override {
        m_picker = nullptr;
        m_root = nullptr;
        UITestCase::TearDown();
    }
    void fill(size_t count) {
        std::vector<fnd::Ref<UIView>> cells;
        for (size_t i = 0; i < count; ++i) {
            auto cell = fnd::make<PickerCell>();
            cell->initWithFrame(CGRectZero);
            cells.push_back(cell);
        }
        m_picker->setContentArrSize(cells, kPickerSize);
    }
    // Moves the content without animation, as a finger does, and lets the picker follow.
    void scrollTo(CGFloat x) { m_picker->scrollView()->setContentOffset(CGPointMake(x, 0)); }
    UIView* cell(size_t i) { return m_picker->contentViewArr().at(i).get(); }

    fnd::Ref<UIViewController> m_root;
    fnd::Ref<QZPickerView> m_picker;
    fnd::Ref<IndexLog> m_log = fnd::make<IndexLog>();
};

TEST_F(BoxPicker, ThreeCellsInSixHundredPointsCentreAtOffsetsZeroTwoAndFourHundred) {
    fill(3);
    EXPECT_EQ(m_picker->scrollView()->contentSize().width, 1000);
    EXPECT_TRUE(m_picker->scrollView()->isScrollEnabled());
    for (int64_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        scrollTo(200.0 * static_cast<double>(i));
        EXPECT_EQ(m_picker->centerIndex(), i);
        EXPECT_EQ(m_picker->calibrationOffsetX(), 0);
        EXPECT_EQ(cell(i)->frame().size, CGSizeMake(200, 180)) << "full size on the centre line";
        EXPECT_DOUBLE_EQ(cell(i)->alpha(), 1.0);
    }
    // Cell 0 lies half a picker width (300 points) left of the centre line at offset 300.
    scrollTo(300);
    EXPECT_NEAR(cell(0)->alpha(), 0.6, 1e-6);
    EXPECT_NEAR(cell(0)->frame().size.width, 120, 1e-3);
    EXPECT_NEAR(cell(0)->frame().size.height, 108, 1e-3);
    EXPECT_NEAR(CGRectGetMidX(cell(0)->frame()), 300, 1e-3) << "shrinks about its slot's centre";
}

TEST_F(BoxPicker, ACellAHundredPointsAwayNeverBecomesTheCentre) {
    fill(3);
    scrollTo(200);
    ASSERT_EQ(m_picker->centerIndex(), 1);
    scrollTo(300);  // cells 1 and 2 both exactly 100 points away
    EXPECT_EQ(m_picker->centerIndex(), 1);
    EXPECT_EQ(m_picker->calibrationOffsetX(), 0) << "keeps the values of the last centre cell";
}

TEST_F(BoxPicker, ReleaseNearACellReportsWithoutMovingFartherScrollsBackThenReportsTwice) {
    fill(3);
    scrollTo(402);
    m_picker->scrollViewDidEndDraggingWillDecelerate(m_picker->scrollView(), false);
    EXPECT_EQ(m_picker->scrollView()->contentOffset().x, 402) << "within 3 points: no move";
    EXPECT_EQ(m_log->reported, std::vector<int64_t>{2});

    m_log->reported.clear();
    scrollTo(250);
    ASSERT_EQ(m_picker->centerIndex(), 1);
    m_picker->scrollViewDidEndDraggingWillDecelerate(m_picker->scrollView(), false);
    advance(1.0);
    EXPECT_EQ(m_picker->scrollView()->contentOffset().x, 200);
    EXPECT_EQ(m_log->reported, (std::vector<int64_t>{1, 1})) << "from the snap and its end";
}

// The list shrinks under the offset: the scroll view brings the offset back to the new end, so
// the last box left is in the centre, and a release rests there.
TEST_F(BoxPicker, AListShrunkUnderTheOffsetRestsOnItsLastCell) {
    fill(5);
    scrollTo(780);  // 20 points short of the last cell
    ASSERT_EQ(m_picker->centerIndex(), 4);
    fill(2);  // two boxes left, both far from the offset
    EXPECT_EQ(m_picker->scrollView()->contentOffset().x, 200);
    m_picker->scrollViewDidEndDraggingWillDecelerate(m_picker->scrollView(), false);
    EXPECT_EQ(m_picker->scrollView()->contentOffset().x, 200);
    ASSERT_FALSE(m_log->reported.empty());
    EXPECT_EQ(m_log->reported.back(), 1);
}

TEST_F(BoxPicker, OneCellSitsStillInTheCentreAndAnEmptyListClearsTheCells) {
    fill(1);
    EXPECT_FALSE(m_picker->scrollView()->isScrollEnabled());
    EXPECT_EQ(frameInWindow(cell(0)), CGRectMake(200, 100, 200, 180));
    UIView* old = cell(0);
    m_picker->setContentArrSize({}, kPickerSize);
    EXPECT_EQ(old->superview(), nullptr);
    EXPECT_TRUE(m_log->reported.empty());
}

TEST_F(BoxPicker, ADraggedCarouselComesToRestOnACell) {
    fill(3);
    runUntilIdle();
    drag(CGPointMake(500, 190), CGPointMake(270, 190), 0.3, 10);
    advance(3.0);
    const CGFloat x = m_picker->scrollView()->contentOffset().x;
    EXPECT_NEAR(std::fmod(x, 200.0), 0, 3.0) << x;
    ASSERT_FALSE(m_log->reported.empty());
    EXPECT_EQ(m_log->reported.back(), m_picker->centerIndex());
}

}  // namespace
