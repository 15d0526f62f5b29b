#include "Library/LibMiniMediaClient/UmspBrowserHandler.h"

#include <arpa/inet.h>

#include <new>

#include "Library/LibMiniMediaClient/UmspRequestHandlers.h"

bool CUMSPRequestHandler::Reply(std::vector<uint8_t> message) {
    return m_browser.SendReply(std::move(message), m_requestId, m_serial);
}

CUMSPBrowserHandler::CUMSPBrowserHandler(CMiniMediaServer& server, CMiniMediaServerStream& stream)
    : m_server(server), m_stream(stream) {}

CUMSPBrowserHandler::~CUMSPBrowserHandler() {
    OnShutdown();
    if (m_name) m_server.OnDisconnect(m_name->c_str(), m_stream.TaskId());
    m_handlers.clear();
    m_inFlight.clear();
}

void CUMSPBrowserHandler::OnShutdown() {
    for (auto& [id, handler] : m_handlers) handler->Interrupt();
}

uint32_t CUMSPBrowserHandler::PeerAddress() const {
    return htonl(m_stream.GetPeerAddress().HostOrderIp());
}

void CUMSPBrowserHandler::RememberStored(const std::string& mapped, const std::string& stored) {
    m_stored[mapped] = stored;
}

std::optional<std::string> CUMSPBrowserHandler::TakeStored(const std::string& mapped) {
    const auto found = m_stored.find(mapped);
    if (found == m_stored.end()) return std::nullopt;
    std::string stored = std::move(found->second);
    m_stored.erase(found);
    return stored;
}

bool CUMSPBrowserHandler::ProcessRequest(const _UMS_PACKET& header,
                                         std::span<const uint8_t> payload) {
    switch (header.code) {
        case umsp::kBrowse:
            return true;
        case umsp::kCancel:
            return ProcessCancelRequest(payload);
        case umsp::kCreateDir:
            return ProcessCreateDirRequest(payload);
        case umsp::kDeleteFile:
            return ProcessDeleteTreeRequest(payload);
        case umsp::kDownloadFile:
            return ProcessDownloadFileRequest(payload);
        case umsp::kNameConnection:
            return ProcessNameConnectionRequest(payload);
        case umsp::kUploadBlock:
            return ProcessUploadFileBlockRequest(payload);
        case umsp::kUploadFile:
            return ProcessUploadFileRequest(payload);
        default:
            return false;
    }
}

bool CUMSPBrowserHandler::SendReply(std::vector<uint8_t> message, uint32_t requestId,
                                    uint64_t serial) {
    auto buffer = std::unique_ptr<CRequestIDSimpleTCPStreamBuffer>(
        new (std::nothrow) CRequestIDSimpleTCPStreamBuffer(std::move(message), requestId, serial));
    if (!buffer || !m_stream.QueueSend(buffer.get())) return false;
    CTCPStreamBuffer* key = buffer.get();
    m_inFlight.emplace(key, std::move(buffer));
    return true;
}

void CUMSPBrowserHandler::OnSendComplete(CTCPStreamBuffer* buffer) {
    auto sent = m_inFlight.find(buffer);
    if (sent == m_inFlight.end()) return;
    const std::unique_ptr<CRequestIDSimpleTCPStreamBuffer> reply = std::move(sent->second);
    m_inFlight.erase(sent);
    auto owner = m_handlers.find(reply->GetRequestID());
    // A reply of an earlier handler whose id was taken over is not the new one's business.
    if (owner == m_handlers.end() || owner->second->Serial() != reply->GetHandlerSerial()) return;
    if (owner->second->OnSendComplete() == CUMSPRequestHandler::Outcome::kFinished) {
        m_handlers.erase(owner);
    }
}

bool CUMSPBrowserHandler::Register(uint32_t requestId,
                                   std::unique_ptr<CUMSPRequestHandler> handler) {
    // A reused id replaces its earlier handler, which is cancelled (its file closed).
    auto earlier = m_handlers.find(requestId);
    if (earlier != m_handlers.end()) {
        earlier->second->Cancel();
        m_handlers.erase(earlier);
    }
    m_handlers.emplace(requestId, std::move(handler));
    return true;
}

template <class Handler>
std::unique_ptr<Handler> CUMSPBrowserHandler::Make(uint32_t requestId) {
    return std::unique_ptr<Handler>(new (std::nothrow) Handler(*this, requestId, m_nextSerial++));
}

bool CUMSPBrowserHandler::ProcessNameConnectionRequest(std::span<const uint8_t> payload) {
    const auto request = umsp::ParseNameConnection(payload);
    if (!request) return false;
    MM_NAME_RECORD record;
    record.name = request->name.c_str();
    record.peerAddress = PeerAddress();
    record.task = m_stream.TaskId();
    m_server.OnRequest(MM_NAME_CONNECTION, &record);
    m_name = request->name;
    auto handler = Make<CNameConnectionRequestHandler>(request->requestId);
    if (!handler || !handler->Start()) return false;
    return Register(request->requestId, std::move(handler));
}

bool CUMSPBrowserHandler::ProcessDownloadFileRequest(std::span<const uint8_t> payload) {
    const auto request = umsp::ParseDownloadFile(payload);
    if (!request) return false;
    auto handler = Make<CDownloadFileRequestHandler>(request->requestId);
    if (!handler || !handler->Start(*request)) return false;
    return Register(request->requestId, std::move(handler));
}

bool CUMSPBrowserHandler::ProcessUploadFileRequest(std::span<const uint8_t> payload) {
    const auto request = umsp::ParseUploadFile(payload);
    if (!request) return false;
    auto handler = Make<CUploadFileRequestHandler>(request->requestId);
    if (!handler || !handler->Start(*request)) return false;
    return Register(request->requestId, std::move(handler));
}

bool CUMSPBrowserHandler::ProcessUploadFileBlockRequest(std::span<const uint8_t> payload) {
    const auto block = umsp::ParseUploadBlock(payload);
    if (!block) return false;
    auto found = m_handlers.find(block->requestId);
    if (found == m_handlers.end()) return true;  // unknown ids are ignored
    auto* upload = dynamic_cast<CUploadFileRequestHandler*>(found->second.get());
    if (upload == nullptr) return true;
    if (!upload->ProcessBlock(*block)) {
        m_handlers.erase(found);  // the file was already closed: the connection ends
        return false;
    }
    return true;
}

bool CUMSPBrowserHandler::ProcessCreateDirRequest(std::span<const uint8_t> payload) {
    const auto request = umsp::ParsePathRequest(payload);
    if (!request) return false;
    auto handler = Make<CCreateDirRequestHandler>(request->requestId);
    if (!handler || !handler->Start(*request)) return false;
    return Register(request->requestId, std::move(handler));
}

bool CUMSPBrowserHandler::ProcessDeleteTreeRequest(std::span<const uint8_t> payload) {
    const auto request = umsp::ParsePathRequest(payload);
    if (!request) return false;
    auto handler = Make<CDeleteTreeRequestHandler>(request->requestId);
    if (!handler || !handler->Start(*request)) return false;
    return Register(request->requestId, std::move(handler));
}

bool CUMSPBrowserHandler::ProcessCancelRequest(std::span<const uint8_t> payload) {
    const auto id = umsp::ParseRequestId(payload);
    if (!id) return false;
    auto found = m_handlers.find(*id);
    if (found != m_handlers.end()) found->second->Cancel();
    return true;
}
