// Survey-start records the view must not trust: short records, counts above the eight slots,
// unknown types, a start without parameters or without a survey work. Each row goes through
// SurveyParams as the work raises it; an ignored start leaves the screen as it was, and a stop
// after it sends nothing for the student.
#include <gtest/gtest.h>

#include "Library/LibOcNetworkDataModel/NotificationNames.h"
#include "Platform/Foundation/Notification.h"
#include "tests/AnswerSheet/SurveyViewFixture.h"

namespace {

using namespace surveytest;

}  // namespace

TEST_F(SurveyViewTest, RecordsTheViewIgnores) {
    struct Row {
        const char* label;
        Survey survey;
    };
    const Row rows[] = {
        {"short by one byte", Survey{.size = SurveyParams::kSize - 1}},
        {"no bytes", Survey{.size = 0}},
        {"nine choices", Survey{.count = 9}},
        {"forty choices", Survey{.type = kMultiple, .count = 40}},
        {"the largest count", Survey{.count = 0xFFFF}},
        {"true/false counting forty", Survey{.type = kTrueFalse, .count = 40}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        // On a fresh screen: nothing shows, and the teacher's stop sends nothing.
        sender.sent.clear();
        view->resetUI();
        StartWork(30);
        RaiseStart(row.survey);
        EXPECT_EQ(view->scrollViewContainer(), nullptr);
        EXPECT_TRUE(view->submitButton()->isHidden());
        RaiseStop();
        EXPECT_TRUE(sender.sent.empty());

        // Over a survey on screen: it stays as it was.
        Show(Survey{.question = u"Kept"}, 30);
        TapItem(1);
        RaiseStart(row.survey);
        EXPECT_EQ(view->titleLabel()->text(), "Kept");
        ASSERT_EQ(view->choiceItems().size(), 4u);
        EXPECT_EQ(Selected(), (std::vector<bool>{false, true, false, false}));
    }
}

TEST_F(SurveyViewTest, UnknownTypesAreShownWithFreeSelectionAndAnswerNothing) {
    Show(Survey{.type = 7, .answer = 0}, 30);
    ASSERT_EQ(view->choiceItems().size(), 4u);
    EXPECT_EQ(Item(1)->title(), "B. Venus");
    TapItem(0);
    TapItem(2);
    EXPECT_EQ(Selected(), (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(view->getAnswerData(), 0);
    RaiseStop();
    ASSERT_EQ(sender.sent.size(), 1u);
    EXPECT_EQ(sender.sent[0], AnswerRecord(0));
    EXPECT_EQ(view->resultIcon()->image(), UIImage::imageNamed("survey_correct.png").get());

    // A choice survey without choices ends its content at the line.
    Show(Survey{.type = kSingle, .choices = {}}, 30);
    EXPECT_TRUE(view->choiceItems().empty());
    EXPECT_GT(view->scrollView()->contentSize().height, 100);
    Submit();
    ASSERT_EQ(sender.sent.size(), 2u);
    EXPECT_EQ(sender.sent[1], AnswerRecord(0));
}

TEST_F(SurveyViewTest, AStartWithoutParametersOrWithoutAWorkIsIgnored) {
    StartWork(30);
    NSNotificationCenter::defaultCenter().postNotificationNameObjectUserInfo(
        notification_name::kSurveyProcessStart, nullptr, {});
    runUntilIdle();
    EXPECT_EQ(view->scrollViewContainer(), nullptr);

    Show(Survey{.question = u"Kept"});
    const std::vector<uint8_t> record = RecordOf(Survey{.question = u"Orphan"});
    SurveyMainWork& raising = *work;
    g_pSurveyMainWork = nullptr;
    raising.NotifyEvent(2, static_cast<int>(record.size()), record.data());
    runUntilIdle();
    EXPECT_EQ(view->titleLabel()->text(), "Kept");
    RaiseStop();  // without a work nothing changes
    EXPECT_FALSE(view->submitButton()->isHidden());
    EXPECT_TRUE(sender.sent.empty());
}
