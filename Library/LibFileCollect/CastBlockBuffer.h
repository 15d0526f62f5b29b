// CCastBlockBuffer: one block-sized byte buffer of a cast, mapped fresh and offered to the
// kernel for huge pages. A block buffer runs to megabytes; filled page by page it costs
// thousands of faults (tens of milliseconds before the first large block can go out), with
// huge pages a handful. Contents start as zeros. Owned by one engine; not thread-safe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

class CCastBlockBuffer {
public:
    CCastBlockBuffer() = default;
    ~CCastBlockBuffer() { Free(); }
    CCastBlockBuffer(const CCastBlockBuffer&) = delete;
    CCastBlockBuffer& operator=(const CCastBlockBuffer&) = delete;

    // False when the memory cannot be had; the buffer is then empty.
    bool Allocate(size_t bytes);
    void Free();

    std::span<uint8_t> Bytes() { return {m_data, m_size}; }
    size_t Size() const { return m_size; }

private:
    uint8_t* m_data = nullptr;
    size_t m_size = 0;
    void* m_mapping = nullptr;
    size_t m_mappingSize = 0;
};
