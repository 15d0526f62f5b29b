// The browser role of a media-server connection (after BROW): names the connection and runs
// file requests, each by a request handler kept under the peer's request id. Replies are
// tracked until sent so that none outlives the connection. Owned by its stream; server
// thread only.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Library/LibMiniMediaClient/MiniMediaServerCore.h"

class CUMSPBrowserHandler;

// One running request. OnSendComplete hears of each reply of its own that has been sent.
class CUMSPRequestHandler {
public:
    enum class Outcome { kKeep, kFinished };

    CUMSPRequestHandler(CUMSPBrowserHandler& browser, uint32_t requestId, uint64_t serial)
        : m_browser(browser), m_requestId(requestId), m_serial(serial) {}
    virtual ~CUMSPRequestHandler() = default;
    CUMSPRequestHandler(const CUMSPRequestHandler&) = delete;
    CUMSPRequestHandler& operator=(const CUMSPRequestHandler&) = delete;

    virtual Outcome OnSendComplete() = 0;
    // The peer cancelled the request (CAOP) or reused its id.
    virtual void Cancel() = 0;
    // The connection ended with the request still running.
    virtual void Interrupt() { Cancel(); }
    uint64_t Serial() const { return m_serial; }

protected:
    bool Reply(std::vector<uint8_t> message);

    CUMSPBrowserHandler& m_browser;
    uint32_t m_requestId;
    uint64_t m_serial;
};

class CUMSPBrowserHandler final : public CUMSPProtocolHandler {
public:
    CUMSPBrowserHandler(CMiniMediaServer& server, CMiniMediaServerStream& stream);
    ~CUMSPBrowserHandler() override;

    void OnSendComplete(CTCPStreamBuffer* buffer) override;
    void OnShutdown() override;
    bool ProcessRequest(const _UMS_PACKET& header, std::span<const uint8_t> payload) override;

    bool SendReply(std::vector<uint8_t> message, uint32_t requestId, uint64_t serial);
    const char* ConnectionName() const { return m_name ? m_name->c_str() : nullptr; }
    uint32_t PeerAddress() const;  // network order
    CMiniMediaServer& Server() { return m_server; }
    long TaskId() const { return m_stream.TaskId(); }
    // Files this connection's uploads stored, by the mapped path each asked for: a delete
    // may remove only those.
    void RememberStored(const std::string& mapped, const std::string& stored);
    std::optional<std::string> TakeStored(const std::string& mapped);

private:
    bool ProcessNameConnectionRequest(std::span<const uint8_t> payload);
    bool ProcessDownloadFileRequest(std::span<const uint8_t> payload);
    bool ProcessUploadFileRequest(std::span<const uint8_t> payload);
    bool ProcessUploadFileBlockRequest(std::span<const uint8_t> payload);
    bool ProcessCreateDirRequest(std::span<const uint8_t> payload);
    bool ProcessDeleteTreeRequest(std::span<const uint8_t> payload);
    bool ProcessCancelRequest(std::span<const uint8_t> payload);
    bool Register(uint32_t requestId, std::unique_ptr<CUMSPRequestHandler> handler);
    template <class Handler>
    std::unique_ptr<Handler> Make(uint32_t requestId);

    CMiniMediaServer& m_server;
    CMiniMediaServerStream& m_stream;
    std::map<uint32_t, std::unique_ptr<CUMSPRequestHandler>> m_handlers;
    std::map<CTCPStreamBuffer*, std::unique_ptr<CRequestIDSimpleTCPStreamBuffer>> m_inFlight;
    std::optional<std::string> m_name;
    std::map<std::string, std::string> m_stored;  // mapped path -> the file stored for it
    uint64_t m_nextSerial = 1;
};
