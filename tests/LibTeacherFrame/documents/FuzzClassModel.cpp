// Fuzzes the class model loader and the lookups of what it read.
#include "Library/LibTeacherFrame/ClassModel.h"
#include "tests/LibTeacherFrame/documents/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzzdoc::WriteInput("class.cls", data, size);
    CClassModelDocument doc;
    if (!doc.LoadFile(path)) return 0;
    std::vector<tagMEMBERINFO> members;
    doc.GetMembers(members);
    for (const tagMEMBERINFO& member : members) {
        WriteMemberInfo(member);
        doc.GetGroupName(member.GroupId());
    }
    return 0;
}
