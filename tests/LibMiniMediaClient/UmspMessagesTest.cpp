// The UMSP records: byte-exact golden messages, and every request parser's good cases and
// refusals in one table.
#include <gtest/gtest.h>

#include <array>

#include "Library/LibMiniMediaClient/UmspMessages.h"
#include "Library/LibMiniMediaClient/UmspServerProtocol.h"

namespace {

using umsp::BuildMessage;

// KEEP: version 0x00010000, code "KEEP" stored as a number (so "PEEK" on the wire), length 0.
constexpr std::array<uint8_t, 12> kKeepMessage = {
    0x00, 0x00, 0x01, 0x00,  // version
    'P',  'E',  'E',  'K',   // code KEEP
    0x00, 0x00, 0x00, 0x00,  // length
};

// OCHS for channels 10 and 11: the first bytes a channel client sends.
constexpr std::array<uint8_t, 24> kOpenTwoChannels = {
    0x00, 0x00, 0x01, 0x00,  // version
    'S',  'H',  'C',  'O',   // code OCHS
    0x0C, 0x00, 0x00, 0x00,  // length 12
    0x02, 0x00, 0x00, 0x00,  // count
    0x0A, 0x00, 0x00, 0x00,  // channel 10
    0x0B, 0x00, 0x00, 0x00,  // channel 11
};

// DFRT for request 7: result 0, size 0x100000002, attributes 0x80, time 0x5F000000.
constexpr std::array<uint8_t, 40> kDownloadReply = {
    0x00, 0x00, 0x01, 0x00, 'T', 'R', 'F', 'D', 0x1C, 0x00, 0x00, 0x00,  // header, length 28
    0x07, 0x00, 0x00, 0x00,                                              // request id
    0x00, 0x00, 0x00, 0x00,                                              // result
    0x01, 0x00, 0x00, 0x00,                                              // size high word
    0x02, 0x00, 0x00, 0x00,                                              // size low word
    0x80, 0x00, 0x00, 0x00,                                              // attributes
    0x00, 0x00, 0x00, 0x00,                                              // time high word
    0x00, 0x00, 0x00, 0x5F,                                              // time low word
};

template <size_t N>
std::vector<uint8_t> Bytes(const std::array<uint8_t, N>& a) {
    return {a.begin(), a.end()};
}

TEST(UmspMessages, GoldenMessagesMatchByteForByte) {
    EXPECT_EQ(BuildMessage(umsp::kKeep), Bytes(kKeepMessage));
    const uint32_t ids[] = {10, 11};
    EXPECT_EQ(umsp::BuildOpenChannels(ids), Bytes(kOpenTwoChannels));
    umsp::DownloadReplyFields reply;
    reply.requestId = 7;
    reply.size = 0x100000002ULL;
    reply.modificationTime = 0x5F000000;
    reply.exists = true;
    EXPECT_EQ(umsp::BuildDownloadReply(reply), Bytes(kDownloadReply));
    reply.exists = false;  // a missing file zeroes the last five fields
    reply.result = umsp::kResultNotFound;
    const auto missing = umsp::BuildDownloadReply(reply);
    ASSERT_EQ(missing.size(), 40u);
    EXPECT_EQ(std::vector<uint8_t>(missing.begin() + 20, missing.end()),
              std::vector<uint8_t>(20, 0));
    const auto header = umsp::ReadHeader(kKeepMessage);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->code, 0x4B454550u);
    EXPECT_FALSE(umsp::ReadHeader(std::span(kKeepMessage).first(11)));
}

std::vector<uint8_t> Le32(std::initializer_list<uint32_t> words) {
    std::vector<uint8_t> out;
    umsp::Writer writer(out);
    for (uint32_t w : words) writer.U32(w);
    return out;
}

std::vector<uint8_t> Cat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::vector<uint8_t> kAbUtf16 = {'a', 0, 'b', 0, 0, 0, 'z', 0};  // "ab", then bytes after

struct ParseCase {
    const char* name;
    uint32_t code;
    std::vector<uint8_t> payload;
    bool accepted;
    std::string text;  // the parsed string, when there is one
};

std::string RunParser(uint32_t code, std::span<const uint8_t> payload, bool& ok) {
    ok = false;
    switch (code) {
        case umsp::kOpenChannels: {
            const auto r = umsp::ParseOpenChannels(payload);
            ok = r.has_value();
            return ok ? std::to_string(r->count) : "";
        }
        case umsp::kNameConnection: {
            const auto r = umsp::ParseNameConnection(payload);
            ok = r.has_value();
            return ok ? r->name : "";
        }
        case umsp::kDownloadFile: {
            const auto r = umsp::ParseDownloadFile(payload);
            ok = r.has_value();
            return ok ? r->path : "";
        }
        case umsp::kUploadFile: {
            const auto r = umsp::ParseUploadFile(payload);
            ok = r.has_value();
            return ok ? r->path + "@" + std::to_string(r->offset) + "/" + std::to_string(r->size)
                      : "";
        }
        case umsp::kUploadBlock: {
            const auto r = umsp::ParseUploadBlock(payload);
            ok = r.has_value();
            return ok ? std::string(r->data.begin(), r->data.end()) : "";
        }
        default: {
            const auto r = umsp::ParsePathRequest(payload);
            ok = r.has_value();
            return ok ? r->path : "";
        }
    }
}

class RequestParsers : public ::testing::TestWithParam<ParseCase> {};

TEST_P(RequestParsers, AcceptOrRefuse) {
    const ParseCase& c = GetParam();
    bool ok = false;
    const std::string text = RunParser(c.code, c.payload, ok);
    EXPECT_EQ(ok, c.accepted);
    if (c.accepted) {
        EXPECT_EQ(text, c.text);
    }
}

const std::vector<uint8_t> kUploadFixed =
    Le32({9, 0x1, 0x2, 0x20, 0, 0, 0xFFFFFFFF, 0xFFFFFFFF});  // size 0x100000002, offset -1

INSTANTIATE_TEST_SUITE_P(
    Table, RequestParsers,
    ::testing::Values(
        ParseCase{"OpenTen", umsp::kOpenChannels, Le32({10, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), true,
                  "10"},
        ParseCase{"OpenEleven", umsp::kOpenChannels, Le32({11, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}),
                  false, ""},
        ParseCase{"OpenCountBeyondPayload", umsp::kOpenChannels, Le32({3, 1, 2}), false, ""},
        ParseCase{"OpenHugeCount", umsp::kOpenChannels, Le32({0xFFFFFFFF}), false, ""},
        ParseCase{"OpenEmpty", umsp::kOpenChannels, {}, false, ""},
        ParseCase{"NameEndsAtZero", umsp::kNameConnection, Cat(Le32({1}), kAbUtf16), true, "ab"},
        ParseCase{"NameEndsAtMessageEnd", umsp::kNameConnection,
                  Cat(Le32({1}), {'x', 0, 'y', 0, 'q'}), true, "xy"},
        ParseCase{"NameWithoutText", umsp::kNameConnection, Le32({1}), true, ""},
        ParseCase{"NameTooShort", umsp::kNameConnection, {1, 0, 0}, false, ""},
        ParseCase{"DownloadPath", umsp::kDownloadFile, Cat(Le32({1, 0, 0}), kAbUtf16), true, "ab"},
        ParseCase{"DownloadShortFixedPart", umsp::kDownloadFile, Le32({1, 0}), false, ""},
        ParseCase{"UploadResume", umsp::kUploadFile, Cat(kUploadFixed, kAbUtf16), true,
                  "ab@-1/4294967298"},
        ParseCase{"UploadShortFixedPart", umsp::kUploadFile, Le32({9, 1, 2, 3, 4, 5, 6}), false,
                  ""},
        ParseCase{"BlockData", umsp::kUploadBlock, Cat(Le32({1, 1}), {'d', 'a', 't', 'a'}), true,
                  "data"},
        ParseCase{"BlockShort", umsp::kUploadBlock, Le32({1}), false, ""},
        ParseCase{"PathRequest", umsp::kCreateDir, Cat(Le32({4}), kAbUtf16), true, "ab"},
        ParseCase{"PathRequestEmpty", umsp::kDeleteFile, {}, false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UmspRoles, FirstRequestPicksTheRoleAndEachRoleRefusesTheOthers) {
    using umsp::Role;
    using umsp::RoleDecision;
    EXPECT_EQ(umsp::DecideRole(Role::kNone, umsp::kOpenChannels), RoleDecision::kBecomeChannel);
    EXPECT_EQ(umsp::DecideRole(Role::kNone, umsp::kBrowse), RoleDecision::kBecomeBrowser);
    EXPECT_EQ(umsp::DecideRole(Role::kNone, umsp::kKeep), RoleDecision::kAccept);
    EXPECT_EQ(umsp::DecideRole(Role::kNone, umsp::kZero), RoleDecision::kRefuse);
    EXPECT_EQ(umsp::DecideRole(Role::kNone, umsp::kDownloadFile), RoleDecision::kRefuse);
    EXPECT_EQ(umsp::DecideRole(Role::kChannel, umsp::kZero), RoleDecision::kAccept);
    EXPECT_EQ(umsp::DecideRole(Role::kChannel, umsp::kBrowse), RoleDecision::kRefuse);
    EXPECT_EQ(umsp::DecideRole(Role::kBrowser, umsp::kKeep), RoleDecision::kRefuse);
    EXPECT_EQ(umsp::DecideRole(Role::kBrowser, umsp::kZero), RoleDecision::kRefuse);
    for (uint32_t code : {umsp::FourCC("ENFI"), umsp::FourCC("CUST"), umsp::FourCC("PRCC")}) {
        EXPECT_EQ(umsp::DecideRole(Role::kBrowser, code), RoleDecision::kRefuse);
    }
}

TEST(UmspFraming, WaitsForWholeMessagesAndRefusesOneThatCanNeverFit) {
    CRingTCPStreamBuffer ring(64);
    const auto keep = BuildMessage(umsp::kKeep, std::vector<uint8_t>{1, 2, 3});
    _UMS_PACKET header;
    std::span<const uint8_t> message;
    // Half a message: wait.
    std::copy_n(keep.data(), 10, ring.GetWritePointer(10));
    ring.Commit(10);
    EXPECT_EQ(umsp::PeekMessage(ring, 64, header, message), umsp::FrameStatus::kNeedMore);
    std::copy_n(keep.data() + 10, keep.size() - 10, ring.GetWritePointer(int(keep.size() - 10)));
    ring.Commit(int(keep.size() - 10));
    ASSERT_EQ(umsp::PeekMessage(ring, 64, header, message), umsp::FrameStatus::kMessage);
    EXPECT_EQ(message.size(), 15u);
    ring.Consume(int(message.size()));
    // A length beyond what the buffer holds is refused at the header.
    const auto big = BuildMessage(umsp::kBrowse, std::vector<uint8_t>(53));
    std::copy_n(big.data(), 12, ring.GetWritePointer(12));
    ring.Commit(12);
    EXPECT_EQ(umsp::PeekMessage(ring, 64, header, message), umsp::FrameStatus::kTooLarge);
}

}  // namespace
