// The records the student client hands its frame: command records read only as far as their
// length allows, notification codes sorted into handled and ignored, and the tip name read
// within its buffer.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "Library/LibWhiteboard/WhiteboardClientRecords.h"
#include "Library/LibWhiteboard/WhiteboardPacket.h"

namespace {

using namespace wb;

std::vector<uint8_t> ClientRecordWords(std::initializer_list<int32_t> words) {
    std::vector<uint8_t> out;
    for (int32_t w : words)
        for (int i = 0; i < 4; ++i) out.push_back(uint8_t(uint32_t(w) >> (8 * i)));
    return out;
}

struct ClientCommandRow {
    const char* name;
    std::vector<uint8_t> record;
    ClientCommandCheck check;
    ClientCommand expected;
};

TEST(ClientRecords, CommandRecords) {
    const ClientCommandRow rows[] = {
        {"share", ClientRecordWords({2, 0, 1}), ClientCommandCheck::Ok, {2, {1, 0, 0, 0, 0}}},
        {"lock", ClientRecordWords({5, 99, 1}), ClientCommandCheck::Ok, {5, {1, 0, 0, 0, 0}}},
        {"stretch, signed edges",
         ClientRecordWords({6, 0, 3, -100, 50, 700, 530}),
         ClientCommandCheck::Ok,
         {6, {3, -100, 50, 700, 530}}},
        {"share state",
         ClientRecordWords({11, 0, 1, 0, 1, 1, 0}),
         ClientCommandCheck::Ok,
         {11, {1, 0, 1, 1, 0}}},
        {"show names",
         ClientRecordWords({12, 0, 1}),
         ClientCommandCheck::Ok,
         {12, {1, 0, 0, 0, 0}}},
        {"show icons",
         ClientRecordWords({13, 0, 0}),
         ClientCommandCheck::Ok,
         {13, {0, 0, 0, 0, 0}}},
        {"undo needs only its code", ClientRecordWords({14}), ClientCommandCheck::Ok, {14, {}}},
        {"longer records read what the code needs",
         ClientRecordWords({2, 0, 1, 77}),
         ClientCommandCheck::Ok,
         {2, {1, 0, 0, 0, 0}}},
        {"empty", {}, ClientCommandCheck::TooShort, {}},
        {"part of a code", {2, 0}, ClientCommandCheck::TooShort, {}},
        {"share without its value", ClientRecordWords({2, 0}), ClientCommandCheck::TooShort, {}},
        {"share with part of its value",
         {2, 0, 0, 0, 0, 0, 0, 0, 1},
         ClientCommandCheck::TooShort,
         {}},
        {"stretch without its bottom",
         ClientRecordWords({6, 0, 3, 1, 2, 3}),
         ClientCommandCheck::TooShort,
         {}},
        {"share state cut short",
         ClientRecordWords({11, 0, 1, 1, 1, 1}),
         ClientCommandCheck::TooShort,
         {}},
        {"unknown code", ClientRecordWords({3, 0, 1}), ClientCommandCheck::Ignored, {}},
    };
    for (const ClientCommandRow& row : rows) {
        SCOPED_TRACE(row.name);
        ClientCommand out;
        out.code = 0xFFFF;
        ASSERT_EQ(ReadClientCommand(row.record, out), row.check);
        if (row.check != ClientCommandCheck::Ok) {
            EXPECT_EQ(out.code, 0xFFFFu) << "untouched";
            continue;
        }
        EXPECT_EQ(out.code, row.expected.code);
        EXPECT_EQ(out.params, row.expected.params);
    }
}

struct ClientNoticeRow {
    const char* name;
    int code;
    size_t size;
    ClientNoticeCheck check;
};

TEST(ClientRecords, NotificationCodes) {
    const ClientNoticeRow rows[] = {
        {"reset", kClientReset, 0, ClientNoticeCheck::Ok},
        {"command record is read by its own reader", kClientCommand, 0, ClientNoticeCheck::Ok},
        {"demo packet", kClientDemoPacket, kHeaderSize, ClientNoticeCheck::Ok},
        {"co-draw packet without a header", kClientCodrawPacket, kHeaderSize - 1,
         ClientNoticeCheck::TooShort},
        {"own packet without a header", kClientKeepOwnPacket, 10, ClientNoticeCheck::TooShort},
        {"address", kClientLocalAddress, 4, ClientNoticeCheck::Ok},
        {"address cut short", kClientLocalAddress, 3, ClientNoticeCheck::TooShort},
        {"free own packets", kClientFreeOwnPackets, 0, ClientNoticeCheck::Ok},
        {"6 is not the frame's", 6, 0, ClientNoticeCheck::Ignored},
        {"14 to 18 are not the frame's", 16, 0, ClientNoticeCheck::Ignored},
        {"0", 0, 0, ClientNoticeCheck::Ignored},
        {"23", 23, 0, ClientNoticeCheck::Ignored},
        {"negative", -1, 0, ClientNoticeCheck::Ignored},
    };
    for (const ClientNoticeRow& row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<uint8_t> bytes(row.size, 1);
        EXPECT_EQ(CheckClientNotice(row.code, bytes), row.check);
    }
    EXPECT_EQ(ClientLocalAddress(ClientRecordWords({0x0300C80A})), 0x0300C80Au);
}

TEST(ClientRecords, TipNameStaysWithinItsBuffer) {
    const std::string terminated("Ann\0tail", 8);
    EXPECT_EQ(ReadTipName({reinterpret_cast<const uint8_t*>(terminated.data()), 8}), "Ann");
    const std::string open = "Bob";
    EXPECT_EQ(ReadTipName({reinterpret_cast<const uint8_t*>(open.data()), 3}), "Bob");
    EXPECT_EQ(ReadTipName({}), "");
    const std::vector<uint8_t> endless(kTipNameMaxBytes + 40, 'x');
    EXPECT_EQ(ReadTipName(endless).size(), kTipNameMaxBytes);
}

}  // namespace
