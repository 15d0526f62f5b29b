#include "Library/LibNET/UdpLoss.h"

#include <atomic>
#include <mutex>

namespace {
std::mutex g_lossMutex;
UdpLossSettings g_loss;
uint64_t g_socketsArmed = 0;
}  // namespace

void CUdpLossHook::Configure(const UdpLossSettings& settings) {
    std::lock_guard<std::mutex> hold(g_lossMutex);
    g_loss = settings;
    g_socketsArmed = 0;
}

void CLossInjector::Rearm() {
    std::lock_guard<std::mutex> hold(g_lossMutex);
    m_settings = g_loss;
    m_random.seed(g_loss.seed * 0x9E3779B97F4A7C15ull + ++g_socketsArmed);
}
