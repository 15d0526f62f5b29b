// What the student-role client hands its frame: the notification codes, the teacher's command
// records (code 2) and the tip name of a client notice. Every reader checks the record's length
// before it reads a word, so a short or unknown record is dropped, never read past its end.
// Pure functions over bytes; any thread.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace wb {

// Notification codes from the client to the student frame.
enum ClientCode : int {
    kClientReset = 1,
    kClientCommand = 2,
    kClientDemoPacket = 3,
    kClientCodrawPacket = 4,
    kClientFlushBoth = 5,
    kClientResetOwnNumbers = 7,
    kClientShowDemo = 8,
    kClientShowCodraw = 9,
    kClientResetDemo = 10,
    kClientClearDemo = 11,
    kClientResetCodraw = 12,
    kClientClearCodraw = 13,
    kClientKeepOwnPacket = 19,
    kClientResetFinishNo = 20,
    kClientLocalAddress = 21,
    kClientFreeOwnPackets = 22,
};
inline constexpr int kFirstClientCode = 1;
inline constexpr int kLastClientCode = 22;

enum class ClientNoticeCheck {
    Ok,
    Ignored,   // a code the frame does nothing with (6, 14-18, outside 1-22)
    TooShort,  // the address word of code 21 or a packet's header is missing
};

// Whether the frame acts on `code` with these bytes. Packets (3, 4, 19) need a header's worth
// of bytes; the canvas checks the rest.
ClientNoticeCheck CheckClientNotice(int code, std::span<const uint8_t> bytes);
// Code 21's address word; call after CheckClientNotice answered Ok.
uint32_t ClientLocalAddress(std::span<const uint8_t> bytes);

// Teacher command codes the student frame applies.
enum ClientCommandCode : uint32_t {
    kClientCmdShare = 2,
    kClientCmdLock = 5,
    kClientCmdStretch = 6,
    kClientCmdShareState = 11,
    kClientCmdShowName = 12,
    kClientCmdShowIcon = 13,
    kClientCmdUndo = 14,
};

// A command record as 32-bit words: word 0 the code, word 1 unread, parameters from word 2.
struct ClientCommand {
    uint32_t code = 0;
    std::array<int32_t, 5> params{};  // words 2 to 6; those the code does not carry stay 0
};

enum class ClientCommandCheck { Ok, Ignored, TooShort };

// Reads the words the code needs: 2, 5, 12, 13 one parameter, 6 and 11 five, 14 none.
ClientCommandCheck ReadClientCommand(std::span<const uint8_t> record, ClientCommand& out);

// The UTF-8 name a tip notice carries: the bytes up to the first zero within the buffer, the
// whole buffer when the sender did not terminate it, cut at kTipNameMaxBytes.
inline constexpr size_t kTipNameMaxBytes = 256;  // a display name is far shorter
std::string ReadTipName(std::span<const uint8_t> bytes);

}  // namespace wb
