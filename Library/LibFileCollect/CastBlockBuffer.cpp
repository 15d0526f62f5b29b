#include "Library/LibFileCollect/CastBlockBuffer.h"

#include <sys/mman.h>

namespace {
// The x86-64 and arm64 huge page; elsewhere the advice is simply not taken.
constexpr size_t kHugePage = 2u << 20;
}  // namespace

bool CCastBlockBuffer::Allocate(size_t bytes) {
    Free();
    if (bytes == 0) return true;
    // One huge page more than asked, so the data can start on a huge-page boundary.
    const size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void* mapping = mmap(nullptr, rounded + kHugePage, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED) return false;
    m_mapping = mapping;
    m_mappingSize = rounded + kHugePage;
    const auto start = reinterpret_cast<uintptr_t>(mapping);
    m_data = reinterpret_cast<uint8_t*>((start + kHugePage - 1) / kHugePage * kHugePage);
    m_size = bytes;
    madvise(m_data, rounded, MADV_HUGEPAGE);  // advice only: plain pages work as well
    return true;
}

void CCastBlockBuffer::Free() {
    if (m_mapping != nullptr) munmap(m_mapping, m_mappingSize);
    m_mapping = nullptr;
    m_mappingSize = 0;
    m_data = nullptr;
    m_size = 0;
}
