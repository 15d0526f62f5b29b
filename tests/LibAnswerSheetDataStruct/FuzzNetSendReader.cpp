// Fuzz target: any bytes as a received stream, read as a net-send paper and, root by root, as
// the parts of a quiz or result (paper, answers, test information, graded answers). Images
// the readers write go to a private folder that is emptied after each input.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "Library/LibAnswerSheetDataStruct/AnswerSheetStream.h"
#include "Library/LibAnswerSheetDataStruct/HelpFunction.h"
#include "tests/LibAnswerSheetDataStruct/FuzzPrivateFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    UsePrivateDocumentsFolder();
    using namespace ElementTag;
    CReadElement root;
    if (CReadElement::Parse(std::span<const uint8_t>(data, size), root) != ElementError::kNone) {
        return 0;
    }
    {
        _GUID id;
        CAnswerSheet sheet;
        CAnswerSheetStream::FromStream_QuizNetSend(id, sheet, root, 3);
    }
    {
        CAnswerSheet sheet;
        CAnswerSheetTestInfo info;
        std::vector<StudentAnswerPtr> answers;
        CAnswerSheetStream::FromStream_TestInfo(
            sheet, info, answers, root.FindChild(kTestInfo), root.FindChild(kDescription),
            root.FindChild(kContent), root.FindChild(kAnswers), root.FindChild(kGradedAnswers), 3);
    }
    {
        // A root that is itself an answers or graded-answers stream.
        CAnswerSheet sheet;
        if (CAnswerSheetStream::FromStream_Quiz(sheet, root.FindChild(kDescription),
                                                root.FindChild(kContent), root, 3)) {
            std::vector<StudentAnswerPtr> answers;
            CAnswerSheetStream::FromStream_StudentAnswersInfo(answers, sheet, root);
        }
    }
    std::filesystem::remove_all(CHelpFunction::getAnswerSheetTmpPath());
    return 0;
}
