#include "Library/LibWhiteboard/WhiteboardPageFile.h"

#include <cstring>

#include "Library/LibComm/ByteCursor.h"

namespace wb {
namespace {

constexpr char kTitle[] = "Whiteboard";
constexpr size_t kTitleBytes = 64;
constexpr size_t kBackgroundLengthOffset = 36;

}  // namespace

const char* PageFileCheckName(PageFileCheck check) {
    switch (check) {
        case PageFileCheck::Ok:
            return "ok";
        case PageFileCheck::TooShort:
            return "too short";
        case PageFileCheck::TooLarge:
            return "too large";
        case PageFileCheck::BadMagic:
            return "bad magic";
        case PageFileCheck::BadVersion:
            return "bad version";
        case PageFileCheck::BadLength:
            return "bad length";
    }
    return "?";
}

std::vector<uint8_t> MakePageFile(std::span<const uint8_t> backgroundPng,
                                  std::span<const uint8_t> foregroundPng) {
    const auto l1 = static_cast<uint32_t>(backgroundPng.size());
    const auto l2 = static_cast<uint32_t>(foregroundPng.size());
    std::vector<uint8_t> out(kPageFileHeadSize + backgroundPng.size() + foregroundPng.size());
    CByteWriter w(out);
    w.WriteU32(kPageFileMagic);
    w.WriteU32(kPageFileVersion);
    w.WriteU32(0);
    w.WriteU32(1);
    w.WriteZeros(16);
    w.WriteU32(static_cast<uint32_t>(kPageFileLengthBase) + l1 + l2);
    w.WriteU32(l1);
    w.WriteU32(l2);
    w.WriteBytes(kTitle, std::strlen(kTitle));
    w.WriteZeros(kTitleBytes - std::strlen(kTitle));
    w.WriteBytes(backgroundPng.data(), backgroundPng.size());
    w.WriteBytes(foregroundPng.data(), foregroundPng.size());
    return out;
}

PageFileCheck ReadPageFile(std::span<const uint8_t> file, PageFilePictures& out) {
    if (file.size() < kPageFileHeadSize) return PageFileCheck::TooShort;
    if (file.size() > kMaxPageFileBytes) return PageFileCheck::TooLarge;
    CByteReader head(file);
    uint32_t magic = 0, version = 0;
    head.ReadU32(magic);
    head.ReadU32(version);
    if (magic != kPageFileMagic) return PageFileCheck::BadMagic;
    if (version != kPageFileVersion) return PageFileCheck::BadVersion;
    CByteReader lengths(file.subspan(kBackgroundLengthOffset));
    uint32_t l1 = 0, l2 = 0;
    lengths.ReadU32(l1);
    lengths.ReadU32(l2);
    const size_t room = file.size() - kPageFileHeadSize;
    if (l1 > room || l2 > room - l1) return PageFileCheck::BadLength;
    out.background = file.subspan(kPageFileHeadSize, l1);
    out.foreground = file.subspan(kPageFileHeadSize + l1, l2);
    return PageFileCheck::Ok;
}

}  // namespace wb
