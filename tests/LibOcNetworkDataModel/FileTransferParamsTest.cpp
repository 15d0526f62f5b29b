// Bytes to properties for the file cast, file collection and whiteboard server classes,
// with each record one byte short and absent.
#include <gtest/gtest.h>

#include "Library/LibOcNetworkDataModel/FileTransferParams.h"
#include "Library/LibOcNetworkDataModel/WhiteboardParams.h"
#include "tests/LibOcNetworkDataModel/ParamTestSupport.h"
#include "tests/LibOcNetworkDataModel/RecordBuilder.h"

namespace {

const std::vector<uint8_t> kMac = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
const std::vector<uint8_t> kGuid = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17,
                                    0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F};

std::string Addresses(const std::vector<uint32_t>& list) {
    std::string text;
    for (uint32_t a : list) text += (text.empty() ? "" : " ") + std::to_string(a);
    return text;
}

std::vector<ParamCase> FileTable() {
    return {
        {"submit request", "FileCollectRequest",
         RecordBuilder(622)
             .bytes(0, kGuid)
             .u32(16, 0x0A00000A)
             .u64(20, 5'000'000'000ull)
             .u32(28, 2)
             .text16(32, u"Ann")
             .text16(96, u"a.txt|b.txt")
             .bytes(616, kMac),
         622,
         SUMMARY(FileCollectRequest, Hex(p->guidRequest(), 16), p->nStudentIp(), p->llFileSizes(),
                 p->nFileCount(), p->strStudentName(), p->strFileNames(), Hex(p->abMac(), 6),
                 p->strMac()),
         "101112131415161718191a1b1c1d1e1f|167772170|5000000000|2|Ann|a.txt|b.txt|001a2b3c4d5e|"
         "001a2b3c4d5e",
         "00000000000000000000000000000000|0|0|0|||000000000000|"},
        {"file names of 260 three-byte characters keep 173", "FileCollectRequest",
         RecordBuilder(622).text16(96, Repeat(u'文', 260)), 622,
         SUMMARY(FileCollectRequest, p->strFileNames().size()), "519", "0"},
        {"submit cancel", "FileCollectCancel",
         RecordBuilder(26).bytes(0, kGuid).u32(16, 7).bytes(20, kMac), 26,
         SUMMARY(FileCollectCancel, Hex(p->guidRequest(), 2), p->nStudentIp(), p->strMac()),
         "1011|7|001a2b3c4d5e", "0000|0|"},
        {"submit complete", "FileCollectComplete",
         RecordBuilder(78).u32(0, 7).u32(4, 3).text16(8, u"Ann").bytes(72, kMac), 78,
         SUMMARY(FileCollectComplete, p->nStudentIp(), p->nCompletedFileCount(),
                 p->strStudentName(), p->strMac()),
         "7|3|Ann|001a2b3c4d5e", "0|0||"},
        {"submitting", "FileCollectSubmitting", RecordBuilder(10).u32(0, 7).bytes(4, kMac), 10,
         SUMMARY(FileCollectSubmitting, p->nStudentIp(), p->strMac()), "7|001a2b3c4d5e", "0|"},
        {"current file a.txt", "FileCollectCurrentFile",
         RecordBuilder(16 + 12).u32(0, 7).u32(4, 6).bytes(8, kMac).text16(14, u"a.txt"), 14 + 12,
         SUMMARY(FileCollectCurrentFile, p->nStudentIp(), p->cbFileNameLength(), p->strFileName(),
                 p->strMac()),
         "7|6|a.txt|001a2b3c4d5e", "0|0||"},
        {"current file longer than its bytes", "FileCollectCurrentFile",
         RecordBuilder(16 + 12).u32(0, 7).u32(4, 8).bytes(8, kMac), 0,
         SUMMARY(FileCollectCurrentFile, p->nStudentIp(), p->cbFileNameLength(), p->strFileName()),
         "0|0|", ""},
        {"current file with a huge length", "FileCollectCurrentFile",
         RecordBuilder(16).u32(4, 0xFFFFFFFF), 0,
         SUMMARY(FileCollectCurrentFile, p->cbFileNameLength()), "0", ""},
        {"progress", "FileCollectProgress", RecordBuilder(14).u32(0, 7).u32(4, 55).bytes(8, kMac),
         14, SUMMARY(FileCollectProgress, p->nStudentIp(), p->nPercent(), p->strMac()),
         "7|55|001a2b3c4d5e", "0|0|"},
        {"collection toast", "FileCollectToast", RecordBuilder(64).text16(0, u"Ann is offline"), 64,
         SUMMARY(FileCollectToast, p->strToast()), "Ann is offline", ""},
        {"cast progress", "UuidPercent", RecordBuilder(20).bytes(0, kGuid).i32(16, 42), 20,
         SUMMARY(UuidPercent, p->uuid() ? p->uuid()->UUIDString() : "none", p->percent()),
         "10111213-1415-1617-1819-1A1B1C1D1E1F|42", "none|0"},
        {"cast outcome", "CastEntryResult",
         RecordBuilder(36).bytes(0, kGuid).u32(16, 1).u32(20, 2).u32(24, 7).u32(28, 8).u32(32, 9),
         24,
         SUMMARY(CastEntryResult, p->uuid() ? p->uuid()->UUIDString() : "none",
                 Addresses(p->reached()), Addresses(p->missed())),
         "10111213-1415-1617-1819-1A1B1C1D1E1F|7|8 9", "none||"},
        {"cast outcome counting more members than it carries", "CastEntryResult",
         RecordBuilder(32).bytes(0, kGuid).u32(16, 1).u32(20, 2).u32(24, 7).u32(28, 8), 0,
         SUMMARY(CastEntryResult, Addresses(p->reached()), Addresses(p->missed())), "|", ""},
        {"member's percent", "CastMemberPercent",
         RecordBuilder(24).bytes(0, kGuid).u32(16, 7).i32(20, 55), 24,
         SUMMARY(CastMemberPercent, p->uuid() ? p->uuid()->UUIDString() : "none", p->memberIp(),
                 p->percent()),
         "10111213-1415-1617-1819-1A1B1C1D1E1F|7|55", "none|0|0"},
        {"cast toast", "FilecastToast", RecordBuilder(68).u32(0, 1).text16(4, u"Ann"), 68,
         SUMMARY(FilecastToast, p->stopAll(), p->name()), "true|Ann", "false|"},
        {"whiteboard own packet",
         "WhiteboardServerAddSelfPacket",
         {9, 8, 7},
         0,
         SUMMARY(WhiteboardServerAddSelfPacket, p->cbFrame(), Hex(p->packetBuffer(), p->cbFrame())),
         "3|090807",
         ""},
        {"whiteboard empty packet",
         "WhiteboardServerAddSelfPacket",
         {},
         0,
         SUMMARY(WhiteboardServerAddSelfPacket, p->cbFrame(), Hex(p->packetBuffer(), p->cbFrame())),
         "0|none",
         ""},
        {"whiteboard parameters",
         "WhiteboardServerSetParams",
         {1, 2},
         0,
         SUMMARY(WhiteboardServerSetParams, p->cbFrame(), Hex(p->cmdBuffer(), p->cbFrame())),
         "2|0102",
         ""},
        {"whiteboard command",
         "WhiteboardServerRecvCmd",
         {5},
         0,
         SUMMARY(WhiteboardServerRecvCmd, p->cbFrame(), Hex(p->cmdBuffer(), p->cbFrame())),
         "1|05",
         ""},
        {"whiteboard frame",
         "WhiteboardServerPutFrame",
         {5, 6},
         0,
         SUMMARY(WhiteboardServerPutFrame, p->cbFrame(), Hex(p->packetBuffer(), 2), p->nDataType(),
                 p->dwAddress()),
         "2|0506|0|0",
         ""},
    };
}

TEST(FileTransferParamsTest, BytesToProperties) { RunParamTable(FileTable()); }

TEST(FileTransferParamsTest, UuidComparesByItsBytes) {
    std::array<uint8_t, 16> bytes{};
    bytes[15] = 1;
    auto a = fnd::make<EventUuid>(bytes);
    auto b = fnd::make<EventUuid>(bytes);
    EXPECT_TRUE(a->isEqual(b.get()));
    bytes[0] = 1;
    EXPECT_FALSE(a->isEqual(fnd::make<EventUuid>(bytes).get()));
    EXPECT_EQ(a->description(), "00000000-0000-0000-0000-000000000001");
}

}  // namespace
