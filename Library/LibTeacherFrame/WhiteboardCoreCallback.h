// CWhiteboardCoreCallback: what the whiteboard server asks of the core, answered by the class
// functions (its notices) and the member list (its look-ups). The server gets a live view of
// the member record and a copy of its user name, so it never sees the core's record type.
// Owned by ClassFunctions; main queue only, as the server calls it.
#pragma once

#include "Library/LibWhiteboard/WhiteboardServerCallback.h"

class ClassFunctions;
class MemberList;

class CWhiteboardCoreCallback final : public IWhiteBoardServerCallback {
public:
    CWhiteboardCoreCallback(ClassFunctions& functions, MemberList& members)
        : m_functions(functions), m_members(members) {}

    void WhiteBoardNotify(uint32_t code, const void* a, const void* b) override;
    bool FindMemberByIp(uint32_t address, WhiteboardMember& out) override;

private:
    ClassFunctions& m_functions;
    MemberList& m_members;
};
