// Fuzz target: one received datagram through the envelope reader, the JSON reader and the
// helpers the box list runs on the announced texts.
#include <cstddef>
#include <cstdint>

#include "Library/LibCloud/AnnouncementFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const size_t read = size < cloud::kAnnounceReadBytes ? size : cloud::kAnnounceReadBytes;
    MulticastPkg pkg;
    if (UnpackAnnouncement({data, read}, pkg) != AnnouncementDrop::None) return 0;
    AP_Entity_Struct box;
    if (!ParseAnnouncement(pkg.message, box)) return 0;
    getSmbStatus(box.m_strSmbStatus);
    IP_Struct::IpAdress_Struct numbers;
    JudgeIp(box.m_strIp.c_str(), &numbers);
    IsSameNetworkSegment(box.m_strIp.c_str(), box.m_strMask.c_str(), box.m_strHostName.c_str());
    return 0;
}
