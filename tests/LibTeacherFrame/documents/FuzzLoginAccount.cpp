// Fuzzes the loginAccount.xml loader. Password checks stay out: a stored hash names its own
// work factors, which a fuzzed file could set to gigabytes.
#include "Library/LibTeacherFrame/LoginAccount.h"
#include "tests/LibTeacherFrame/documents/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzdoc::WriteInput("loginAccount.xml", data, size);
    LoginAccountDocument doc(fuzzdoc::ScratchFolder(), PasswordHashCost::Minimum());
    size_t classes = 0;
    for (const LoginAccount& account : doc.GetAccounts()) {
        classes += account.classNames.size();
        IsPasswordHash(account.password);
    }
    return classes == SIZE_MAX ? 1 : 0;
}
