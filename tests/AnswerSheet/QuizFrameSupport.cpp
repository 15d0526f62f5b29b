#include "tests/AnswerSheet/QuizFrameSupport.h"

#include <iterator>

#include "Library/LibAnswerSheetDataStruct/AnswerSheetStream.h"
#include "tests/LibAnswerSheetDataStruct/GoldenVectors.h"

namespace quizframe_test {

std::vector<uint8_t> QuizFile(const std::vector<QuestionPtr>& questions, const std::string& name,
                              const std::vector<std::string>& papers) {
    CAnswerSheet sheet;
    sheet.SetName(name);
    sheet.SetQuestions(questions);
    sheet.SetPapers(papers);
    CByteBuffer paper;
    if (!CAnswerSheetStream::ToStream_QuizPaper(paper, sheet)) return {};
    std::vector<uint8_t> bytes(std::begin(golden::kQuizFileHeader),
                               std::end(golden::kQuizFileHeader));
    bytes.insert(bytes.end(), paper.GetBytes().begin(), paper.GetBytes().end());
    return bytes;
}

std::vector<uint8_t> ResultFile(const CAnswerSheet& sheet) {
    CByteBuffer paper;
    if (!CAnswerSheetStream::ToStream_QuizPaper(paper, sheet)) return {};
    const auto& stream = paper.GetBytes();
    std::vector<uint8_t> body(std::begin(golden::kTestInfo), std::end(golden::kTestInfo));
    body.insert(body.end(), stream.begin() + 8, stream.end());  // the paper's children
    body.insert(body.end(), std::begin(golden::kChoiceAnswers), std::end(golden::kChoiceAnswers));
    body.insert(body.end(), std::begin(golden::kGradedAnswers), std::end(golden::kGradedAnswers));
    std::vector<uint8_t> bytes(std::begin(golden::kResultFileHeader),
                               std::end(golden::kResultFileHeader));
    const uint32_t length = static_cast<uint32_t>(body.size());
    bytes.insert(bytes.end(), {1, 0, 0, 0});
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(uint8_t(length >> shift));
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

}  // namespace quizframe_test
