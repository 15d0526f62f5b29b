// A raw UMSP peer for the loopback tests: a blocking TCP socket with bounded waits that sends
// bytes as the test cuts them and reads whole messages back. Test thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Library/LibMiniMediaClient/UmspMessages.h"

namespace umsptest {

constexpr uint32_t kLoopback = 0x7F000001;       // 127.0.0.1, the local viewer
constexpr uint32_t kOtherLoopback = 0x7F000002;  // 127.0.0.2, a "remote" peer on lo
constexpr int kWaitMs = 5000;                    // bound on every wait for real socket I/O

struct Message {
    _UMS_PACKET header;
    std::vector<uint8_t> payload;
};

class Peer {
public:
    Peer() = default;
    ~Peer();
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    bool Connect(uint16_t port, uint32_t fromAddress = kOtherLoopback);
    bool Send(std::span<const uint8_t> bytes);
    bool SendMessage(uint32_t code, std::span<const uint8_t> payload = {});
    std::optional<Message> Read();  // nothing on end of stream or after kWaitMs
    bool WaitForEnd();              // true when the server ended the stream within kWaitMs
    bool NothingPending();          // no byte readable right now
    void Close();

private:
    bool ReadExactly(uint8_t* out, size_t count);
    int m_fd = -1;
};

// Request payloads as a browser peer builds them.
std::vector<uint8_t> Utf16(const std::string& ascii);
std::vector<uint8_t> NamePayload(uint32_t id, const std::string& name);
std::vector<uint8_t> DownloadPayload(uint32_t id, uint64_t offset, const std::string& path);
std::vector<uint8_t> UploadPayload(uint32_t id, uint64_t size, int64_t offset,
                                   const std::string& path, uint64_t time = 1700000000);
std::vector<uint8_t> BlockPayload(uint32_t id, bool last, const std::string& data);
std::vector<uint8_t> PathPayload(uint32_t id, const std::string& path);
std::vector<uint8_t> U32s(std::initializer_list<uint32_t> values);

uint32_t U32At(const std::vector<uint8_t>& bytes, size_t offset);

}  // namespace umsptest
