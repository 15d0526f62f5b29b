#pragma once
// What the benchmark's network namespace has put on the wire, read from the kernel's counters.
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

namespace bench {

// Bytes sent by the calling thread's network namespace, loopback excluded.
inline uint64_t SentBytes() {
    std::ifstream dev("/proc/thread-self/net/dev");
    std::string line;
    uint64_t total = 0;
    for (int i = 0; std::getline(dev, line); ++i) {
        if (i < 2 || line.find("lo:") != std::string::npos) continue;
        std::istringstream fields(line.substr(line.find(':') + 1));
        uint64_t value = 0;
        for (int field = 0; field < 9 && fields >> value; ++field) {
        }
        total += value;  // the ninth number: bytes transmitted
    }
    return total;
}

}  // namespace bench
