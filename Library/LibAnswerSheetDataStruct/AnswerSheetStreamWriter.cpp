// The writers of CAnswerSheetStream.
#include "Library/LibAnswerSheetDataStruct/AnswerSheetStream.h"
#include "Library/LibAnswerSheetDataStruct/DataFormat.h"
#include "Library/LibAnswerSheetDataStruct/HelpFunction.h"
#include "Library/LibAnswerSheetDataStruct/TrueFalseAnswer.h"
#include "Library/LibComm/Log.h"

namespace {

constexpr unsigned kLogLevel = 0;
constexpr unsigned kLogModule = 9;  // the answer-sheet model's log switch

// Little-endian int32 values back to back.
CByteBuffer Int32Bytes(const std::vector<int32_t>& values) {
    const auto length = static_cast<uint32_t>(values.size() * 4);
    auto bytes = std::make_unique<uint8_t[]>(length);
    for (size_t i = 0; i < values.size(); ++i) {
        const auto v = static_cast<uint32_t>(values[i]);
        for (size_t b = 0; b < 4; ++b) bytes[4 * i + b] = static_cast<uint8_t>(v >> (8 * b));
    }
    return CByteBuffer(std::move(bytes), length);
}

bool AddQuestion(CExpandedBufferElement& questions, const AQuestion& question) {
    using namespace ElementTag;
    CExpandedBufferElement element(kQuestion);
    CExpandedBufferElement position(kPosition);
    // The two marker offsets are 16-bit signed and travel widened with their sign.
    position.AddElement(CDwordElement(
        kPositionX, static_cast<uint32_t>(static_cast<int32_t>(question.m_ptPosition.x))));
    position.AddElement(CDwordElement(
        kPositionY, static_cast<uint32_t>(static_cast<int32_t>(question.m_ptPosition.y))));
    bool ok = element.AddElement(
                  CDwordElement(kQuestionIndex, static_cast<uint32_t>(question.GetIndex()))) &&
              element.AddElement(CStringElement(kNumberText, question.m_strNumber)) &&
              element.AddElement(CStringElement(kExtraText, question.m_strExtra)) &&
              element.AddElement(
                  CDwordElement(kQuestionKind, static_cast<uint32_t>(question.GetType()))) &&
              element.AddElement(CFloatElement(kFullScore, question.m_fScore)) &&
              element.AddElement(position);
    if (const auto* choice =
            question.GetType() == QUESTION_TYPE_CHOICE ? question.ToChoiceQuestion() : nullptr) {
        ok = ok && element.AddElement(CDwordElement(
                       kChoiceCount, static_cast<uint32_t>(choice->GetChoiceCount())));
    } else if (const auto* completion = question.GetType() == QUESTION_TYPE_COMPLETION
                                            ? question.ToCompletionQuestion()
                                            : nullptr) {
        ok = ok && element.AddElement(CDwordElement(
                       kBlankCount, static_cast<uint32_t>(completion->GetBlankCount())));
    }
    return ok && questions.AddElement(element);
}

}  // namespace

bool CAnswerSheetStream::ToStream_QuizPaper(CByteBuffer& out, const CAnswerSheet& sheet) {
    CExpandedBufferElement paper(ElementTag::kQuizPaper);
    CExpandedBufferElement description(ElementTag::kDescription);
    if (!BulidQuizPaperDescribeElement(description, sheet) || !paper.AddElement(description)) {
        return false;
    }
    CExpandedBufferElement content(ElementTag::kContent);
    if (!BulidQuizPaperInfoElement(content, sheet) || !paper.AddElement(content)) return false;
    out = paper.ToByteBuffer();
    return true;
}

bool CAnswerSheetStream::BulidQuizPaperDescribeElement(CExpandedBufferElement& description,
                                                       const CAnswerSheet& sheet) {
    using namespace ElementTag;
    return description.AddElement(CStringElement(kQuizName, sheet.GetName())) &&
           description.AddElement(
               CDwordElement(kImageCount, static_cast<uint32_t>(sheet.GetImageCount()))) &&
           description.AddElement(
               CDwordElement(kQuestionCount, static_cast<uint32_t>(sheet.GetQuestionCount()))) &&
           description.AddElement(CIntElement(kNumberType, sheet.GetQuestionNumberType())) &&
           description.AddElement(
               CIntElement(kDuration, static_cast<int32_t>(sheet.GetDuration())));
}

bool CAnswerSheetStream::BulidQuizPaperInfoElement(CExpandedBufferElement& content,
                                                   const CAnswerSheet& sheet) {
    if (!sheet.GetPapers().empty()) {
        CExpandedBufferElement images(ElementTag::kPaperImages);
        for (const std::string& path : sheet.GetPapers()) {
            CByteBuffer file;
            CByteBufferElement image(ElementTag::kPaperImage);
            if (!CHelpFunction::readFileEntire(file, path) || !image.AddData(std::move(file)) ||
                !images.AddElement(image)) {
                return false;
            }
        }
        if (!content.AddElement(images)) return false;
    }
    if (sheet.GetQuestionCount() > 0) {
        CExpandedBufferElement questions(ElementTag::kQuestions);
        for (const QuestionPtr& question : sheet.GetQuestion()) {
            if (question && !AddQuestion(questions, *question)) return false;
        }
        if (!content.AddElement(questions)) return false;
    }
    return true;
}

bool CAnswerSheetStream::ToStream_QuizAnswers(CByteBuffer& out, const CAnswerSheet& sheet) {
    CExpandedBufferElement answers(ElementTag::kAnswers);
    if (!BulidAnswerSheetAnswersElement(answers, sheet)) return false;
    out = answers.GetLength() != 0 ? answers.ToByteBuffer() : CByteBuffer();
    return true;
}

bool CAnswerSheetStream::BulidAnswerSheetAnswersElement(CExpandedBufferElement& answers,
                                                        const CAnswerSheet& sheet) {
    for (const QuestionPtr& question : sheet.GetQuestion()) {
        if (!question || !question->GetAnswer()->IsValid()) continue;
        CByteBuffer data;
        if (!ToStream_AnswerData(data, question->GetAnswer())) {
            // One unreadable image must not cost the student every other answer.
            Log::printLog(kLogLevel, kLogModule, __FILE__, "BulidAnswerSheetAnswersElement",
                          __LINE__, "answer %d left out: its data cannot be read\n",
                          question->GetIndex());
            continue;
        }
        CExpandedBufferElement answer(ElementTag::kAnswer);
        CByteBufferElement payload(ElementTag::kAnswerData);
        if (!answer.AddElement(CDwordElement(ElementTag::kQuestionIndex,
                                             static_cast<uint32_t>(question->GetIndex()))) ||
            !payload.AddData(std::move(data)) || !answer.AddElement(payload) ||
            !answers.AddElement(answer)) {
            return false;
        }
    }
    return true;
}

bool CAnswerSheetStream::ToStream_AnswerData(CByteBuffer& out, const AAnswer* answer) {
    if (!answer || !answer->IsValid()) return true;
    switch (answer->GetType()) {
        case QUESTION_TYPE_CHOICE:
            out = Int32Bytes(answer->ToChoiceAnswer()->GetChoiceIndex());
            return true;
        case QUESTION_TYPE_TRUE_FALSE:
            out = Int32Bytes({answer->ToTrueFalseAnswer()->GetAnswer()});
            return true;
        case QUESTION_TYPE_COMPLETION:
            return DataFormat::stringToUtf16ByteBuffer(out,
                                                       answer->ToCompletionAnswer()->GetAnswer());
        case QUESTION_TYPE_ESSAY:
            return DataFormat::stringToUtf16ByteBuffer(out, answer->ToEssayAnswer()->GetAnswer());
        case QUESTION_TYPE_HANDWRITING: {
            CByteBuffer file;
            if (!CHelpFunction::readFileEntire(file, answer->ToHandWritingAnswer()->GetAnswer())) {
                return false;
            }
            out = std::move(file);
            return true;
        }
        default:
            return true;
    }
}

bool CAnswerSheetStream::ToStream_AnswerNetSend(CByteBuffer& out, int index,
                                                const AAnswer* answer) {
    CExpandedBufferElement root(ElementTag::kAnswer);
    if (!root.AddElement(CIntElement(ElementTag::kQuestionIndex, index))) return false;
    if (answer && answer->IsValid()) {
        CByteBuffer data;
        CByteBufferElement payload(ElementTag::kAnswerData);
        if (!ToStream_AnswerData(data, answer) || !payload.AddData(std::move(data)) ||
            !root.AddElement(payload)) {
            return false;
        }
    }
    out = root.ToByteBuffer();
    return true;
}

bool CAnswerSheetStream::ToStream_QuizNetSend(CByteBuffer& out, const _GUID& testId,
                                              const CReadElement& description,
                                              const CReadElement& content) {
    CExpandedBufferElement root(ElementTag::kNetSend);
    CByteBufferElement copiedDescription(ElementTag::kDescription);
    CByteBufferElement copiedContent(ElementTag::kContent);
    // A copy that does not fit would send the teacher's paper cut short.
    if (!copiedDescription.AddData(description.GetPayload()) ||
        !copiedContent.AddData(content.GetPayload()) ||
        !root.AddElement(CGuidElement(ElementTag::kTestId, testId)) ||
        !root.AddElement(copiedDescription) || !root.AddElement(copiedContent)) {
        return false;
    }
    out = root.ToByteBuffer();
    return true;
}
