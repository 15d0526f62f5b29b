#include "View/Thumb/PolicyView/PolicyRuleWrite.h"

#include <algorithm>
#include <cctype>

#include "Library/LibOcCustom/EventMessageView.h"
#include "Library/LibOcUtils/LocalizedText.h"
#include "View/Thumb/ThumbStyle.h"

namespace policy_rule_write {

namespace {
bool told(bool written, const char* what, const std::string& name) {
    if (written) return true;
    THUMB_LOG("%s %s failed", what, name.c_str());
    EventMessageView::shareInstance()->showMessageWithType(
        oc::localizedText("frm_policy_app_advance_rule_write_failed"), EventMessageAlert);
    return false;
}

// As the rule store compares: ASCII letters without regard to case.
bool sameIgnoringCase(const std::string& a, const std::string& b) {
    return std::ranges::equal(
        a, b, [](unsigned char x, unsigned char y) { return std::toupper(x) == std::toupper(y); });
}

// False also when the list cannot be read: then nothing says the name is gone.
bool listLacks(Classroom& classroom, bool white, const std::string& name) {
    const int flag = white ? 1 : 0;
    const int count = classroom.getAppPolicyRuleCount(flag);
    if (count < 0) return false;
    for (int i = 0; i < count; ++i)
        if (sameIgnoringCase(classroom.getAppPolicyRuleNameAtIndex(flag, i), name)) return false;
    return true;
}
}  // namespace

bool addName(Classroom& classroom, bool white, const std::string& name) {
    return told(classroom.addAppPolicyForRuleName(white, name) == 1, "add rule", name);
}

// A name already gone (the file changed after the rows were drawn) is no failure.
bool removeName(Classroom& classroom, bool white, const std::string& name) {
    const bool removed = classroom.removeAppPolicyForRuleName(white, name) == 1;
    return removed || listLacks(classroom, white, name) || told(false, "remove rule", name);
}

}  // namespace policy_rule_write
