// The policy views' writes to the application rule lists: through the facade, with an alert
// when the list could not be written, so the teacher learns that the list (reloaded by the
// caller from the file) did not change. Main thread only.
#pragma once

#include <string>

#include "View/Classroom/Classroom.h"

namespace policy_rule_write {

// Adds `name` as given to the white (`white`) or black list; false, after the alert, when the
// list could not be read or written.
bool addName(Classroom& classroom, bool white, const std::string& name);
// Removes `name` from that list; false, after the alert, when it stays in the list or the list
// cannot be read. A name no longer in the list is no failure: true, without an alert.
bool removeName(Classroom& classroom, bool white, const std::string& name);

}  // namespace policy_rule_write
