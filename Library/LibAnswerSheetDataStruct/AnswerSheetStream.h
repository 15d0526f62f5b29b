// CAnswerSheetStream: turns sheets, questions and answers into element trees and back. The
// writers serve the paper cache, the answers file, the one answer sent to the teacher and the
// paper passed on after a download; the readers serve received papers, cached papers and
// result files. Class-wide operations that keep nothing between calls; the records they fill
// are the caller's. Any thread, one caller per record.
//
// The readers take element views that CReadElement::Parse has already checked for bounds;
// on top of that they check the values the views rely on: a kind code outside {0, 1, 2, 3, 5}
// or a choice count outside 1-8 or a blank count outside 1-kMaxBlankCount rejects the stream;
// choice positions outside the question or out of order are dropped; a true/false value
// outside {0, 1, 2} reads as unanswered; completion answers are fitted to the blank count.
// Paper images past kMaxPaperImages or kMaxPaperImageBytes, or more than kMaxQuestions
// questions, reject the stream before any file is written. A received drawing is stored under a
// name made from its bytes, so reading the same answers again reuses its file.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Library/LibAnswerSheetDataStruct/AnswerSheet.h"
#include "Library/LibAnswerSheetDataStruct/AnswerSheetTestInfo.h"
#include "Library/LibAnswerSheetDataStruct/BufferElement.h"
#include "Library/LibAnswerSheetDataStruct/ByteBuffer.h"
#include "Library/LibAnswerSheetDataStruct/ReadElement.h"
#include "Library/LibComm/Guid.h"

class CAnswerSheetStream {
public:
    // The views lay out one field per blank; more than this is damage, not a question.
    static constexpr int32_t kMaxBlankCount = 100;
    // Each received paper image becomes a file. A paper is a few scanned pages; these caps
    // leave room for long ones while a crafted stream cannot fill the disk.
    static constexpr size_t kMaxPaperImages = 64;
    static constexpr uint64_t kMaxPaperImageBytes = 128ull << 20;
    // Marker positions are 16-bit, so a paper is at most 32768 pixels tall, and a marker is 30
    // high: a column of markers down the whole paper holds 32768 / 30 = 1092 questions. A
    // paper is answered marker by marker; a stream with more questions than that is damage.
    static constexpr size_t kMaxQuestions = 32768 / 30;

    // Writers. On false the output is left as it was.
    static bool ToStream_QuizPaper(CByteBuffer& out, const CAnswerSheet& sheet);
    // Empty output (and true) when no answer is valid. An answer whose data cannot be made
    // (an unreadable handwriting image) is logged and left out; the others are written.
    static bool ToStream_QuizAnswers(CByteBuffer& out, const CAnswerSheet& sheet);
    // Untouched output (and true) for an invalid answer.
    static bool ToStream_AnswerData(CByteBuffer& out, const AAnswer* answer);
    static bool ToStream_AnswerNetSend(CByteBuffer& out, int index, const AAnswer* answer);
    static bool ToStream_QuizNetSend(CByteBuffer& out, const _GUID& testId,
                                     const CReadElement& description, const CReadElement& content);
    static bool BulidQuizPaperDescribeElement(CExpandedBufferElement& description,
                                              const CAnswerSheet& sheet);
    static bool BulidQuizPaperInfoElement(CExpandedBufferElement& content,
                                          const CAnswerSheet& sheet);
    static bool BulidAnswerSheetAnswersElement(CExpandedBufferElement& answers,
                                               const CAnswerSheet& sheet);

    // Readers. The version is accepted and not consulted. On false the records may be partly
    // filled; callers discard them.
    static bool FromStream_Quiz(CAnswerSheet& sheet, const CReadElement& description,
                                const CReadElement& content, const CReadElement& answers,
                                uint32_t version);
    // A new answer of the kind (null only for a kind that has no answer), empty when the
    // element is absent or its data is unusable.
    static std::unique_ptr<AAnswer> FromStream_AnswerData(QUESTION_TYPE type,
                                                          const CReadElement& data);
    // False, nothing touched, unless the root is a net-send stream with its test id.
    static bool FromStream_QuizNetSend(_GUID& testId, CAnswerSheet& sheet, const CReadElement& root,
                                       uint32_t version);
    static bool FromStream_TestInfo(CAnswerSheetTestInfo& info, const CReadElement& testInfo,
                                    const CReadElement& description, uint32_t version);
    // True once the test information and the quiz were read, whatever the graded answers gave.
    static bool FromStream_TestInfo(CAnswerSheet& sheet, CAnswerSheetTestInfo& info,
                                    std::vector<StudentAnswerPtr>& answers,
                                    const CReadElement& testInfo, const CReadElement& description,
                                    const CReadElement& content, const CReadElement& sheetAnswers,
                                    const CReadElement& graded, uint32_t version);
    // On false the list is emptied.
    static bool FromStream_StudentAnswersInfo(std::vector<StudentAnswerPtr>& answers,
                                              const CAnswerSheet& sheet,
                                              const CReadElement& graded);
};
