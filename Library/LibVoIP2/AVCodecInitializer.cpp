#include "Library/LibVoIP2/AVCodecInitializer.h"

extern "C" {
#include <libavutil/log.h>
}

namespace VoIP2 {

namespace {
void DiscardLog(void*, int, const char*, va_list) {}
}  // namespace

std::atomic<long> CAVCodecInitializer::m_lInitialized{0};
std::atomic<int> CAVCodecInitializer::m_setupCount{0};

CAVCodecInitializer::CAVCodecInitializer() {
    if (m_lInitialized.exchange(1) != 0) return;
    av_log_set_callback(DiscardLog);
    m_setupCount.fetch_add(1);
}

int CAVCodecInitializer::SetupCount() { return m_setupCount.load(); }

}  // namespace VoIP2
