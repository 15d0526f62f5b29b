// FileCollectRequestItem: one open request of a student to submit files, as the request list
// keeps it until the teacher answers or the student cancels. Main thread only.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "Platform/Foundation/Object.h"

class FileCollectRequestItem : public NSObject {
public:
    const uint8_t* guidRequest() const { return m_guidRequest.data(); }
    void setGuidRequest(const uint8_t* guid) { std::copy_n(guid, 16, m_guidRequest.begin()); }
    const uint8_t* abMac() const { return m_abMac.data(); }
    void setAbMac(const uint8_t* mac) { std::copy_n(mac, 6, m_abMac.begin()); }
    bool hasGuid(const uint8_t* guid) const {
        return std::equal(m_guidRequest.begin(), m_guidRequest.end(), guid);
    }

    uint32_t nStudentIp = 0;
    int32_t nFileCount = 0;
    int64_t llFileSizes = 0;
    std::string strRequestName;  // the student's name as the request gave it
    std::string strFileNames;    // separated by "\n"

private:
    std::array<uint8_t, 16> m_guidRequest{};
    std::array<uint8_t, 6> m_abMac{};
};
