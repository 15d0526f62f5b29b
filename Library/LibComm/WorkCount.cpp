#include "Library/LibComm/WorkCount.h"

#include <array>
#include <atomic>

namespace work {
namespace {

std::array<std::atomic<int>, 3> g_running{};

std::atomic<int>& Slot(Part part) { return g_running[static_cast<size_t>(part)]; }

}  // namespace

int Running(Part part) { return Slot(part).load(); }

Counted::Counted(Part part) : m_part(part) { ++Slot(m_part); }

Counted::~Counted() { --Slot(m_part); }

}  // namespace work
