// A small H.264 syntax reader: a bit reader over one NAL unit that removes emulation-prevention
// bytes (NALUnit), the sequence parameter set (SeqParamSet), the first fields of a slice
// header (SliceHeader), the avcC decoder configuration record (avcCHeader) and the picture
// order count of type 0 (POCState). Views only: the bytes stay with the caller and must
// outlive the views. Every read is bounded by the view; past the end a read gives zeros.
// No threads of its own; one object is used by one thread at a time.
#pragma once

#include <cstdint>
#include <span>

class NALUnit {
public:
    NALUnit() = default;
    explicit NALUnit(std::span<const uint8_t> bytes) { Set(bytes); }
    virtual ~NALUnit() = default;

    void Set(std::span<const uint8_t> bytes);
    bool Empty() const { return m_pStart == nullptr || m_cBytes <= 0; }
    int Type() const { return Empty() ? -1 : (m_pStart[0] & 0x1F); }
    int RefIdc() const { return Empty() ? 0 : (m_pStart[0] & 0x60); }
    std::span<const uint8_t> Bytes() const;

    void ResetBitstream();
    uint8_t GetBYTE();
    unsigned GetBit();
    uint32_t GetUE();
    int32_t GetSE();
    uint32_t GetBits(int count);  // count 0..32, first bit highest
    void Skip(int bits);

private:
    bool DataRemains() const { return m_idx < m_cBytes || m_nBits > 0; }

    const uint8_t* m_pStart = nullptr;
    int32_t m_cBytes = 0;
    int32_t m_idx = 0;
    int32_t m_nBits = 0;
    uint8_t m_byte = 0;
    int32_t m_cZeros = 0;
};

// Consumes one scaling list of 16 or 64 entries; the values are not kept.
void ScalingList(int size, NALUnit* nalu);

class SeqParamSet {
public:
    // Caps beyond which an SPS is refused: the standard's ranges for the bit counts, and the
    // picture size this reader serves.
    static constexpr uint32_t kMaxLog2Minus4 = 12;
    static constexpr uint32_t kMaxPocCycle = 255;
    static constexpr int64_t kMaxDimension = 2000;

    bool Parse(NALUnit* nalu);

    NALUnit m_nalu;
    int32_t m_FrameBits = 0;
    int64_t m_cx = 0;
    int64_t m_cy = 0;
    bool m_bFrameOnly = false;
    int32_t m_Profile = 0;
    int32_t m_Level = 0;
    uint8_t m_Compatibility = 0;
    int32_t m_pocType = 0;
    int32_t m_pocLSBBits = 0;
};

class SliceHeader {
public:
    bool Parse(NALUnit* nalu, SeqParamSet* sps, bool deltaPresent);

    int32_t m_framenum = 0;
    bool m_bField = false;
    bool m_bBottom = false;
    int32_t m_nDeltaPOCBottom = 0;
    int32_t m_poc_lsb = 0;
};

class avcCHeader {
public:
    avcCHeader(const unsigned char* bytes, int count);

    int lengthSize() const { return m_lengthSize; }
    NALUnit* sps() { return &m_sps; }
    NALUnit* pps() { return &m_pps; }

private:
    int m_lengthSize = 0;
    NALUnit m_sps;
    NALUnit m_pps;
};

class POCState {
public:
    POCState() = default;

    void SetHeader(avcCHeader* avc);
    bool GetPOC(NALUnit* nal, int* pPOC);

    int32_t m_prevLSB = 0;
    int32_t m_prevMSB = 0;
    avcCHeader* m_avc = nullptr;  // not owned; not used after SetHeader
    SeqParamSet m_sps;
    bool m_deltaPresent = false;
    int32_t m_frameNum = 0;
    int32_t m_lastlsb = 0;
};
