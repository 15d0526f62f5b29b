// A handwriting answer from the draw view to the teacher: confirming writes a new PNG whose
// path the answer list stores and sends (seen on the harness's network tap); a save that fails
// keeps the previous answer, sends nothing and tells the student.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Library/LibOcUtils/LocalizedText.h"
#include "Platform/Graphics/ImageIO.h"
#include "View/AnswerSheet/UIHandWrittingDrawView.h"
#include "tests/AnswerSheet/AnswerListTestSupport.h"

namespace handwriting_answer_test {

using namespace answerlist_test;

// What the frame view does with a confirmed drawing: hands its path to the list.
class HandOver : public NSObject, public UIHandWrittingDrawViewDelegate {
public:
    AnswersheetListView* list = nullptr;
    std::vector<std::string> paths;
    void onEditHandWrittingFinishAndAnswer(int32_t index, const std::string& path) override {
        paths.push_back(path);
        list->updateHandWrittingCellAtWithAns(index, path);
    }
    void onEditHandWrittingCancel() override {}
    void onShowCamera() override {}
};

class HandwritingAnswer : public AnswerListTest {
protected:
    void SetUp() override {
        AnswerListTest::SetUp();
        owner->list = list.get();
        draw = fnd::make<UIHandWrittingDrawView>();
        draw->initWithFrame({{0, 0}, {1024, 704}});
        draw->setDelegate(owner.get());
        host->view()->addSubview(draw.get());
        draw->setQsIndexAndAnswer(kHandwritingRow, "");
        window()->layoutIfNeeded();
        runUntilIdle();
        folder = tempRoot() + "/Documents" + UIHandWrittingDrawView::kAnswerFolder;
    }
    void TearDown() override {
        draw->removeFromSuperview();
        draw = nullptr;
        AnswerListTest::TearDown();
    }
    void Draw() {
        advance(1);
        drag(draw->canvas()->convertPointToView({100, 100}, nullptr),
             draw->canvas()->convertPointToView({300, 100}, nullptr));
        runUntilIdle();
    }
    std::string StoredPath() {
        const AAnswer* a = Question(kHandwritingRow)->GetAnswer();
        return a ? a->ToHandWritingAnswer()->GetAnswer() : std::string();
    }

    fnd::Ref<HandOver> owner = fnd::make<HandOver>();
    fnd::Ref<UIHandWrittingDrawView> draw;
    std::string folder;
};

TEST_F(HandwritingAnswer, ConfirmWritesANewPngThatTheListStoresAndSends) {
    Draw();
    draw->onDoneClicked();
    ASSERT_EQ(owner->paths.size(), 1u);
    const std::string first = owner->paths[0];
    EXPECT_EQ(std::filesystem::path(first).parent_path().string(), folder);
    EXPECT_EQ(std::filesystem::path(first).extension(), ".png");
    EXPECT_EQ(std::filesystem::path(first).stem().string().size(), 36u) << "a UUID";
    auto saved = UIImage::imageWithContentsOfFile(first);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->size(), (CGSize{800, 600}));
    EXPECT_EQ(StoredPath(), first);
    EXPECT_EQ(draw->answer(), first);
    const std::vector<AnswerPiece> pieces = TakeSentAnswers();
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].question, static_cast<uint32_t>(kIndexBase + kHandwritingRow));

    draw->onDoneClicked();
    ASSERT_EQ(owner->paths.size(), 2u);
    EXPECT_NE(owner->paths[1], first) << "every confirmation a new file";
    EXPECT_TRUE(std::filesystem::exists(first)) << "earlier files stay";
}

TEST_F(HandwritingAnswer, AFailedSaveKeepsThePreviousAnswerAndTellsTheStudent) {
    const std::string previous =
        WriteHandwritingImage(tempRoot() + "/Documents/Quiz/AnswerSheet/earlier.png");
    list->updateHandWrittingCellAtWithAns(kHandwritingRow, previous);
    runUntilIdle();
    TakeSentAnswers();
    std::filesystem::create_directories(std::filesystem::path(folder).parent_path());
    std::ofstream(folder) << "a plain file where the folder should be";

    Draw();
    draw->onDoneClicked();
    runUntilIdle();
    EXPECT_TRUE(owner->paths.empty());
    EXPECT_EQ(StoredPath(), previous);
    EXPECT_TRUE(TakeSentAnswers().empty());
    UIAlertView* told = currentAlertView();
    ASSERT_NE(told, nullptr);
    EXPECT_EQ(told->message(), oc::localizedText("dlg_handwriting_not_saved"));
}

}  // namespace handwriting_answer_test
