// CAVCodecInitializer: the one-time libavcodec set-up of the process. Every decoder engine
// constructs one; the first construction in the process (exactly one, even when several threads
// construct at once) silences libavcodec's logging, since a peer's broken stream would otherwise
// print a line per bad slice. libavcodec 5 registers its codecs by itself. Any thread.
#pragma once

#include <atomic>

namespace VoIP2 {

class CAVCodecInitializer {
public:
    CAVCodecInitializer();

    // How many times the set-up ran in this process: 0 before any construction, then 1.
    static int SetupCount();

private:
    static std::atomic<long> m_lInitialized;
    static std::atomic<int> m_setupCount;
};

}  // namespace VoIP2
