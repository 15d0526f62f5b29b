#include "Library/LibScreenVideo/H264Syntax.h"

namespace {

bool ProfileHasChromaFields(int profile) {
    switch (profile) {
        case 44:
        case 83:
        case 86:
        case 100:
        case 110:
        case 118:
        case 122:
        case 128:
        case 244:
            return true;
        default:
            return false;
    }
}

}  // namespace

void NALUnit::Set(std::span<const uint8_t> bytes) {
    m_pStart = bytes.empty() ? nullptr : bytes.data();
    // A NAL unit never comes near 2 GiB; longer views are cut so the counter cannot overflow.
    m_cBytes = bytes.size() > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int32_t>(bytes.size());
    ResetBitstream();
}

std::span<const uint8_t> NALUnit::Bytes() const {
    if (Empty()) return {};
    return {m_pStart, static_cast<size_t>(m_cBytes)};
}

void NALUnit::ResetBitstream() {
    m_idx = 0;
    m_nBits = 0;
    m_cZeros = 0;
}

uint8_t NALUnit::GetBYTE() {
    if (m_idx >= m_cBytes) return 0;
    const uint8_t b = m_pStart[m_idx++];
    if (b != 0) {
        m_cZeros = 0;
        return b;
    }
    ++m_cZeros;
    // Only the second zero of a run looks for the emulation-prevention byte.
    if (m_cZeros == 2 && m_idx < m_cBytes && m_pStart[m_idx] == 0x03) {
        ++m_idx;
        m_cZeros = 0;
    }
    return 0;
}

unsigned NALUnit::GetBit() {
    if (m_nBits == 0) {
        m_byte = GetBYTE();
        m_nBits = 8;
    }
    --m_nBits;
    return (m_byte >> m_nBits) & 1u;
}

uint32_t NALUnit::GetBits(int count) {
    uint32_t value = 0;
    for (int i = 0; i < count && i < 32; ++i) value = (value << 1) | GetBit();
    return value;
}

uint32_t NALUnit::GetUE() {
    if (GetBit() == 1) return 0;
    int zeros = 1;
    while (DataRemains()) {
        if (GetBit() == 0) {
            // A code of more than 31 leading zeros is no value this reader can hold.
            if (++zeros > 31) return 0;
            continue;
        }
        const uint32_t number = GetBits(zeros);
        return number + ((uint32_t{1} << zeros) - 1);
    }
    return 0;
}

int32_t NALUnit::GetSE() {
    const uint32_t k = GetUE();
    if (k & 1) return static_cast<int32_t>((k + 1) / 2);
    return -static_cast<int32_t>(k / 2);
}

void NALUnit::Skip(int bits) {
    if (bits <= 0) return;
    if (bits < m_nBits) {
        m_nBits -= bits;
        return;
    }
    const int rest = bits - m_nBits;
    for (int i = 0; i < rest / 8; ++i) GetBYTE();
    if (rest % 8 != 0) {
        m_byte = GetBYTE();
        m_nBits = 8 - rest % 8;
    } else {
        m_nBits = 0;
    }
}

void ScalingList(int size, NALUnit* nalu) {
    int last = 8;
    int next = 8;
    for (int j = 0; j < size; ++j) {
        // Wide arithmetic: a hostile delta far outside -128..127 must not overflow.
        if (next != 0) next = static_cast<int>(((last + int64_t{nalu->GetSE()}) % 256 + 256) % 256);
        if (next != 0) last = next;
    }
}

bool SeqParamSet::Parse(NALUnit* nalu) {
    if (nalu->Empty() || nalu->Type() != 7) return false;
    nalu->ResetBitstream();
    nalu->Skip(8);
    m_Profile = static_cast<int32_t>(nalu->GetBits(8));
    m_Compatibility = static_cast<uint8_t>(nalu->GetBits(8));
    m_Level = static_cast<int32_t>(nalu->GetBits(8));
    nalu->GetUE();  // seq_parameter_set_id
    if (ProfileHasChromaFields(m_Profile)) {
        const uint32_t chroma = nalu->GetUE();
        if (chroma == 3) nalu->Skip(1);
        nalu->GetUE();
        nalu->GetUE();
        nalu->Skip(1);
        if (nalu->GetBit()) {
            const int lists = chroma == 3 ? 12 : 8;
            for (int i = 0; i < lists; ++i) {
                if (nalu->GetBit()) ScalingList(i < 6 ? 16 : 64, nalu);
            }
        }
    }
    const uint32_t frameBits = nalu->GetUE();
    if (frameBits > kMaxLog2Minus4) return false;
    m_FrameBits = static_cast<int32_t>(frameBits) + 4;
    const uint32_t pocType = nalu->GetUE();
    m_pocType = pocType > 2 ? -1 : static_cast<int32_t>(pocType);
    if (pocType == 0) {
        const uint32_t lsbBits = nalu->GetUE();
        if (lsbBits > kMaxLog2Minus4) return false;
        m_pocLSBBits = static_cast<int32_t>(lsbBits) + 4;
    } else if (pocType == 1) {
        nalu->Skip(1);
        nalu->GetSE();
        nalu->GetSE();
        const uint32_t cycle = nalu->GetUE();
        if (cycle > kMaxPocCycle) return false;
        for (uint32_t i = 0; i < cycle; ++i) nalu->GetSE();
    } else if (pocType != 2) {
        return false;
    }
    nalu->GetUE();  // max_num_ref_frames
    nalu->Skip(1);
    m_cx = (int64_t{nalu->GetUE()} + 1) * 16;
    m_cy = (int64_t{nalu->GetUE()} + 1) * 16;
    if (m_cx > kMaxDimension || m_cy > kMaxDimension) return false;
    m_bFrameOnly = nalu->GetBit() != 0;
    if (!m_bFrameOnly) nalu->Skip(1);
    nalu->Skip(1);
    if (!m_bFrameOnly) m_cy *= 2;
    m_nalu = *nalu;
    m_nalu.ResetBitstream();
    return true;
}

bool SliceHeader::Parse(NALUnit* nalu, SeqParamSet* sps, bool deltaPresent) {
    const int type = nalu->Type();
    if (type != 1 && type != 2 && type != 5) return false;
    nalu->ResetBitstream();
    nalu->Skip(8);
    nalu->GetUE();  // first_mb_in_slice
    nalu->GetUE();  // slice_type
    nalu->GetUE();  // pic_parameter_set_id
    m_framenum = static_cast<int32_t>(nalu->GetBits(sps->m_FrameBits));
    m_bField = false;
    m_bBottom = false;
    if (!sps->m_bFrameOnly) {
        m_bField = nalu->GetBit() != 0;
        if (m_bField) m_bBottom = nalu->GetBit() != 0;
    }
    if (type == 5) nalu->GetUE();  // idr_pic_id
    m_poc_lsb = 0;
    m_nDeltaPOCBottom = 0;
    if (sps->m_pocType == 0) {
        m_poc_lsb = static_cast<int32_t>(nalu->GetBits(sps->m_pocLSBBits));
        if (deltaPresent && !m_bField) m_nDeltaPOCBottom = nalu->GetSE();
    }
    return true;
}

avcCHeader::avcCHeader(const unsigned char* bytes, int count) {
    if (bytes == nullptr || count < 8) return;
    const size_t size = static_cast<size_t>(count);
    m_lengthSize = (bytes[4] & 3) + 1;
    const int spsCount = bytes[5] & 0x1F;
    size_t pos = 6;
    for (int i = 0; i < spsCount; ++i) {
        if (size - pos < 2) return;
        const size_t len = size_t{bytes[pos]} << 8 | bytes[pos + 1];
        pos += 2;
        if (len > size - pos) return;
        if (i == 0) m_sps.Set({bytes + pos, len});
        pos += len;
    }
    if (size - pos < 4 || bytes[pos] == 0) return;
    const size_t len = size_t{bytes[pos + 1]} << 8 | bytes[pos + 2];
    pos += 3;
    if (len > size - pos) return;
    m_pps.Set({bytes + pos, len});
}

void POCState::SetHeader(avcCHeader* avc) {
    m_avc = avc;
    m_sps.Parse(avc->sps());
    NALUnit* pps = avc->pps();
    pps->ResetBitstream();
    pps->Skip(8);
    pps->GetUE();  // pic_parameter_set_id
    pps->GetUE();  // seq_parameter_set_id
    pps->Skip(1);  // entropy_coding_mode_flag
    m_deltaPresent = pps->GetBit() != 0;
}

bool POCState::GetPOC(NALUnit* nal, int* pPOC) {
    SliceHeader slice;
    if (!slice.Parse(nal, &m_sps, m_deltaPresent)) return false;
    m_frameNum = slice.m_framenum;
    int32_t prevLSB = m_prevLSB;
    int32_t prevMSB = m_prevMSB;
    if (nal->Type() == 5) {
        prevLSB = 0;
        prevMSB = 0;
    }
    const int32_t maxLSB = int32_t{1} << m_sps.m_pocLSBBits;
    const int32_t lsb = slice.m_poc_lsb;
    // Wide arithmetic: a very long stream wraps the count instead of overflowing.
    int64_t msb = prevMSB;
    if (lsb < prevLSB && prevLSB - lsb >= maxLSB / 2) {
        msb += maxLSB;
    } else if (lsb > prevLSB && lsb - prevLSB > maxLSB / 2) {
        msb -= maxLSB;
    }
    if (nal->RefIdc() != 0) {
        m_prevLSB = lsb;
        m_prevMSB = static_cast<int32_t>(msb);
    }
    *pPOC = static_cast<int32_t>(msb + lsb);
    m_lastlsb = lsb;
    return true;
}
