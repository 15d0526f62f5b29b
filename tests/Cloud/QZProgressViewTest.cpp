// The transfer progress overlay on the UI harness: the amount texts for sizes in bytes and in
// megabytes, the bar, the title that nothing keeps, the card's place, and cancel with a live
// and with a released delegate.
#include <string>

#include "Platform/UIKit/Layout/ConstraintMaker.h"
#include "Platform/UIKit/Testing/UITestCase.h"
#include "View/Cloud/QZProgressView.h"
#include "tests/Cloud/CloudWidgetTestCase.h"

namespace {

class CancelLog : public NSObject, public QZProgressViewProtocol {
public:
    void cancelOption() override { ++cancels; }
    int cancels = 0;
};

class CloudTransferProgress : public CloudWidgetTestCase {
protected:
    // As the browser shows it: over the whole view, then title, name, size and 0 %.
    fnd::Ref<QZProgressView> show(uint64_t bytes) {
        auto overlay = fnd::make<QZProgressView>();
        overlay->init();
        UIView* host = m_root->view();
        host->addSubview(overlay.get());
        uik::makeConstraints(overlay.get(),
                             [host](uik::ConstraintMaker& make) { make.edges().equalTo(host); });
        overlay->setTitleTypeStr(std::string("Downloading"));
        overlay->setFileName("Lesson plan.docx");
        overlay->setTotalSize(bytes);
        overlay->setProgress(0);
        runUntilIdle();
        return overlay;
    }
};

TEST_F(CloudTransferProgress, AmountTextsCarryTheUnitOfTheSize) {
    struct Case {
        uint64_t bytes;
        int64_t percent;
        const char* text;
        const char* unit;
    };
    const Case cases[] = {
        {512, 0, "0.00B / 512 B", "B"},           {512, 50, "256.00B / 512 B", "B"},
        {1310720, 0, "0.00MB / 1.25 MB", "MB"},   {1310720, 20, "0.25MB / 1.25 MB", "MB"},
        {1310720, 100, "1.25MB / 1.25 MB", "MB"}, {3 * 1024, 50, "1.50KB / 3 KB", "KB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto overlay = show(c.bytes);
        overlay->setProgress(c.percent);
        EXPECT_EQ(overlay->progressHintLbl()->text(), c.text);
        EXPECT_EQ(overlay->unitStr(), c.unit);
        EXPECT_FLOAT_EQ(overlay->progressView()->progress(), static_cast<float>(c.percent) / 100);
        overlay->removeFromSuperview();
    }
}

TEST_F(CloudTransferProgress, CardSitsInTheMiddleAndNothingKeepsTheTitle) {
    auto overlay = show(1310720);
    overlay->setTitleTypeStr(std::nullopt);
    EXPECT_EQ(overlay->titleLbl()->text(), "Downloading");
    const CGRect card = frameInWindow(overlay->titleLbl()->superview());
    EXPECT_EQ(card, CGRectMake(256, 192, 512, 384));
    EXPECT_EQ(frameInWindow(overlay->progressHintLbl()).origin.y, 384);
    const CGRect bar = frameInWindow(overlay->progressView());
    EXPECT_NEAR(bar.size.width, 512 * 0.7, 1e-9);
    EXPECT_EQ(bar.size.height, 30);
    EXPECT_EQ(CGRectGetMidX(bar), 512);
    EXPECT_NEAR(CGRectGetMaxY(frameInWindow(overlay->fileNameLbl())), 384 - 40, 1e-9);
    EXPECT_NEAR(frameInWindow(overlay->cancelBtn()).size.height, 384 * 0.16, 1e-9);
    overlay->setProgress(40);
    runUntilIdle();
    expectSnapshot("cloud-transfer-progress");
}

TEST_F(CloudTransferProgress, CancelTellsALiveDelegateAndAlwaysLeavesTheScreen) {
    auto overlay = show(512);
    auto log = fnd::make<CancelLog>();
    overlay->setDelegate(log.get());
    tap(overlay->cancelBtn());
    EXPECT_EQ(log->cancels, 1);
    EXPECT_EQ(overlay->superview(), nullptr);

    auto orphan = show(512);
    {
        auto gone = fnd::make<CancelLog>();
        orphan->setDelegate(gone.get());
    }
    tap(orphan->cancelBtn());
    EXPECT_EQ(orphan->superview(), nullptr);
}

}  // namespace
