#include "tests/AnswerSheet/AnswerListTestSupport.h"

#include <QImage>
#include <QRandomGenerator>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "Library/LibAnswerSheetDataStruct/AnswerSheetFileHelper.h"
#include "Library/LibAnswerSheetDataStruct/TrueFalseAnswer.h"

namespace answerlist_test {

std::vector<QuestionPtr> FiveKinds(int extraChoices) {
    std::vector<QuestionPtr> questions;
    int32_t index = kIndexBase;
    questions.push_back(
        std::make_shared<CChoiceQuestion>(std::make_unique<CChoiceAnswer>(), index++, 4));
    questions.push_back(
        std::make_shared<CTrueFalseQuestion>(std::make_unique<CTrueFalseAnswer>(), index++));
    questions.push_back(std::make_shared<CCompletionQuestion>(std::make_unique<CCompletionAnswer>(),
                                                              index++, kBlanks));
    questions.push_back(
        std::make_shared<CEssayQuestion>(std::make_unique<CEssayAnswer>(), index++));
    questions.push_back(
        std::make_shared<CHandWritingQuestion>(std::make_unique<CHandWritingAnswer>(), index++));
    for (int i = 0; i < extraChoices; ++i)
        questions.push_back(
            std::make_shared<CChoiceQuestion>(std::make_unique<CChoiceAnswer>(), index++, 3));
    return questions;
}

std::vector<uint8_t> Encoded(int32_t questionIndex, const AAnswer& answer) {
    CByteBuffer out;
    EXPECT_TRUE(CAnswerSheetStream::ToStream_AnswerNetSend(out, questionIndex, &answer));
    return {out.GetBytes().begin(), out.GetBytes().end()};
}

std::string WriteHandwritingImage(const std::string& path) {
    QImage image(120, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    QRandomGenerator noise(74);
    for (int y = 20; y < 80; ++y)
        for (int x = 10; x < 110; ++x)
            if (noise.bounded(4) == 0) image.setPixel(x, y, qRgb(20, 40, noise.bounded(256)));
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    EXPECT_TRUE(image.save(QString::fromStdString(path), "PNG"));
    return path;
}

void AnswerListTest::SetUp() {
    QuizTeacherFixture::SetUp();
    StartAnswerSheet(kSheet);
    answersPath = tempRoot() + "/Documents/Quiz/AnswerSheet/AnswerSheetTemp/answers";
    std::filesystem::create_directories(std::filesystem::path(answersPath).parent_path());
    host = fnd::make<UIViewController>();
    setRoot(host.get());
    ShowSheet(FiveKinds());
}

void AnswerListTest::TearDown() {
    if (list) list->dismiss();
    list = nullptr;
    QuizTeacherFixture::TearDown();
}

void AnswerListTest::ShowSheet(std::vector<QuestionPtr> questions,
                               std::vector<std::string> papers) {
    if (list) list->dismiss();
    sheet = CAnswerSheet();
    sheet.SetQuestions(questions);
    sheet.SetPapers(papers);
    list = fnd::make<AnswersheetListView>();
    list->initWithFrame(host->view()->bounds());
    host->view()->addSubview(list.get());
    list->setAnswerSheetAndAnswerPath(&sheet, answersPath);
    runUntilIdle();
}

std::vector<AnswerPiece> AnswerListTest::TakeSentAnswers() {
    net.RunFor(0);
    std::vector<AnswerPiece> pieces = AnswerPieces();
    sent.clear();
    return pieces;
}

std::vector<uint8_t> AnswerListTest::AnswersFile() const {
    std::ifstream in(answersPath, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<uint8_t> AnswerListTest::ExpectedAnswersFile(
    const std::vector<QuestionPtr>& withAnswers) const {
    CAnswerSheet expected;
    expected.SetQuestions(withAnswers);
    const std::string path = tempRoot() + "/expected-answers";
    EXPECT_TRUE(CAnswerSheetFileHelper::WriteQuizAnswers(expected, path));
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace answerlist_test
