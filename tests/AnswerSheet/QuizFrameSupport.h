// What the quiz frame's tests and its window host share: the answer-sheet events the teacher's
// side raises, and the quiz and result files it places for the frame to read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Library/LibAnswerSheetDataStruct/AnswerSheet.h"

namespace quizframe_test {

// Ids in the answer-sheet event table.
enum Event : int {
    kStart = 1,
    kStop = 2,
    kArrived = 3,
    kStopResult = 4,
    kResultArrived = 5,
    kSubmitCommand = 6,
    kSubmited = 7,
    kPaperArrived = 9,
    kRefreshAnswer = 10,
    kPaperExist = 11,
    kSetId = 12,
    kResultStart = 13,
    kQuizTime = 14,
};
inline const std::vector<uint8_t> kSuccess{1};
// The device address of the one student in every result file below.
inline const std::vector<uint8_t> kStudentId{0x02, 0x11, 0x22, 0x33, 0x44, 0x55};

// A received quiz file of the questions; empty when the sheet cannot be written.
std::vector<uint8_t> QuizFile(const std::vector<QuestionPtr>& questions, const std::string& name,
                              const std::vector<std::string>& papers = {});

// A result file of the sheet: the test information, the sheet, the answers, and one graded
// answer of the student (2.5 points to question 0); empty when the sheet cannot be written.
std::vector<uint8_t> ResultFile(const CAnswerSheet& sheet);

}  // namespace quizframe_test
