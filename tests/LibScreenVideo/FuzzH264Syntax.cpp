// Fuzz target: the H.264 syntax reader on hostile bytes. The input is cut into an avcC record
// (first byte: its length) and a stream of NAL units; the record sets up the picture order
// count state, each unit is read as an SPS, a slice and a POC, and the whole input goes
// through the Annex B size reader.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Library/LibScreenVideo/H264ConfigParser.h"
#include "Library/LibScreenVideo/H264Syntax.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t recordLength = std::min<size_t>(data[0], size - 1);
    const uint8_t* record = data + 1;
    avcCHeader avc(record, int(recordLength));
    POCState poc;
    poc.SetHeader(&avc);
    // The rest: units of a one-byte length each.
    size_t pos = 1 + recordLength;
    while (pos < size) {
        const size_t len = std::min<size_t>(data[pos], size - pos - 1);
        NALUnit nal({data + pos + 1, len});
        SeqParamSet sps;
        sps.Parse(&nal);
        SliceHeader slice;
        slice.Parse(&nal, &poc.m_sps, poc.m_deltaPresent);
        int count = 0;
        poc.GetPOC(&nal, &count);
        nal.ResetBitstream();
        for (int i = 0; i < 8; ++i) nal.GetUE();
        nal.Skip(int(len));
        pos += 1 + len;
    }
    H264ConfigParser::sizeFromSPSWithLength(data, int(size));
    H264ConfigParser::dataSizeFromSPSWithLength(data, int(size));
    return 0;
}
