#include "tools/student-sim/AppPolicy.h"

#include <algorithm>

#include "Library/LibComm/ByteCursor.h"
#include "Library/LibComm/ConvertUTF.h"

namespace {
constexpr uint32_t kMagic = 0x41505046;  // the bytes "FPPA"
constexpr size_t kHeaderSize = 412;
constexpr size_t kNameOffset = 8;
constexpr size_t kNameBytes = 200;  // 100 UTF-16 units, terminator included
constexpr size_t kBlockSizeOffset = 408;
constexpr size_t kBlockHead = 8;  // block size, rule count
constexpr size_t kRuleSize = 12;  // mask, checksum, path offset
constexpr uint32_t kWhiteClosing = 2;
constexpr uint32_t kBlackClosing = 3;

uint32_t U32At(std::span<const uint8_t> bytes, size_t at) {
    uint32_t value = 0;
    CByteReader reader(bytes);
    if (reader.Skip(at)) reader.ReadU32(value);
    return value;
}
}  // namespace

std::optional<SimAppPolicy> ReadAppPolicyFile(std::span<const uint8_t> file) {
    if (file.size() < kHeaderSize || U32At(file, 0) != kMagic) return std::nullopt;
    const uint32_t blockSize = U32At(file, kBlockSizeOffset);
    if (blockSize < kBlockHead || blockSize > file.size() - kHeaderSize) return std::nullopt;
    const auto block = file.subspan(kHeaderSize, blockSize);
    const uint32_t count = U32At(block, 4);
    if (U32At(block, 0) != blockSize || count > (blockSize - kBlockHead) / kRuleSize)
        return std::nullopt;

    SimAppPolicy policy;
    policy.name = CConvertUTF::UTF16LEBytesToUTF8S(file.subspan(kNameOffset, kNameBytes));
    const size_t pathsStart = kBlockHead + kRuleSize * size_t{count};
    for (uint32_t i = 0; i < count; ++i) {
        const size_t rule = kBlockHead + kRuleSize * size_t{i};
        const uint32_t mask = U32At(block, rule);
        const uint32_t pathOffset = U32At(block, rule + 8);
        if (pathOffset == 0) {  // the closing rule names no application
            const uint32_t kind = mask & 0xFF;
            if (kind == kWhiteClosing) policy.type = SimAppPolicy::kWhiteList;
            if (kind == kBlackClosing) policy.type = SimAppPolicy::kBlackList;
            continue;
        }
        if (pathOffset < pathsStart || pathOffset >= blockSize) return std::nullopt;
        const auto rest = block.subspan(pathOffset);
        const auto end = std::find(rest.begin(), rest.end(), uint8_t{0});
        if (end == rest.end()) return std::nullopt;  // a path must end inside the block
        policy.rules.emplace_back(rest.begin(), end);
    }
    return policy;
}
