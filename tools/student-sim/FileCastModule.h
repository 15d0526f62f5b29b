// CFileCastModule: the simulated student's file cast receiver. It acts on the file
// distribution command (function 0x2000: start joins the cast of the command's 32-byte cast
// group block, its stop or the stop of everything leaves it), writes what arrives below the
// student's own save folder and journals what the receiver reports. Sockets and threads live
// on the student's host. Driven from one thread at a time (the test's, or the group session's
// receive thread when the student relays its commands); PostMessage comes from the receiver's
// worker.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "Library/LibFileCollect/FileCastBlocks.h"
#include "Library/LibFileCollect/FileReceiver.h"
#include "tools/sandbox/Sandbox.h"

class CFileCastModule final : private IPostMessage, private IFilePathTranslator {
public:
    static constexpr uint64_t kStartWord = 0x8000000000002000ull;
    static constexpr uint64_t kStopWord = 0x9000000000002000ull;  // the start word with bit 60

    CFileCastModule(const sandbox::SandboxHost& host, std::string saveFolder, uint32_t mode);
    ~CFileCastModule();
    CFileCastModule(const CFileCastModule&) = delete;
    CFileCastModule& operator=(const CFileCastModule&) = delete;

    // A command {u32 length, u64 word, parameters}; true when it was a file cast start or stop
    // (or the stop of everything) and was carried out. A start repeated for the cast already joined
    // (the teacher brings members in line again) keeps that cast running.
    bool OnCommand(std::span<const uint8_t> command);
    bool Join(const tagCASTGROUPBLOCK& group);
    void Leave();

    // Waits (bounded) until pred holds over the journal; true when it did.
    bool WaitFor(const std::function<bool()>& pred, std::chrono::milliseconds limit);
    size_t Count(uint32_t code);
    std::vector<tagCASTITEMRESULT> Results();
    CFileReceiver& Receiver() { return m_receiver; }

private:
    void PostMessage(unsigned long context, uint32_t messageId, uint32_t code,
                     unsigned long argument) override;
    void TranslateFilePath(const char* pathTemplate, char* output) override;

    const sandbox::SandboxHost& m_host;
    std::string m_saveFolder;
    uint32_t m_mode;
    std::vector<uint8_t> m_joinedBlock;  // the start's cast group block, empty when left
    CFileReceiver m_receiver;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<uint32_t> m_codes;
    std::vector<tagCASTITEMRESULT> m_results;
};
