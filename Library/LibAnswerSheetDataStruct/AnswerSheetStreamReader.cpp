// The readers of CAnswerSheetStream, with the value checks the views depend on.
#include <algorithm>
#include <array>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>
#include <unordered_map>

#include "Library/LibAnswerSheetDataStruct/AnswerFactory.h"
#include "Library/LibAnswerSheetDataStruct/AnswerSheetStream.h"
#include "Library/LibAnswerSheetDataStruct/AtomicFileWriter.h"
#include "Library/LibAnswerSheetDataStruct/HelpFunction.h"
#include "Library/LibAnswerSheetDataStruct/QuestionFactory.h"
#include "Library/LibAnswerSheetDataStruct/TrueFalseAnswer.h"
#include "Library/LibComm/Log.h"

namespace {

using namespace ElementTag;

bool IsKnownKind(uint32_t code) {
    switch (code) {
        case QUESTION_TYPE_CHOICE:
        case QUESTION_TYPE_TRUE_FALSE:
        case QUESTION_TYPE_COMPLETION:
        case QUESTION_TYPE_ESSAY:
        case QUESTION_TYPE_HANDWRITING:
            return true;
        default:
            return false;
    }
}

int32_t ReadNumber(const CReadElement& parent, uint32_t tag) {
    return parent.FindChild(tag).ReadInt().value_or(0);
}

std::string ReadString(const CReadElement& parent, uint32_t tag) {
    return parent.FindChild(tag).ReadText().value_or(std::string());
}

// Questions by their index, made once per stream so that each answer is found in constant
// time however many a stream carries. The first question of an index wins.
using QuestionIndex = std::unordered_map<int32_t, AQuestion*>;

QuestionIndex IndexQuestions(const std::vector<QuestionPtr>& questions) {
    QuestionIndex index;
    index.reserve(questions.size());
    for (const QuestionPtr& question : questions) {
        if (question) index.emplace(question->GetIndex(), question.get());
    }
    return index;
}

AQuestion* FindQuestion(const QuestionIndex& questions, int32_t index) {
    const auto found = questions.find(index);
    return found == questions.end() ? nullptr : found->second;
}

// Keeps what the question can show: chosen positions inside its choices, the answer's blanks
// as many as the question's.
void FitAnswerToQuestion(const AQuestion& question, AAnswer& answer) {
    if (question.GetType() == QUESTION_TYPE_CHOICE) {
        const int32_t count = question.ToChoiceQuestion()->GetChoiceCount();
        CChoiceAnswer* choice = answer.ToChoiceAnswer();
        std::vector<int32_t> kept;
        for (int32_t position : choice->GetChoiceIndex()) {
            if (position < count) kept.push_back(position);
        }
        choice->SetChoiceIndex(kept);
    } else if (question.GetType() == QUESTION_TYPE_COMPLETION) {
        const int32_t count = question.ToCompletionQuestion()->GetBlankCount();
        CCompletionAnswer* completion = answer.ToCompletionAnswer();
        std::vector<std::string> items =
            CCompletionAnswer::AnswerStringToAnswerItem(completion->GetAnswer(), count);
        if (items.size() == static_cast<size_t>(count)) return;
        items.resize(static_cast<size_t>(count));
        completion->SetAnswer(CCompletionAnswer::AnswerItemToAnswerString(items));
    }
}

// The question in a 12, or null when its kind or its count is one the views cannot show.
std::unique_ptr<AQuestion> ReadQuestion(const CReadElement& element) {
    const uint32_t kind = element.FindChild(kQuestionKind).ReadDword().value_or(0);
    if (!IsKnownKind(kind)) return nullptr;
    const auto type = static_cast<QUESTION_TYPE>(kind);
    const int32_t count =
        ReadNumber(element, type == QUESTION_TYPE_CHOICE ? kChoiceCount : kBlankCount);
    if (type == QUESTION_TYPE_CHOICE &&
        (count < 1 || count > static_cast<int32_t>(CChoiceAnswer::kMaxChoices))) {
        return nullptr;
    }
    if (type == QUESTION_TYPE_COMPLETION &&
        (count < 1 || count > CAnswerSheetStream::kMaxBlankCount)) {
        return nullptr;
    }
    std::unique_ptr<AQuestion> question =
        CreateQuestionInstance(type, ReadNumber(element, kQuestionIndex));
    question->m_strNumber = ReadString(element, kNumberText);
    question->m_strExtra = ReadString(element, kExtraText);
    question->m_fScore = element.FindChild(kFullScore).ReadFloat().value_or(0.0f);
    const CReadElement position = element.FindChild(kPosition);
    question->m_ptPosition.x = static_cast<int16_t>(ReadNumber(position, kPositionX));
    question->m_ptPosition.y = static_cast<int16_t>(ReadNumber(position, kPositionY));
    if (type == QUESTION_TYPE_CHOICE) question->ToChoiceQuestion()->SetChoiceCount(count);
    if (type == QUESTION_TYPE_COMPLETION) question->ToCompletionQuestion()->SetBlankCount(count);
    return question;
}

// The image folder, made when missing so that received images are not lost to its absence.
std::string MakeImageFolder() {
    const std::string folder = CHelpFunction::getAnswerSheetTmpPath();
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return folder;
}

// Every paper image becomes a file, so their number and size are checked before any is
// written.
bool PaperImagesFit(const CReadElement& images) {
    size_t count = 0;
    uint64_t bytes = 0;
    CElementCursor cursor(images);
    CReadElement image;
    while (cursor.Next(kPaperImage, image)) {
        ++count;
        bytes += image.GetLength();
        if (count > CAnswerSheetStream::kMaxPaperImages ||
            bytes > CAnswerSheetStream::kMaxPaperImageBytes) {
            ORV_LOG(2, 9,
                    "answer sheet: paper refused, its images exceed %zu files or %" PRIu64 " bytes",
                    CAnswerSheetStream::kMaxPaperImages, CAnswerSheetStream::kMaxPaperImageBytes);
            return false;
        }
    }
    return true;
}

// The paper images, each written to a new file in the image folder. A file that cannot be
// written keeps its path in the list (the views show a blank page).
std::vector<std::string> WritePaperImages(const CReadElement& images) {
    const std::string folder = MakeImageFolder();
    std::vector<std::string> papers;
    CElementCursor cursor(images);
    CReadElement image;
    while (cursor.Next(kPaperImage, image)) {
        papers.push_back(folder + "/" + CHelpFunction::generateUniqueFileName(".png"));
        const bool written = CHelpFunction::writeFileEntire(image.GetPayload(), papers.back());
        ORV_LOG(2, 9,
                written ? "write file successfully!!!!!!!!!!!!!!!!!!"
                        : "write file failed .....................");
    }
    return papers;
}

// A received drawing, stored under a name made from its bytes: reading the same answers
// again reuses the file instead of leaving one more behind each time. Empty when it cannot
// be written.
std::string StoreDrawing(std::span<const uint8_t> bytes) {
    uint64_t hash = 14695981039346656037ull;  // 64-bit FNV-1a
    for (const uint8_t byte : bytes) {
        hash = (hash ^ byte) * 1099511628211ull;
    }
    std::array<char, 48> name{};
    std::snprintf(name.data(), name.size(), "/drawing-%016" PRIx64 "-%zx", hash, bytes.size());
    std::string path = MakeImageFolder() + name.data();
    CByteBuffer existing;
    if (CHelpFunction::readFileEntire(existing, path)) {
        if (std::ranges::equal(existing.GetBytes(), bytes)) return path;
        // Same name, other bytes: never replace a drawing another answer may show.
        path = CHelpFunction::generateTmpImagePath();
    }
    const std::array<std::span<const uint8_t>, 1> parts{bytes};
    return CAtomicFileWriter::Write(path, parts) ? path : std::string();
}

}  // namespace

bool CAnswerSheetStream::FromStream_Quiz(CAnswerSheet& sheet, const CReadElement& description,
                                         const CReadElement& content, const CReadElement& answers,
                                         uint32_t) {
    const CReadElement images = content.FindChild(kPaperImages);
    if (images.IsPresent() && !PaperImagesFit(images)) return false;
    std::vector<QuestionPtr> questions;
    const CReadElement questionList = content.FindChild(kQuestions);
    if (questionList.IsPresent()) {
        CElementCursor cursor(questionList);
        CReadElement element;
        while (cursor.Next(kQuestion, element)) {
            if (questions.size() == kMaxQuestions) {
                ORV_LOG(2, 9, "answer sheet: paper refused, it has more than %zu questions",
                        kMaxQuestions);
                return false;
            }
            std::unique_ptr<AQuestion> question = ReadQuestion(element);
            if (!question) return false;
            questions.push_back(std::move(question));
        }
    }
    if (answers.IsPresent()) {
        const QuestionIndex index = IndexQuestions(questions);
        CElementCursor cursor(answers);
        CReadElement element;
        while (cursor.Next(kAnswer, element)) {
            AQuestion* question = FindQuestion(index, ReadNumber(element, kQuestionIndex));
            if (!question) continue;
            std::unique_ptr<AAnswer> answer =
                FromStream_AnswerData(question->GetType(), element.FindChild(kAnswerData));
            FitAnswerToQuestion(*question, *answer);
            question->SetAnswer(std::move(answer));
        }
    }
    sheet.SetName(ReadString(description, kQuizName));
    sheet.SetQuestionNumberType(
        static_cast<QUESTION_NUMBER_TYPE>(ReadNumber(description, kNumberType)));
    sheet.SetDuration(static_cast<uint32_t>(ReadNumber(description, kDuration)));
    if (images.IsPresent()) sheet.SetPapers(WritePaperImages(images));
    sheet.SetQuestions(questions);
    return true;
}

std::unique_ptr<AAnswer> CAnswerSheetStream::FromStream_AnswerData(QUESTION_TYPE type,
                                                                   const CReadElement& data) {
    std::unique_ptr<AAnswer> answer = CreateAnswerInstance(type);
    // An empty payload is how an unanswered question travels.
    if (!answer || data.GetLength() == 0) return answer;
    const std::span<const uint8_t> payload = data.GetPayload();
    auto int32At = [&](size_t i) {
        const size_t o = 4 * i;
        return static_cast<int32_t>(payload[o] | payload[o + 1] << 8 | payload[o + 2] << 16 |
                                    static_cast<uint32_t>(payload[o + 3]) << 24);
    };
    switch (type) {
        case QUESTION_TYPE_CHOICE: {
            const size_t count = payload.size() / 4;
            if (count > CChoiceAnswer::kMaxChoices) break;
            // Positions must name a choice and come in ascending order, each once.
            std::vector<int32_t> positions;
            for (size_t i = 0; i < count; ++i) {
                const int32_t position = int32At(i);
                if (position < 0 || position >= static_cast<int32_t>(CChoiceAnswer::kMaxChoices) ||
                    (!positions.empty() && position <= positions.back())) {
                    continue;
                }
                positions.push_back(position);
            }
            answer->ToChoiceAnswer()->SetChoiceIndex(positions);
            break;
        }
        case QUESTION_TYPE_TRUE_FALSE: {
            if (payload.size() < 4) break;
            const int32_t value = int32At(0);
            answer->ToTrueFalseAnswer()->SetAnswer(
                value == CTrueFalseAnswer::AV_CORRECT || value == CTrueFalseAnswer::AV_WRONG
                    ? static_cast<CTrueFalseAnswer::ANSWER_VALUE>(value)
                    : CTrueFalseAnswer::AV_NULL);
            break;
        }
        case QUESTION_TYPE_COMPLETION:
            answer->ToCompletionAnswer()->SetAnswer(data.ReadText().value_or(std::string()));
            break;
        case QUESTION_TYPE_ESSAY:
            answer->ToEssayAnswer()->SetAnswer(data.ReadText().value_or(std::string()));
            break;
        case QUESTION_TYPE_HANDWRITING: {
            const std::string path = StoreDrawing(payload);
            if (!path.empty()) answer->ToHandWritingAnswer()->SetAnswer(path);
            break;
        }
        default:
            break;
    }
    return answer;
}

bool CAnswerSheetStream::FromStream_QuizNetSend(_GUID& testId, CAnswerSheet& sheet,
                                                const CReadElement& root, uint32_t version) {
    if (root.GetTag() != kNetSend) return false;
    const std::optional<_GUID> id = root.FindChild(kTestId).ReadGuid();
    if (!id) return false;
    CAnswerSheet read;
    if (!FromStream_Quiz(read, root.FindChild(kDescription), root.FindChild(kContent),
                         CReadElement(), version)) {
        return false;
    }
    testId = *id;
    sheet = read;
    return true;
}

bool CAnswerSheetStream::FromStream_TestInfo(CAnswerSheetTestInfo& info,
                                             const CReadElement& testInfo,
                                             const CReadElement& description, uint32_t) {
    info.SetAnswerSheetName(ReadString(description, kQuizName));
    info.SetQuestionCount(ReadNumber(description, kQuestionCount));
    info.SetTestTime(ReadString(testInfo, kTestTime));
    info.SetCostTime(static_cast<uint32_t>(ReadNumber(testInfo, kTestCostTime)));
    info.SetClassModel(ReadString(testInfo, kClassModel));
    const CReadElement students = testInfo.FindChild(kStudents);
    if (!students.IsPresent()) return true;
    std::vector<CAnswerSheetTestInfo::CStudentTestInfo> list;
    CElementCursor cursor(students);
    CReadElement student;
    while (cursor.Next(kStudent, student)) {
        CAnswerSheetTestInfo::CStudentTestInfo entry;
        entry.m_strStudentName = ReadString(student, kStudentName);
        entry.m_dwStudentCostTime = static_cast<uint32_t>(ReadNumber(student, kStudentCostTime));
        entry.m_clientID = student.FindChild(kClientId).ReadClientId().value_or(tagCLIENTID{});
        list.push_back(entry);
    }
    info.SetStudentInfo(list);
    return true;
}

bool CAnswerSheetStream::FromStream_TestInfo(
    CAnswerSheet& sheet, CAnswerSheetTestInfo& info, std::vector<StudentAnswerPtr>& answers,
    const CReadElement& testInfo, const CReadElement& description, const CReadElement& content,
    const CReadElement& sheetAnswers, const CReadElement& graded, uint32_t version) {
    if (!FromStream_TestInfo(info, testInfo, description, version) ||
        !FromStream_Quiz(sheet, description, content, sheetAnswers, version)) {
        return false;
    }
    FromStream_StudentAnswersInfo(answers, sheet, graded);
    return true;
}

bool CAnswerSheetStream::FromStream_StudentAnswersInfo(std::vector<StudentAnswerPtr>& answers,
                                                       const CAnswerSheet& sheet,
                                                       const CReadElement& graded) {
    if (!graded.IsPresent()) return true;
    const QuestionIndex questions = IndexQuestions(sheet.GetQuestion());
    CElementCursor cursor(graded);
    CReadElement element;
    while (cursor.Next(kGradedAnswer, element)) {
        const int32_t index = ReadNumber(element, kQuestionIndex);
        const AQuestion* question = FindQuestion(questions, index);
        if (!question) {
            CHelpFunction::ClearStudentAnswer(answers);
            return false;
        }
        std::unique_ptr<AAnswer> answer =
            FromStream_AnswerData(question->GetType(), element.FindChild(kAnswerData));
        FitAnswerToQuestion(*question, *answer);
        auto entry = std::make_shared<CStudentAnswer>();
        entry->SetStudentInfo(ReadString(element, kStudentName),
                              element.FindChild(kClientId).ReadClientId().value_or(tagCLIENTID{}));
        entry->SetQuestionIndex(index);
        entry->SetAnswer(std::move(answer));
        entry->SetScore(element.FindChild(kGivenScore).ReadFloat().value_or(0.0f));
        answers.push_back(entry);
    }
    return true;
}
