// CHelpFunction: the file and naming chores of the answer-sheet model: whole-file read, write
// and compare, UUID file names, temporary image paths, and freeing a list of graded answers.
// Class-wide operations, safe on any thread. Two things come from outside, set once at
// start-up (and by tests): the UUID source and the documents folder.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "Library/LibAnswerSheetDataStruct/ByteBuffer.h"
#include "Library/LibAnswerSheetDataStruct/ElementTags.h"
#include "Library/LibAnswerSheetDataStruct/StudentAnswer.h"

class CHelpFunction {
public:
    // Returns a new UUID as 36 characters (8-4-4-4-12, hexadecimal).
    using UuidSource = std::function<std::string()>;

    // Files larger than this are refused; they could not be a stream we accept anyway.
    static constexpr uint64_t kMaxFileBytes = kMaxStreamBytes;

    // An empty source restores the default (random version 4 UUIDs). A source whose text is
    // not a UUID is passed over for the default too.
    static void SetUuidSource(UuidSource source);
    // The user's documents folder; empty restores the default, fnd::AppPaths::documents().
    static void SetDocumentsFolder(const std::string& folder);
    static std::string GetDocumentsFolder();

    // True when both regular files exist and hold the same bytes.
    static bool compareFileContext(const std::string& first, const std::string& second);
    // The whole regular file. False when it cannot be opened (out untouched), is larger than
    // kMaxFileBytes (out untouched) or cannot be read completely (out emptied).
    static bool readFileEntire(CByteBuffer& out, const std::string& path);
    // Replaces whatever is at the path with exactly these bytes; true when all were written.
    static bool writeFileEntire(std::span<const uint8_t> bytes, const std::string& path);

    // A new UUID, upper-case in its byte order, followed by the suffix.
    static std::string generateUniqueFileName(const std::string& suffix);
    // A new UUID as upper-case text.
    static std::string stringWithUuid();
    // A new path (no extension) in the temporary image folder, named by a new UUID printed in
    // the byte order of a GUID's fields.
    static std::string generateTmpImagePath();
    // The temporary image folder under the documents folder; not created here.
    static std::string getAnswerSheetTmpPath();

    // Lets every graded answer of the list go (null entries skipped) and empties the list.
    static void ClearStudentAnswer(std::vector<StudentAnswerPtr>& answers);
};
