// Counts SMB2 READ and WRITE requests in flight on the wire, from the bytes a relay passes in
// each direction: a request from the client adds one, the server's final answer to it (not an
// interim "pending") takes it away. Frames are read through their 4-byte length and the 64-byte
// header that starts them; the rest passes uncounted. Encrypted frames (whose header is not
// readable) and requests sent in one frame behind another are not counted: the clients measured
// here send their reads and writes one to a frame, unencrypted.
// One counter may watch several connections; each direction of each keeps its own FrameReader.
// Any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>

namespace smbbench {

class Smb2Counter {
public:
    struct Most {
        int reads = 0;
        int writes = 0;
    };
    // The most in flight at once since the last reset.
    Most most() const;
    // Starts a new measure from what is in flight now.
    void reset();

    // The frames of one direction of one connection, fed as they pass.
    class FrameReader {
    public:
        FrameReader(Smb2Counter& counter, bool fromClient)
            : m_counter(counter), m_fromClient(fromClient) {}
        void feed(const uint8_t* data, size_t length);

    private:
        static constexpr size_t kLengthBytes = 4;
        static constexpr size_t kHeaderBytes = 64;
        Smb2Counter& m_counter;
        bool m_fromClient;
        uint8_t m_head[kLengthBytes + kHeaderBytes] = {};
        size_t m_held = 0;       // bytes of m_head filled
        size_t m_frameLeft = 0;  // bytes of the frame after its header still to pass
        size_t m_frameSize = 0;  // the frame's length as its first 4 bytes give it
    };

private:
    void header(const uint8_t* smb2, size_t length, bool fromClient);
    void change(int& out, int& most, int by);

    mutable std::mutex m_mutex;
    int m_readsOut = 0;  // m_mutex
    int m_writesOut = 0;
    Most m_most;
};

}  // namespace smbbench
