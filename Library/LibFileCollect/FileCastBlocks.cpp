#include "Library/LibFileCollect/FileCastBlocks.h"

#include <algorithm>
#include <cstring>

#include "Library/LibComm/ByteCursor.h"

using namespace filecast;

namespace {

bool ReadPathField(CByteReader& in, UTF16String& out) {
    std::span<const uint8_t> field;
    if (!in.Take(kPathUnits * 2, field)) return false;
    out.clear();
    for (size_t i = 0; i + 1 < field.size(); i += 2) {
        const unsigned short unit = static_cast<unsigned short>(field[i] | field[i + 1] << 8);
        if (unit == 0) break;
        out.push_back(unit);
    }
    return true;
}

bool WritePathField(CByteWriter& out, const UTF16String& text) {
    if (text.size() >= kPathUnits) return false;
    for (unsigned short unit : text) {
        const uint8_t raw[2] = {static_cast<uint8_t>(unit), static_cast<uint8_t>(unit >> 8)};
        out.WriteBytes(raw, 2);
    }
    return out.WriteZeros((kPathUnits - text.size()) * 2);
}

}  // namespace

bool ReadCastBlock(std::span<const uint8_t> frame, tagBLOCKHEADER& header,
                   std::span<const uint8_t>& data, BlockDrop& why) {
    CByteReader in(frame);
    tagBLOCKHEADER h;
    in.ReadU32(h.dwSessionId);
    in.ReadU32(h.dwBlockNo);
    in.ReadU32(h.dwItemNo);
    in.ReadU32(h.bLastBlock);
    in.ReadU32(h.nMode);
    in.ReadU32(h.dwItemTotal);
    in.ReadU32(h.dwItemSent);
    in.ReadU32(h.dwDataLength);
    ReadPathField(in, h.wszSaveFolder);
    if (!in.Ok()) {
        why = BlockDrop::kShortHeader;
        return false;
    }
    if (!in.Take(h.dwDataLength, data)) {
        why = BlockDrop::kDataLength;
        return false;
    }
    why = BlockDrop::kNone;
    header = std::move(h);
    return true;
}

bool WriteBlockHeader(std::span<uint8_t> out, const tagBLOCKHEADER& h) {
    CByteWriter w(out);
    for (uint32_t v : {h.dwSessionId, h.dwBlockNo, h.dwItemNo, h.bLastBlock, h.nMode, h.dwItemTotal,
                       h.dwItemSent, h.dwDataLength}) {
        w.WriteU32(v);
    }
    return WritePathField(w, h.wszSaveFolder) && w.Ok();
}

bool PeekSessionId(std::span<const uint8_t> frame, uint32_t& sessionId) {
    CByteReader in(frame);
    return in.ReadU32(sessionId);
}

bool ReadFileRecord(std::span<const uint8_t> bytes, tagCASTFILERECORD& record) {
    CByteReader in(bytes);
    tagCASTFILERECORD r;
    in.ReadU32(r.dwFileSize);
    in.ReadU32(r.dwAttributes);
    in.ReadU32(r.dwPrefixLength);
    in.ReadU32(r.bTopLevel);
    ReadPathField(in, r.wszRelativePath);
    if (!in.Ok()) return false;
    record = std::move(r);
    return true;
}

bool WriteFileRecord(std::span<uint8_t> out, const tagCASTFILERECORD& r) {
    CByteWriter w(out);
    for (uint32_t v : {r.dwFileSize, r.dwAttributes, r.dwPrefixLength, r.bTopLevel}) w.WriteU32(v);
    return WritePathField(w, r.wszRelativePath) && w.Ok();
}

bool ReadReport(std::span<const uint8_t> bytes, tagREPORTBASE& report) {
    CByteReader in(bytes);
    tagREPORTBASE r;
    in.ReadU32(r.dwSessionId);
    in.ReadInto(&r.dwMemberIp, 4);  // network order as it travels
    in.ReadU32(r.dwType);
    in.ReadU32(r.dwBlockNo);
    if (!in.Ok()) return false;
    report = r;
    return true;
}

bool WriteReport(std::span<uint8_t> out, const tagREPORTBASE& r) {
    CByteWriter w(out);
    w.WriteU32(r.dwSessionId);
    w.WriteBytes(&r.dwMemberIp, 4);
    w.WriteU32(r.dwType);
    w.WriteU32(r.dwBlockNo);
    return w.Ok();
}

bool WriteItemResult(std::span<uint8_t> out, const tagCASTITEMRESULT& r) {
    CByteWriter w(out);
    w.WriteU32(r.dwAttributes);
    w.WriteU32(r.dwFileSize);
    const size_t pathBytes = std::min(r.szPath.size(), kItemResultPathBytes - 1);
    w.WriteBytes(r.szPath.data(), pathBytes);
    w.WriteZeros(kItemResultPathBytes - pathBytes);
    w.WriteU32(r.dwResult);
    return w.Ok();
}

bool ReadItemResult(std::span<const uint8_t> bytes, tagCASTITEMRESULT& result) {
    CByteReader in(bytes);
    tagCASTITEMRESULT r;
    in.ReadU32(r.dwAttributes);
    in.ReadU32(r.dwFileSize);
    std::span<const uint8_t> path;
    in.Take(kItemResultPathBytes, path);
    in.ReadU32(r.dwResult);
    if (!in.Ok()) return false;
    const auto* text = reinterpret_cast<const char*>(path.data());
    r.szPath.assign(text, strnlen(text, path.size()));
    result = std::move(r);
    return true;
}

bool ToWirePath(const std::string& utf8, UTF16String& out) {
    UTF16String text = CConvertUTF::UTF8SToUTF16S(utf8);
    if (text.size() >= kPathUnits) return false;
    out = std::move(text);
    return true;
}
