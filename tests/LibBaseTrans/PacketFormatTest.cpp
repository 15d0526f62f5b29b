// The command-channel packet format: golden datagrams are written byte for byte and read back,
// and every way a datagram can be short or inconsistent is refused by its reader.
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Library/LibBaseTrans/BlockPackets.h"
#include "Library/LibBaseTrans/CommandPackets.h"
#include "tests/LibBaseTrans/GoldenPackets.h"

namespace {

_GUID CountingGuid() {
    _GUID id;
    for (uint8_t i = 0; i < 16; ++i) id.bytes[i] = i;
    return id;
}

template <size_t N>
std::vector<uint8_t> Bytes(const uint8_t (&array)[N]) {
    return std::vector<uint8_t>(array, array + N);
}

std::vector<uint8_t> Write(const std::function<bool(CByteWriter&)>& write) {
    std::vector<uint8_t> out(1440);
    CByteWriter writer(out);
    EXPECT_TRUE(write(writer));
    out.resize(writer.Written());
    return out;
}

TEST(PacketFormat, GoldenDatagramsAreWrittenByteForByte) {
    const _GUID id = CountingGuid();
    const std::vector<uint8_t> hi{'h', 'i'};
    EXPECT_EQ(Write([&](CByteWriter& out) {
                  return WriteCommandDatagram(out, id, 20000, inet_addr("10.0.0.1"), hi);
              }),
              Bytes(golden::kCommand));
    EXPECT_EQ(Write([&](CByteWriter& out) {
                  return WriteCommandAckDatagram(out, id, inet_addr("10.0.0.11"));
              }),
              Bytes(golden::kCommandAck));

    const uint8_t piece = 0xAB;
    tagPACKET_BLOCK block;
    block.kind = block_kind::kData;
    block.source = inet_addr("10.0.0.1");
    block.destination = inet_addr("10.0.0.2");
    block.tag = 7;
    block.totalLength = 2049;
    block.pieceIndex = 2;
    block.piece = std::span<const uint8_t>(&piece, 1);
    EXPECT_EQ(Write([&](CByteWriter& out) { return WriteBlockDatagram(out, id, block); }),
              Bytes(golden::kBlockData));

    BlockReturn answer;
    answer.passNumber = 1;
    answer.receiverAddress = inet_addr("10.0.0.2");
    answer.bytesReceived = 1024;
    answer.count = 2;
    answer.missing = {1, 2};
    EXPECT_EQ(Write([&](CByteWriter& out) { return WriteBlockReturnDatagram(out, id, answer); }),
              Bytes(golden::kBlockReturn));
    EXPECT_EQ(Write([&](CByteWriter& out) {
                  return WriteBlockCloseDatagram(out, id, inet_addr("10.0.0.2"));
              }),
              Bytes(golden::kBlockClose));
}

TEST(PacketFormat, GoldenDatagramsReadBack) {
    tagPACKET_HEADER header;
    std::span<const uint8_t> payload;
    ASSERT_EQ(ReadPacketHeader(golden::kCommand, header, payload), HeaderCheck::Ok);
    EXPECT_EQ(header.type, packet_type::COMD);
    EXPECT_EQ(header.guid, CountingGuid());
    tagPACKET_COMMAND command;
    ASSERT_TRUE(ReadCommandDatagram(golden::kCommand, command));
    EXPECT_EQ(command.timeoutMs, 20000u);
    EXPECT_EQ(command.senderAddress, inet_addr("10.0.0.1"));
    EXPECT_EQ(std::string(command.command.begin(), command.command.end()), "hi");

    ASSERT_EQ(ReadPacketHeader(golden::kBlockReturn, header, payload), HeaderCheck::Ok);
    BlockReturn answer;
    ASSERT_TRUE(ReadBlockReturnPayload(payload, answer));
    EXPECT_EQ(answer.count, 2);
    EXPECT_EQ(answer.missing, (std::vector<uint32_t>{1, 2}));

    ASSERT_EQ(ReadPacketHeader(golden::kBlockData, header, payload), HeaderCheck::Ok);
    tagPACKET_BLOCK block;
    ASSERT_TRUE(ReadBlockPayload(payload, block));
    EXPECT_EQ(block.totalLength, 2049u);
    EXPECT_EQ(block.pieceIndex, 2u);
    ASSERT_EQ(block.piece.size(), 1u);
    EXPECT_EQ(block.piece[0], 0xAB);
}

// One row per way a datagram can go wrong; each must be refused by the named step.
struct DropCase {
    const char* name;
    std::vector<uint8_t> datagram;
    HeaderCheck header;    // what the envelope check says
    bool payloadAccepted;  // what the type's reader says, when the envelope is Ok
};

void PutU32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

std::vector<uint8_t> Edited(std::vector<uint8_t> bytes, size_t offset, uint32_t value) {
    PutU32(bytes, offset, value);
    return bytes;
}

std::vector<uint8_t> Shortened(std::vector<uint8_t> bytes, size_t by) {
    bytes.resize(bytes.size() - by);
    return bytes;
}

bool PayloadAccepted(uint32_t type, std::span<const uint8_t> payload,
                     std::span<const uint8_t> datagram) {
    tagPACKET_COMMAND command;
    tagPACKET_BLOCK block;
    BlockReturn answer;
    uint32_t address = 0;
    switch (type) {
        case packet_type::COMD:
            return ReadCommandDatagram(datagram, command);
        case packet_type::CMRT:
            return ReadCommandAckPayload(payload, address);
        case packet_type::BLCK:
            return ReadBlockPayload(payload, block);
        case packet_type::BKRT:
            return ReadBlockReturnPayload(payload, answer);
        case packet_type::BKCS:
            return ReadBlockClosePayload(payload, address);
        default:
            return false;
    }
}

TEST(PacketFormat, ShortAndInconsistentDatagramsAreRefused) {
    const auto command = Bytes(golden::kCommand);
    const auto ack = Bytes(golden::kCommandAck);
    const auto block = Bytes(golden::kBlockData);
    const auto answer = Bytes(golden::kBlockReturn);
    const std::vector<DropCase> cases = {
        {"command as sent", command, HeaderCheck::Ok, true},
        {"27 bytes", std::vector<uint8_t>(command.begin(), command.begin() + 27),
         HeaderCheck::Short, false},
        {"other version", Edited(command, 4, 0x00020000), HeaderCheck::BadVersion, false},
        {"payload length past the end", Edited(command, 8, 16), HeaderCheck::BadLength, false},
        {"payload length 0xFFFFFFFF", Edited(command, 8, 0xFFFFFFFF), HeaderCheck::BadLength,
         false},
        {"command one byte short", Shortened(Edited(command, 8, 14), 1), HeaderCheck::Ok, false},
        {"command length past payload", Edited(command, 36, 3), HeaderCheck::Ok, false},
        {"command length huge", Edited(command, 36, 0xFFFFFFF0), HeaderCheck::Ok, false},
        {"ack with 3 payload bytes", Shortened(Edited(ack, 8, 3), 1), HeaderCheck::Ok, false},
        {"block piece past payload", Edited(block, 56, 2), HeaderCheck::Ok, false},
        {"block piece length huge", Edited(block, 56, 0xFFFFFFFF), HeaderCheck::Ok, false},
        {"block without spare byte", Shortened(Edited(block, 8, 33), 1), HeaderCheck::Ok, false},
        {"answer listing more than it holds", Edited(answer, 40, 3), HeaderCheck::Ok, false},
        {"answer count negative huge", Edited(answer, 40, 0x80000000), HeaderCheck::Ok, true},
        {"answer count huge", Edited(answer, 40, 0x7FFFFFFF), HeaderCheck::Ok, false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        tagPACKET_HEADER header;
        std::span<const uint8_t> payload;
        ASSERT_EQ(ReadPacketHeader(row.datagram, header, payload), row.header);
        if (row.header == HeaderCheck::Ok) {
            EXPECT_EQ(PayloadAccepted(header.type, payload, row.datagram), row.payloadAccepted);
        }
    }
}

// A command is taken when the datagram holds 41 + n bytes, whatever payload length the peer
// declared around it (within the datagram): the spare byte may be left out of that length.
TEST(PacketFormat, CommandAcceptedWhenTheDatagramHoldsItAndTheSpareByte) {
    struct Row {
        const char* name;
        uint32_t declaredPayload;
        size_t datagramLength;  // the golden command "hi" is 43 bytes
        bool accepted;
    } rows[] = {
        {"as sent", 15, 43, true},
        {"spare byte left out of the payload length", 14, 43, true},
        {"declared payload shorter still", 13, 43, true},
        {"trailing bytes after the spare byte", 15, 50, true},
        {"spare byte missing from the datagram", 14, 42, false},
        {"command cut short", 13, 41, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<uint8_t> datagram = Bytes(golden::kCommand);
        datagram.resize(row.datagramLength, 0xEE);
        PutU32(datagram, 8, row.declaredPayload);
        tagPACKET_HEADER header;
        std::span<const uint8_t> payload;
        ASSERT_EQ(ReadPacketHeader(datagram, header, payload), HeaderCheck::Ok);
        tagPACKET_COMMAND command;
        ASSERT_EQ(ReadCommandDatagram(datagram, command), row.accepted);
        if (row.accepted) {
            EXPECT_EQ(std::string(command.command.begin(), command.command.end()), "hi");
        }
    }
}

TEST(PacketFormat, CommandsLongerThanOneDatagramAreRefused) {
    std::vector<uint8_t> out(1440);
    CByteWriter fits(out);
    EXPECT_TRUE(WriteCommandDatagram(fits, CountingGuid(), 20000, 0, std::vector<uint8_t>(1399)));
    EXPECT_EQ(fits.Written(), 1440u);
    CByteWriter tooLong(out);
    EXPECT_FALSE(
        WriteCommandDatagram(tooLong, CountingGuid(), 20000, 0, std::vector<uint8_t>(1400)));
}

TEST(PacketFormat, IdentifiersKeepTheirWireLayoutAndRandomOnesAreVersion4) {
    EXPECT_EQ(GuidToString(standing_guid::kTeacherFinder),
              "{F96A6D19-5B29-46B9-AB95-8A143ECDDC26}");
    EXPECT_EQ(GuidToString(standing_guid::kWhiteboard), "{E197454A-1C0A-4878-92B8-19802A8E97D3}");
    const _GUID a = NewRandomGuid();
    const _GUID b = NewRandomGuid();
    EXPECT_NE(a, b);
    EXPECT_EQ(GuidToString(a)[15], '4');  // the version digit of the text form
    EXPECT_EQ(a.bytes[8] & 0xC0, 0x80);   // RFC 4122 variant
}

}  // namespace
