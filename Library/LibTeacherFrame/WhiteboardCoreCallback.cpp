#include "Library/LibTeacherFrame/WhiteboardCoreCallback.h"

#include <algorithm>

#include "Library/LibTeacherFrame/ClassFunctions.h"
#include "Library/LibTeacherFrame/MemberList.h"

void CWhiteboardCoreCallback::WhiteBoardNotify(uint32_t code, const void* a, const void* b) {
    if (code != kNotifyStart || b == nullptr) {
        m_functions.WhiteBoardNotify(code, a, b);
        return;
    }
    // The server's member list and the core's are separate types; copy field by field.
    const auto* picked = static_cast<const WhiteboardMembers*>(b);
    const ClassFunctions::WhiteboardMembers members{picked->addresses, picked->count};
    m_functions.WhiteBoardNotify(code, a, &members);
}

bool CWhiteboardCoreCallback::FindMemberByIp(uint32_t address, WhiteboardMember& out) {
    tagMEMBERINFO* member = m_members.FindMemberByIp(address);
    if (member == nullptr) return false;
    out.view = MemberView{&member->bLoggedIn, &member->ipAddress};
    std::copy_n(member->userName.begin(), std::min(member->userName.size(), out.userName.size()),
                out.userName.begin());
    return true;
}
