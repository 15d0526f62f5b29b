// CAnswerSheetFileHelper: the files that hold answer-sheet trees on the student's device: the
// quiz and result files that arrive from the teacher ("PTSA" / "RTSA" and a 12-byte header),
// the quiz paper cache written when a paper arrives (a 20-byte header), and the answers file
// kept while the quiz runs (the bare answers stream). Class-wide operations; any thread, one
// caller per file. The readers check every length against the file before looking inside;
// the writers replace a file atomically and report whether it now holds the new bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Library/LibAnswerSheetDataStruct/AnswerSheet.h"
#include "Library/LibAnswerSheetDataStruct/AnswerSheetTestInfo.h"
#include "Library/LibAnswerSheetDataStruct/ByteBuffer.h"
#include "Library/LibComm/Guid.h"

struct tagANSWERSHEET_FILE_HEADER_BASE {
    static constexpr size_t kSize = 12;
    static constexpr uint32_t kQuizMagic = 0x41535450;    // "PTSA"
    static constexpr uint32_t kResultMagic = 0x41535452;  // "RTSA"
    // The low 16 bits of a result file's version.
    static constexpr uint32_t kResultVersion = 3;
    uint32_t dwMagic = 0;
    uint32_t dwVersion = 0;
    uint32_t dwExtra = 0;
};

struct tagSTUDENT_QUIZ_PAPER_CACHE_BASE {
    static constexpr size_t kSize = 20;
    _GUID guidTest;
    uint32_t dwSaveTime = 0;  // milliseconds since 1970, low 32 bits
};

class CAnswerSheetFileHelper {
public:
    // The version callers hand the cache reader.
    static constexpr uint32_t kCacheVersion = 3;

    static bool GetFileHead(tagANSWERSHEET_FILE_HEADER_BASE& header, const std::string& path);
    // A quiz file ("RTSA" too unless quizFilesOnly) into the sheet, and the paper as a
    // net-send stream with the test id into netSend.
    static bool ReadAnswerSheet(CAnswerSheet& sheet, CByteBuffer& netSend, const std::string& path,
                                const _GUID& testId, bool quizFilesOnly);
    // A paper cache and, when it can be read, the answers file.
    static bool ReadAnswerSheet(CAnswerSheet& sheet, const std::string& cachePath,
                                const std::string& answersPath, uint32_t version);
    static bool ReadTestInfo(CAnswerSheetTestResult& result, const std::string& path);
    static bool ReadTestInfo(CAnswerSheet& sheet, CAnswerSheetTestInfo& info,
                             std::vector<StudentAnswerPtr>& answers, bool unused,
                             const std::string& path);
    // False, existing file untouched, when an image of the sheet cannot be read or the file
    // cannot be replaced.
    static bool WriteQuizPaperCache(const tagSTUDENT_QUIZ_PAPER_CACHE_BASE& header,
                                    const CAnswerSheet& sheet, const std::string& path);
    // With no valid answer the file becomes an empty answers stream, so a cleared last answer
    // stays cleared. Answers whose image cannot be read are left out.
    static bool WriteQuizAnswers(const CAnswerSheet& sheet, const std::string& path);
};
