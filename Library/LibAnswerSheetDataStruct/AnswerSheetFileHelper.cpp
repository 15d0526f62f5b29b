#include "Library/LibAnswerSheetDataStruct/AnswerSheetFileHelper.h"

#include <unistd.h>

#include <array>
#include <cstdio>

#include "Library/LibAnswerSheetDataStruct/AnswerSheetStream.h"
#include "Library/LibAnswerSheetDataStruct/AtomicFileWriter.h"
#include "Library/LibAnswerSheetDataStruct/HelpFunction.h"
#include "Library/LibComm/ByteCursor.h"
#include "Library/LibComm/Log.h"

namespace {

using namespace ElementTag;

// The root of the tree that starts `offset` bytes into the file; absent when the file is too
// short for its header, the tag is 0 or any length runs past the file.
CReadElement RootAt(const CByteBuffer& file, size_t offset) {
    CReadElement root;
    if (file.GetLength() < offset + kElementHeaderSize) return root;
    CReadElement::Parse(file.GetBytes().subspan(offset), root);
    return root;
}

}  // namespace

bool CAnswerSheetFileHelper::GetFileHead(tagANSWERSHEET_FILE_HEADER_BASE& header,
                                         const std::string& path) {
    if (::access(path.c_str(), F_OK) != 0) {
        ORV_LOG(2, 9, "   File not exist ");
    } else {
        ORV_LOG(2, 9, "File exists ");
        if (::access(path.c_str(), W_OK) == 0) ORV_LOG(2, 9, "File has write permission ");
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    std::array<uint8_t, tagANSWERSHEET_FILE_HEADER_BASE::kSize> bytes{};
    const size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    CByteReader in(std::span<const uint8_t>(bytes.data(), got));
    return in.ReadU32(header.dwMagic) && in.ReadU32(header.dwVersion) && in.ReadU32(header.dwExtra);
}

bool CAnswerSheetFileHelper::ReadAnswerSheet(CAnswerSheet& sheet, CByteBuffer& netSend,
                                             const std::string& path, const _GUID& testId,
                                             bool quizFilesOnly) {
    tagANSWERSHEET_FILE_HEADER_BASE header;
    if (path.empty() || !GetFileHead(header, path)) return false;
    const bool quiz = header.dwMagic == tagANSWERSHEET_FILE_HEADER_BASE::kQuizMagic;
    const bool result = header.dwMagic == tagANSWERSHEET_FILE_HEADER_BASE::kResultMagic;
    if (!quiz && !(result && !quizFilesOnly)) return false;
    CByteBuffer file;
    if (!CHelpFunction::readFileEntire(file, path)) return false;
    const CReadElement root = RootAt(file, tagANSWERSHEET_FILE_HEADER_BASE::kSize);
    if (!root.IsPresent()) return false;
    const CReadElement description = root.FindChild(kDescription);
    const CReadElement content = root.FindChild(kContent);
    if (!CAnswerSheetStream::FromStream_Quiz(sheet, description, content, root.FindChild(kAnswers),
                                             header.dwVersion)) {
        return false;
    }
    return CAnswerSheetStream::ToStream_QuizNetSend(netSend, testId, description, content);
}

bool CAnswerSheetFileHelper::ReadAnswerSheet(CAnswerSheet& sheet, const std::string& cachePath,
                                             const std::string& answersPath, uint32_t version) {
    CByteBuffer cache;
    if (!CHelpFunction::readFileEntire(cache, cachePath)) return false;
    const CReadElement root = RootAt(cache, tagSTUDENT_QUIZ_PAPER_CACHE_BASE::kSize);
    if (!root.IsPresent()) return false;
    CByteBuffer answersFile;
    CReadElement answers;
    if (CHelpFunction::readFileEntire(answersFile, answersPath)) {
        answers = RootAt(answersFile, 0);
        if (!answers.IsPresent() && !answersFile.IsEmpty()) {
            ORV_LOG(2, 9, "answers file %s is damaged; the paper opens without answers",
                    answersPath.c_str());
        }
    }
    return CAnswerSheetStream::FromStream_Quiz(sheet, root.FindChild(kDescription),
                                               root.FindChild(kContent), answers, version);
}

bool CAnswerSheetFileHelper::ReadTestInfo(CAnswerSheet& sheet, CAnswerSheetTestInfo& info,
                                          std::vector<StudentAnswerPtr>& answers, bool,
                                          const std::string& path) {
    tagANSWERSHEET_FILE_HEADER_BASE header;
    if (!GetFileHead(header, path) ||
        header.dwMagic != tagANSWERSHEET_FILE_HEADER_BASE::kResultMagic ||
        (header.dwVersion & 0xFFFF) != tagANSWERSHEET_FILE_HEADER_BASE::kResultVersion) {
        return false;
    }
    CByteBuffer file;
    if (!CHelpFunction::readFileEntire(file, path)) return false;
    const CReadElement root = RootAt(file, tagANSWERSHEET_FILE_HEADER_BASE::kSize);
    if (!root.IsPresent()) return false;
    const bool ok = CAnswerSheetStream::FromStream_TestInfo(
        sheet, info, answers, root.FindChild(kTestInfo), root.FindChild(kDescription),
        root.FindChild(kContent), root.FindChild(kAnswers), root.FindChild(kGradedAnswers),
        header.dwVersion);
    if (ok) info.SetTestFilePath(path);
    return ok;
}

bool CAnswerSheetFileHelper::ReadTestInfo(CAnswerSheetTestResult& result, const std::string& path) {
    CAnswerSheet sheet;
    CAnswerSheetTestInfo info;
    std::vector<StudentAnswerPtr> answers;
    if (!ReadTestInfo(sheet, info, answers, false, path)) return false;
    result.setAnswerSheet(sheet);
    result.setStudentAnswers(answers);
    result.setTestInfo(info);
    return true;
}

bool CAnswerSheetFileHelper::WriteQuizPaperCache(const tagSTUDENT_QUIZ_PAPER_CACHE_BASE& header,
                                                 const CAnswerSheet& sheet,
                                                 const std::string& path) {
    CByteBuffer stream;
    if (!CAnswerSheetStream::ToStream_QuizPaper(stream, sheet)) return false;
    std::array<uint8_t, tagSTUDENT_QUIZ_PAPER_CACHE_BASE::kSize> head{};
    CByteWriter out(head);
    out.WriteBytes(header.guidTest.bytes.data(), header.guidTest.bytes.size());
    out.WriteU32(header.dwSaveTime);
    const std::array<std::span<const uint8_t>, 2> parts{std::span<const uint8_t>(head),
                                                        stream.GetBytes()};
    return CAtomicFileWriter::Write(path, parts);
}

bool CAnswerSheetFileHelper::WriteQuizAnswers(const CAnswerSheet& sheet, const std::string& path) {
    CByteBuffer stream;
    if (!CAnswerSheetStream::ToStream_QuizAnswers(stream, sheet)) return false;
    // No valid answer: a root with no children, not the answers of an earlier save.
    static constexpr std::array<uint8_t, kElementHeaderSize> kEmptyAnswers{kAnswers, 0, 0, 0,
                                                                           0,        0, 0, 0};
    const std::array<std::span<const uint8_t>, 1> parts{
        stream.IsEmpty() ? std::span<const uint8_t>(kEmptyAnswers) : stream.GetBytes()};
    return CAtomicFileWriter::Write(path, parts);
}
