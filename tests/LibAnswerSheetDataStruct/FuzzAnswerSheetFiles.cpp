// Fuzz target: any bytes as a file on the device, read as a quiz file, a result file and a
// paper cache with its answers file. Images the readers write go to a private folder that is
// emptied after each input.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "Library/LibAnswerSheetDataStruct/AnswerSheetFileHelper.h"
#include "Library/LibAnswerSheetDataStruct/HelpFunction.h"
#include "tests/LibAnswerSheetDataStruct/FuzzPrivateFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = UsePrivateDocumentsFolder() + "/input";
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    {
        CAnswerSheet sheet;
        CByteBuffer netSend;
        CAnswerSheetFileHelper::ReadAnswerSheet(sheet, netSend, path, _GUID(), false);
    }
    {
        CAnswerSheetTestResult result;
        CAnswerSheetFileHelper::ReadTestInfo(result, path);
    }
    {
        CAnswerSheet sheet;
        CAnswerSheetFileHelper::ReadAnswerSheet(sheet, path, path, 3);
    }
    std::filesystem::remove_all(CHelpFunction::getAnswerSheetTmpPath());
    return 0;
}
