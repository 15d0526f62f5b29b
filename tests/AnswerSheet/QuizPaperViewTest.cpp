// The quiz paper on a multi-page paper whose images the test draws (the first page wider than
// 2048 pixels): markers scaled by the reduction, a tap on each kind and the notifications the
// answer list hears, the zoom limits, the window of five loaded pages, the alert timer on the
// virtual clock, and popups cancelled, touched outside or left open when the paper ends.
#include <gtest/gtest.h>

#include <filesystem>

#include "Library/LibAnswerSheetDataStruct/TrueFalseAnswer.h"
#include "Library/LibOcCustom/EventMessageView.h"
#include "Library/LibOcUtils/LocalizedText.h"
#include "View/AnswerSheet/AnswerSheetQuizPaperView.h"
#include "tests/AnswerSheet/ImagePixels.h"
#include "tests/AnswerSheet/QuizPaperTestSupport.h"

namespace {

using quizpaper_test::Heard;
using quizpaper_test::WritePage;

class RecordingListDelegate : public NSObject, public ASListDelegate {
public:
    std::vector<std::pair<int32_t, std::string>> heard;
    void showHandWrittingViewAtAndAnswer(int32_t row, const std::string& path) override {
        heard.emplace_back(row, path);
    }
};

enum Row : int32_t { kChoice, kTrueFalse, kCompletion, kEssay, kHandwriting };

class QuizPaperView : public quizpaper_test::PopupHostTest {
protected:
    void SetUp() override {
        PopupHostTest::SetUp();
        dir = std::filesystem::temp_directory_path() / ("quiz-paper-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        if (paper) paper->removeFromSuperview();
        paper = nullptr;
        std::filesystem::remove_all(dir);
        PopupHostTest::TearDown();
    }
    // Pages drawn 4096 × 1000 (the first) and smaller (the others); shown 2048 × 500.
    void Show(int pages) {
        std::vector<std::string> papers;
        for (int i = 0; i < pages; ++i)
            papers.push_back(WritePage(dir, i, i == 0 ? CGSize{4096, 1000} : CGSize{800, 200}));
        auto add = [&](QuestionPtr q, int16_t x, int16_t y) {
            q->m_ptPosition.x = x;
            q->m_ptPosition.y = y;
            q->m_fScore = 2;
            questions.push_back(std::move(q));
        };
        add(std::make_shared<CChoiceQuestion>(std::make_unique<CChoiceAnswer>(), 10, 3), 400, 200);
        add(std::make_shared<CTrueFalseQuestion>(std::make_unique<CTrueFalseAnswer>(), 11), 400,
            600);
        add(std::make_shared<CCompletionQuestion>(std::make_unique<CCompletionAnswer>(), 12, 2),
            400, 1100);  // page 1: 550 + 30
        add(std::make_shared<CEssayQuestion>(std::make_unique<CEssayAnswer>(), 13), 1200, 1300);
        add(std::make_shared<CHandWritingQuestion>(std::make_unique<CHandWritingAnswer>(), 14), 400,
            2100);  // page 2: 1050 + 60
        sheet.SetPapers(papers);
        sheet.SetQuestions(questions);
        paper = fnd::make<AnswerSheetQuizPaperView>();
        paper->initWithFrame({{0, 0}, {1024, 700}});
        paper->setAsListDelegate(list.get());
        root->view()->addSubview(paper.get());
        paper->setAnswerSheet(&sheet);
        window()->layoutIfNeeded();
        quizpaper_test::WaitForPages();
        runUntilIdle();
    }
    void TapMarker(Row row) {
        advance(1);  // apart from the last tap, so no two make a double tap
        paper->markers()->tap(row);
        runUntilIdle();
        window()->layoutIfNeeded();  // the bubbles place their buttons by constraints
    }
    // What the answer list does with an answer it stored.
    void ListStored(Row row) {
        NSNotificationCenter::defaultCenter().postNotificationNameObjectUserInfo(
            "QuesListAnswerChanged", nullptr, {{"index", static_cast<int32_t>(row)}});
    }

    fnd::Ref<RecordingListDelegate> list = fnd::make<RecordingListDelegate>();
    std::filesystem::path dir;
    std::vector<QuestionPtr> questions;
    CAnswerSheet sheet;
    fnd::Ref<AnswerSheetQuizPaperView> paper;
};

TEST_F(QuizPaperView, MarkersStandWhereTheReducedPagesPutThem) {
    Show(3);
    EXPECT_EQ(paper->pageReduction(), 0.5);
    EXPECT_EQ(paper->pages()[0]->image()->size(), (CGSize{2048, 500}));
    EXPECT_EQ(paper->pages()[1]->image()->size(), (CGSize{2048, 500})) << "the first page's size";
    EXPECT_EQ(paper->pages()[2]->frame().origin.y, 1060);
    struct Case {
        Row row;
        CGPoint origin;
    } cases[] = {{kChoice, {200, 100}},
                 {kTrueFalse, {200, 300}},
                 {kCompletion, {200, 580}},
                 {kEssay, {600, 680}},
                 {kHandwriting, {200, 1110}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(paper->markers()->questionFrame(c.row), (CGRect{c.origin, {60, 30}}));
        EXPECT_EQ(paper->markers()->lookAt(c.row)->position, c.row);
    }
}

TEST_F(QuizPaperView, EachKindOpensItsControlAndTheListHearsTheAnswers) {
    Show(3);
    Heard clicked("quesViewClicked"), choice("alertChoiceClicked"),
        trueFalse("alertTrueFalseClicked"), essay("alertEssayEdit"),
        completion("alertCompletionEdit");
    TapMarker(kChoice);
    ASSERT_NE(paper->choiceAlert(), nullptr);
    EXPECT_EQ(paper->choiceAlert()->frame().size, (CGSize{68 * 3 + 4, 72}));
    tap(paper->choiceAlert()->button(2));
    ASSERT_EQ(choice.infos.size(), 1u);
    EXPECT_EQ(choice.infos[0].at("ans").toInt(), 2);
    questions[kChoice]->GetAnswer()->ToChoiceAnswer()->SetChoiceIndex({2});
    ListStored(kChoice);
    EXPECT_EQ(paper->markers()->lookAt(kChoice)->title, "C");
    EXPECT_NE(paper->choiceAlert(), nullptr) << "stays open for more letters";

    TapMarker(kTrueFalse);
    EXPECT_EQ(paper->choiceAlert(), nullptr) << "one alert at a time";
    ASSERT_NE(paper->trueFalseAlert(), nullptr);
    tap(paper->trueFalseAlert()->falseButton());
    ASSERT_EQ(trueFalse.infos.size(), 1u);
    EXPECT_FALSE(trueFalse.infos[0].at("bool").toBool());
    ListStored(kTrueFalse);
    EXPECT_EQ(paper->trueFalseAlert(), nullptr) << "closes after one answer";

    TapMarker(kEssay);
    ASSERT_NE(paper->essayPopup(), nullptr);
    paper->essayPopup()->contentText()->setText("Because");
    tap(buttonTitled(oc::localizedText("btn_ok")));
    ASSERT_EQ(essay.infos.size(), 1u);
    EXPECT_EQ(essay.infos[0].at("text").toString(), "Because");
    EXPECT_EQ(essay.infos[0].at("index").toInt(), kEssay);

    TapMarker(kCompletion);
    ASSERT_NE(paper->completionPopup(), nullptr);
    paper->completionPopup()->setAnswer({"x", "y"});
    tap(buttonTitled(oc::localizedText("btn_ok")));
    ASSERT_EQ(completion.infos.size(), 1u);
    EXPECT_EQ(completion.infos[0].at("text").toArray().size(), 2u);

    TapMarker(kHandwriting);
    ASSERT_EQ(list->heard.size(), 1u);
    EXPECT_EQ(list->heard[0].first, kHandwriting);

    std::vector<int64_t> indexes;
    for (const auto& info : clicked.infos) indexes.push_back(info.at("index").toInt());
    EXPECT_EQ(indexes,
              (std::vector<int64_t>{kChoice, kTrueFalse, kEssay, kCompletion, kHandwriting}));
}

TEST_F(QuizPaperView, CancelledOrTouchedAwayTextIsNeverSentButAnOpenOneIsOnDismiss) {
    Show(1);
    Heard essay("alertEssayEdit"), completion("alertCompletionEdit");
    TapMarker(kEssay);
    paper->essayPopup()->contentText()->setText("cancelled");
    tap(buttonTitled(oc::localizedText("btn_cancel")));
    EXPECT_EQ(paper->essayPopup(), nullptr);
    TapMarker(kCompletion);
    paper->completionPopup()->setAnswer({"touched", "away"});
    tapAt({5, 40});  // the dimmed layer around the popup
    runUntilIdle();
    EXPECT_EQ(paper->completionPopup(), nullptr);
    TapMarker(kEssay);
    paper->essayPopup()->contentText()->setText("still open");
    paper->dismiss();
    ASSERT_EQ(essay.infos.size(), 1u) << "only the open popup is committed";
    EXPECT_EQ(essay.infos[0].at("text").toString(), "still open");
    EXPECT_TRUE(completion.infos.empty());
    EXPECT_EQ(paper->superview(), nullptr);
}

TEST_F(QuizPaperView, AlertsCloseTenSecondsAfterTheLastChange) {
    Show(1);
    TapMarker(kChoice);
    advance(9);
    ListStored(kChoice);  // restarts the timer
    advance(9);
    EXPECT_NE(paper->choiceAlert(), nullptr);
    advance(1.5);
    EXPECT_EQ(paper->choiceAlert(), nullptr);
    TapMarker(kChoice);
    ListStored(kTrueFalse);
    EXPECT_EQ(paper->choiceAlert(), nullptr) << "another question's answer closes it";
}

// Real touches: the paper's own taps leave the buttons' taps alone and take only the paper's.
TEST_F(QuizPaperView, TouchesOnButtonsAreTheButtonsAndATapOnThePaperClosesTheAlert) {
    Show(1);
    Heard choice("alertChoiceClicked");
    const CGRect choiceMarker = paper->markers()->questionFrame(kChoice);
    tap(paper->markers(), CGPoint{CGRectGetMidX(choiceMarker), CGRectGetMidY(choiceMarker)});
    advance(1);
    window()->layoutIfNeeded();
    ASSERT_NE(paper->choiceAlert(), nullptr) << "still open after the double-tap wait";
    tap(paper->choiceAlert()->button(1));
    advance(1);
    ASSERT_EQ(choice.infos.size(), 1u);
    EXPECT_EQ(choice.infos[0].at("ans").toInt(), 1);
    EXPECT_EQ(paper->scrollView()->zoomScale(), AnswerSheetQuizPaperView::kMinZoom)
        << "no double tap made of the two";
    tapAt({900, 600});
    advance(1);
    EXPECT_EQ(paper->choiceAlert(), nullptr);
}

// Real touches on the marker layer: the question part shows pressed while held, a lift out of
// reach taps nothing, and the score part taps its marker as the question part does.
TEST_F(QuizPaperView, MarkersAnswerTouchesAsTheirButtonsDid) {
    Show(1);
    QuizPaperMarkerLayer* markers = paper->markers();
    const auto centre = [&](CGRect r) {
        return markers->convertPointToView({CGRectGetMidX(r), CGRectGetMidY(r)}, nullptr);
    };
    const CGPoint question = centre(markers->questionFrame(kChoice));
    touches().down(1, question).wait(0.3).run();  // past the scroll view's hold
    EXPECT_EQ(markers->pressedPosition(), kChoice);
    touches().move(1, {question.x + 200, question.y + 200}).run();
    EXPECT_EQ(markers->pressedPosition(), -1) << "out of reach";
    touches().up(1).run();
    advance(1);
    EXPECT_EQ(paper->choiceAlert(), nullptr) << "lifted out of reach: no tap";
    touches().down(1, centre(markers->scoreFrame(kChoice))).wait(0.3).run();
    EXPECT_EQ(markers->pressedPosition(), -1) << "the score part looks the same pressed";
    touches().up(1).run();
    advance(1);
    window()->layoutIfNeeded();
    EXPECT_NE(paper->choiceAlert(), nullptr);
}

TEST_F(QuizPaperView, ZoomStaysBetweenTheLimits) {
    Show(1);
    UIScrollView* scroll = paper->scrollView();
    EXPECT_EQ(scroll->zoomScale(), 0.5 + 0.1) << "fit 1024/2048 = 0.5 is below the minimum";
    scroll->setZoomScale(5);
    EXPECT_EQ(scroll->zoomScale(), AnswerSheetQuizPaperView::kMaxZoom);
    scroll->setZoomScale(0.1);
    EXPECT_EQ(scroll->zoomScale(), AnswerSheetQuizPaperView::kMinZoom);
}

TEST_F(QuizPaperView, OnlyFivePagesAroundTheVisibleOneHoldImages) {
    Show(8);
    auto loaded = [&] {
        quizpaper_test::WaitForPages();
        std::vector<int> out;
        for (size_t i = 0; i < paper->pages().size(); ++i)
            if (paper->pages()[i]->image()) out.push_back(static_cast<int>(i));
        return out;
    };
    EXPECT_EQ(loaded(), (std::vector<int>{0, 1, 2, 3, 4}));
    UIScrollView* scroll = paper->scrollView();
    const CGFloat pitch = 530 * scroll->zoomScale();
    for (int page = 1; page <= 3; ++page) scroll->setContentOffset({0, pitch * page + 1});
    EXPECT_EQ(paper->currentPosition(), 3);
    EXPECT_EQ(loaded(), (std::vector<int>{1, 2, 3, 4, 5}));
    scroll->setContentOffset({0, pitch * 2 + 1});
    EXPECT_EQ(loaded(), (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(QuizPaperView, Snapshots) {
    Show(2);
    expectSnapshot("quiz_paper_markers", paper.get());
    TapMarker(kChoice);
    expectSnapshot("quiz_paper_choice_alert", paper.get());
    TapMarker(kCompletion);
    window()->layoutIfNeeded();
    expectSnapshot("quiz_paper_completion_popup");
}

// The page size comes from the file's header: the paper and its markers are in place at once,
// and the pixels arrive from another thread.
TEST_F(QuizPaperView, PagesAreLaidOutAtOnceAndDecodedOffTheMainThread) {
    sheet.SetPapers({WritePage(dir, 0, {4096, 1000}), WritePage(dir, 1, {800, 200})});
    auto q = std::make_shared<CChoiceQuestion>(std::make_unique<CChoiceAnswer>(), 10, 3);
    q->m_ptPosition = {200, 400};  // y, x
    sheet.SetQuestions({q});
    paper = fnd::make<AnswerSheetQuizPaperView>();
    paper->initWithFrame({{0, 0}, {1024, 700}});
    root->view()->addSubview(paper.get());
    paper->setAnswerSheet(&sheet);
    ASSERT_EQ(paper->pages().size(), 2u);
    EXPECT_EQ(paper->pages()[0]->image(), nullptr) << "not decoded on the main thread";
    EXPECT_EQ(paper->pages()[1]->frame(), (CGRect{{0, 530}, {2048, 500}}));
    ASSERT_EQ(paper->markers()->count(), 1u);
    EXPECT_EQ(paper->markers()->questionFrame(0), (CGRect{{200, 100}, {60, 30}}));
    quizpaper_test::WaitForPages();
    ASSERT_TRUE(paper->pages()[0]->image());
    EXPECT_EQ(paper->pages()[1]->image()->size(), (CGSize{2048, 500}));

    // Ended while pages are still being decoded: what comes later is dropped.
    sheet.SetPapers({WritePage(dir, 2, {1000, 800})});
    paper->setAnswerSheet(&sheet);
    paper->dismiss();
    paper = nullptr;
    quizpaper_test::WaitForPages();
}

// A page longer than any paper's is refused from its header: no pixels, no page size, and the
// student is told.
TEST_F(QuizPaperView, APageLongerThanAnyPaperIsRefusedUndecodedWithAMessage) {
    sheet.SetPapers({WritePage(dir, 0, {12000, 100})});
    paper = fnd::make<AnswerSheetQuizPaperView>();
    paper->initWithFrame({{0, 0}, {1024, 700}});
    root->view()->addSubview(paper.get());
    paper->setAnswerSheet(&sheet);
    quizpaper_test::WaitForPages();
    ASSERT_EQ(paper->pages().size(), 1u);
    EXPECT_EQ(paper->pages()[0]->frame().size, CGSizeZero);
    EXPECT_EQ(paper->pages()[0]->image(), nullptr);
    EXPECT_NE(findByText(oc::localizedFormat("IDS_QUIZ_PAGE_NOT_SHOWN", 1)), nullptr) << dumpTree();
    advance(EventMessageView::kShownSeconds + EventMessageView::kSlideSeconds + 1);
}

// The first page's header is read once: the size it gives lays the paper out, and the decode
// goes on with the file it opened.
TEST_F(QuizPaperView, TheFirstPageIsLoadedWithOneReadOfItsHeader) {
    sheet.SetPapers({WritePage(dir, 0, {4096, 1000})});
    paper = fnd::make<AnswerSheetQuizPaperView>();
    paper->initWithFrame({{0, 0}, {1024, 700}});
    root->view()->addSubview(paper.get());
    const size_t before = quizpaper::headerReads();
    paper->setAnswerSheet(&sheet);
    quizpaper_test::WaitForPages();
    EXPECT_EQ(quizpaper::headerReads() - before, 1u);
    ASSERT_TRUE(paper->pages()[0]->image());
    EXPECT_EQ(paper->pages()[0]->image()->size(), (CGSize{2048, 500}));
    EXPECT_EQ(paper->pageReduction(), 0.5);
}

// An A4 page scanned at 600 dpi is above the image decoder's own allocation limit, yet within
// the page bound: it is shown, reduced, with its lines where they are on the scan.
TEST_F(QuizPaperView, AnA4PageScannedAt600DpiIsShownReduced) {
    sheet.SetPapers({WritePage(dir, 0, {4961, 7016})});
    paper = fnd::make<AnswerSheetQuizPaperView>();
    paper->initWithFrame({{0, 0}, {1024, 700}});
    root->view()->addSubview(paper.get());
    paper->setAnswerSheet(&sheet);
    quizpaper_test::WaitForPages();
    const UIImage* page = paper->pages()[0]->image();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->size(), (CGSize{1448, 2048}));
    const handwriting_test::ImagePixels pixels(page);
    const auto blueAndAlpha = [&](int x, int y) {
        const uint32_t p = pixels.at(x, y);
        return std::pair<int, int>((p >> 16) & 0xFF, p >> 24);
    };
    EXPECT_NEAR(blueAndAlpha(700, 5).first, 230, 2) << "the page's own colour";
    EXPECT_EQ(blueAndAlpha(700, 5).second, 255);
    // The first line lies 60 to 72 pixels down the scan, from 80 pixels in.
    EXPECT_NEAR(blueAndAlpha(200, 19).first, 51, 2) << "a line of the scan";
    EXPECT_EQ(findByText(oc::localizedFormat("IDS_QUIZ_PAGE_NOT_SHOWN", 1)), nullptr);
}

// A paper of a thousand questions down its pages: every marker is there at once, in the one
// layer, a paint draws only those near what is seen, and a touch on the last row's marker
// taps it once scrolled to.
TEST_F(QuizPaperView, AThousandMarkersAreThereAtOnceAndAPaintDrawsOnlyTheSeenOnes) {
    std::vector<std::string> papers;
    for (int i = 0; i < 6; ++i) papers.push_back(WritePage(dir, i, {1000, 2000}));
    for (int i = 0; i < 1000; ++i) {
        auto q = std::make_shared<CChoiceQuestion>(std::make_unique<CChoiceAnswer>(), i, 4);
        q->m_ptPosition.x = static_cast<int16_t>(100 + 300 * (i % 3));
        q->m_ptPosition.y = static_cast<int16_t>(30 * (i / 3) + 10);
        questions.push_back(q);
    }
    sheet.SetPapers(papers);
    sheet.SetQuestions(questions);
    paper = fnd::make<AnswerSheetQuizPaperView>();
    paper->initWithFrame({{0, 0}, {1024, 700}});
    root->view()->addSubview(paper.get());
    paper->setAnswerSheet(&sheet);
    QuizPaperMarkerLayer* markers = paper->markers();
    ASSERT_NE(markers, nullptr);
    EXPECT_EQ(markers->count(), 1000u) << "no turn of the main loop needed";
    EXPECT_EQ(markers->questionFrame(999), (CGRect{{100, 30 * 333 + 10 + 30 * 5}, {60, 30}}))
        << "on the sixth page, below five gaps";
    window()->layoutIfNeeded();
    snapshot("quiz_paper_thousand_markers", paper.get());
    EXPECT_GT(markers->markersDrawn(), 0u);
    EXPECT_LT(markers->markersDrawn(), 400u) << "only the markers in the paint's part";

    const CGRect last = markers->questionFrame(999);
    paper->scrollView()->setContentOffset({0, last.origin.y - 300});  // the last row
    runUntilIdle();
    snapshot("quiz_paper_thousand_markers_end", paper.get());
    EXPECT_LT(markers->markersDrawn(), 400u);
    advance(1);
    tap(markers, CGPoint{CGRectGetMidX(last), CGRectGetMidY(last)});
    advance(1);
    window()->layoutIfNeeded();
    EXPECT_TRUE(paper->choiceAlert());
    quizpaper_test::WaitForPages();
}

}  // namespace
