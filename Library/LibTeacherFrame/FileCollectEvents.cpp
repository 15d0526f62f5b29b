#include "Library/LibTeacherFrame/FileCollectEvents.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "Library/LibComm/ByteCursor.h"
#include "Library/LibComm/ConvertUTF.h"
#include "Library/LibComm/Log.h"
#include "Library/LibOcNetworkDataModel/EventTables.h"

namespace {
constexpr size_t kMac = 6;
constexpr size_t kRequestSize = 616;
constexpr size_t kCancelSize = 20;
constexpr size_t kCompletionSize = 72;
constexpr unsigned kLogModule = 10;
}  // namespace

FileCollectEvents::FileCollectEvents()
    : EventNotificationCenter(kFileCollectEvents.data(),
                              static_cast<int>(kFileCollectEvents.size())) {}

void FileCollectEvents::RecordWithMac(int id, std::span<const uint8_t> record, size_t size,
                                      const uint8_t* mac) {
    std::vector<uint8_t> bytes(size + kMac, 0);
    std::memcpy(bytes.data(), record.data(), std::min(size, record.size()));
    std::memcpy(bytes.data() + size, mac, kMac);
    NotifyEvent(id, static_cast<int>(bytes.size()), bytes.data());
}

void FileCollectEvents::OnMemberRequesting(std::span<const uint8_t> request, const uint8_t* mac) {
    RecordWithMac(2, request, kRequestSize, mac);
}
void FileCollectEvents::OnMemberCanceled(std::span<const uint8_t> cancel, const uint8_t* mac) {
    RecordWithMac(3, cancel, kCancelSize, mac);
    CByteReader reader(cancel);
    uint32_t address = 0;
    if (reader.Skip(16) && reader.ReadInto(&address, 4)) {
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &address, text, sizeof text);
        ORV_LOG(2, kLogModule, "OnMemberCanceled studentIp:%s", text);
    }
}
void FileCollectEvents::OnMemberFinished(std::span<const uint8_t> completion, const uint8_t* mac) {
    RecordWithMac(4, completion, kCompletionSize, mac);
}

void FileCollectEvents::AddressWithMac(int id, uint32_t address, const uint8_t* mac) {
    uint8_t bytes[4 + kMac];
    std::memcpy(bytes, &address, 4);
    std::memcpy(bytes + 4, mac, kMac);
    NotifyEvent(id, sizeof bytes, bytes);
}

void FileCollectEvents::OnMemberSubmitting(uint32_t address, const uint8_t* mac) {
    AddressWithMac(5, address, mac);
}

void FileCollectEvents::OnMemberInterrupted(uint32_t address, const uint8_t* mac) {
    AddressWithMac(9, address, mac);
}

void FileCollectEvents::OnMemberCurrentFile(uint32_t address, const std::string& path,
                                            const uint8_t* mac) {
    AddressWithPath(6, address, path, mac);
}

void FileCollectEvents::OnMemberFileDeleted(uint32_t address, const std::string& path,
                                            const uint8_t* mac) {
    AddressWithPath(10, address, path, mac);
}

void FileCollectEvents::AddressWithPath(int id, uint32_t address, const std::string& path,
                                        const uint8_t* mac) {
    std::vector<unsigned short> utf16(path.size() + 1, 0);
    CConvertUTF::UTF8ToUTF16(utf16.data(), static_cast<long>(utf16.size()),
                             reinterpret_cast<const unsigned char*>(path.c_str()),
                             static_cast<long>(path.size()));
    size_t units = 0;
    while (units < utf16.size() && utf16[units] != 0) ++units;
    ++units;  // with the terminator
    std::vector<uint8_t> bytes(16 + 2 * units, 0);
    CByteWriter writer(bytes);
    writer.WriteBytes(&address, 4);
    writer.WriteU32(static_cast<uint32_t>(units));
    writer.WriteBytes(mac, kMac);  // the name follows at 14; two spare bytes end the record
    for (size_t i = 0; i < units; ++i) {
        const uint8_t unit[2] = {static_cast<uint8_t>(utf16[i]),
                                 static_cast<uint8_t>(utf16[i] >> 8)};
        writer.WriteBytes(unit, 2);
    }
    NotifyEvent(id, static_cast<int>(bytes.size()), bytes.data());
}

void FileCollectEvents::OnProgress(uint32_t address, int32_t percent, const uint8_t* mac) {
    uint8_t bytes[14];
    CByteWriter writer(bytes);
    writer.WriteBytes(&address, 4);
    writer.WriteU32(static_cast<uint32_t>(percent));
    writer.WriteBytes(mac, kMac);
    NotifyEvent(7, sizeof bytes, bytes);
}

void FileCollectEvents::SetOnToast(std::span<const unsigned short, 32> name) {
    uint8_t bytes[64];
    CByteWriter writer(bytes);
    for (unsigned short unit : name) {
        const uint8_t pair[2] = {static_cast<uint8_t>(unit), static_cast<uint8_t>(unit >> 8)};
        writer.WriteBytes(pair, 2);
    }
    NotifyEvent(8, sizeof bytes, bytes);
}
