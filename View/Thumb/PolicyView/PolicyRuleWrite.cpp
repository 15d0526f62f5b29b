#include "View/Thumb/PolicyView/PolicyRuleWrite.h"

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
}  // namespace

bool addName(Classroom& classroom, bool white, const std::string& name) {
    return told(classroom.addAppPolicyForRuleName(white, name) == 1, "add rule", name);
}

bool removeName(Classroom& classroom, bool white, const std::string& name) {
    return told(classroom.removeAppPolicyForRuleName(white, name) == 1, "remove rule", name);
}

}  // namespace policy_rule_write
