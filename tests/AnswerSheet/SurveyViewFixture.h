// The survey view on the UI harness, driven as the student's side drives it: a survey work
// published in g_pSurveyMainWork with astest::RecordingSurveyCallback as its link to the
// teacher, and its event table raising "surveyProcessStart" with the survey-start record and
// "surveyProcessStop". The view fills the test window. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Library/LibAnswerSheet/SurveyMainWork.h"
#include "Platform/UIKit/Testing/UITestCase.h"
#include "View/AnswerSheet/SurveyStudentView.h"
#include "tests/LibAnswerSheet/StudentQuizHarness.h"

namespace surveytest {

enum SurveyType : uint16_t { kSingle = 0, kMultiple = 1, kTrueFalse = 2 };

// A survey-start record as the work raises it: the fixed 10268 bytes, then a picture.
struct Survey {
    uint16_t type = kSingle;
    std::u16string question = u"Which planet is closest to the sun?";
    std::vector<std::u16string> choices = {u"Mercury", u"Venus", u"Earth", u"Mars"};
    int count = -1;  // the choices' number unless set
    uint32_t answer = 1;
    std::vector<uint8_t> picture;
    size_t size = SurveyParams::kSize;  // of the fixed part; less makes a short record
};
std::vector<uint8_t> RecordOf(const Survey& survey);

// A PNG of the given size: a sky with a yellow sun.
std::vector<uint8_t> PicturePng(int width, int height);

// The 24-byte answer record the work sends for `answer`.
std::vector<uint8_t> AnswerRecord(int32_t answer);

enum class Kind { kScored, kVote };

class SurveyViewTest : public uik::test::UITestCase {
protected:
    void SetUp() override;
    void TearDown() override;

    // A survey work in the answering state, published for the view.
    SurveyMainWork& StartWork(uint32_t timeLimitSeconds, Kind kind = Kind::kScored);
    // The work raises the survey's start (event 2) or stop (event 3); the main loop runs.
    void RaiseStart(const Survey& survey);
    void RaiseStop();
    // Both: a work and its survey on screen.
    void Show(const Survey& survey, uint32_t timeLimitSeconds = 0, Kind kind = Kind::kScored);

    ChoiceItemView* Item(size_t i) const { return view->choiceItems().at(i).get(); }
    void TapItem(size_t i) { tap(Item(i)->choiceButton()); }
    std::vector<bool> Selected() const;
    std::vector<bool> Marked() const;
    // The student's confirmed submit: the top bar's button, then the alert's.
    void Submit();

    astest::RecordingSurveyCallback sender;
    std::unique_ptr<SurveyMainWork> work;
    fnd::Ref<SurveyStudentView> view;
};

}  // namespace surveytest
