#pragma once
// The head every function command of the class session starts with: its length (which counts
// the head) and the 64-bit function word; the function's own record follows.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "Library/LibComm/ByteCursor.h"

struct FunctionCommand {
    static constexpr size_t kHeadSize = 12;  // u32 length, u64 word
    static constexpr uint64_t kStopEverythingWord = 0;

    uint64_t word = 0;
    std::span<const uint8_t> record;  // after the head, within the stated length

    // Null when the head is cut short or states a length outside the command.
    static std::optional<FunctionCommand> Read(std::span<const uint8_t> command) {
        CByteReader in(command);
        uint32_t length = 0, low = 0, high = 0;
        if (!in.ReadU32(length) || !in.ReadU32(low) || !in.ReadU32(high)) return std::nullopt;
        if (length > command.size() || length < kHeadSize) return std::nullopt;
        return FunctionCommand{static_cast<uint64_t>(high) << 32 | low,
                               command.subspan(kHeadSize, length - kHeadSize)};
    }
};
