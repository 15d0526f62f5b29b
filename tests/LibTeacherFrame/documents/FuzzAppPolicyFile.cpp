// Fuzzes the application policy file reader: header, rule table and rule paths.
#include "Library/LibTeacherFrame/AppPolicyFile.h"
#include "tests/LibTeacherFrame/documents/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzzdoc::WriteInput("policy.dat", data, size);
    CAppPolicyFile file;
    if (!file.InitPolicyFile(path)) return 0;
    // The count is bounded by the block, which is bounded by the file.
    for (int i = -1; i <= file.GetRuleCount(); ++i) {
        file.GetRuleMask(i);
        file.GetRuleCheckSum(i);
        file.GetRulePath(i);
    }
    return 0;
}
