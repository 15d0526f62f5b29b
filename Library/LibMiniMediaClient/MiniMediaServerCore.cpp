#include "Library/LibMiniMediaClient/MiniMediaServerCore.h"

#include <unistd.h>

#include <algorithm>
#include <new>

#include "Library/LibMiniMediaClient/UmspBrowserHandler.h"
#include "Library/LibMiniMediaClient/UmspChannelHandler.h"

namespace {
constexpr uint32_t kLoopbackViewer = 0x7F000001;  // 127.0.0.1: the channel's local viewer
constexpr int kListenBacklog = 10;
}  // namespace

CMiniMediaServerStream::CMiniMediaServerStream(CMiniMediaServer& server)
    : CTCPStream(server.Engine()),
      m_server(server),
      m_keepAlive(server.Options().keepAliveMs, false, [this] { InitiateDetach(); }) {}

CMiniMediaServerStream::~CMiniMediaServerStream() {
    Engine().StopTimer(&m_keepAlive);
    if (IsOpen()) Destroy();
    ReleaseHandler();
}

bool CMiniMediaServerStream::Attach(int fd) {
    if (m_state != STATE_IDLE) return false;
    m_bufferRequest.Allocate(umsp::kServerRequestCapacity);
    Engine().StartTimer(&m_keepAlive);
    if (!CTCPStream::Attach(fd, true)) {
        Engine().StopTimer(&m_keepAlive);
        return false;
    }
    m_state = STATE_ATTACHED;
    m_bLocalPeer = GetPeerAddress().HostOrderIp() == kLoopbackViewer;
    QueueReceive(&m_bufferRequest);
    return true;
}

bool CMiniMediaServerStream::InitiateDetach() {
    if (m_state != STATE_ATTACHED) return false;
    m_state = STATE_IDLE;
    m_bufferRequest.Empty();
    Engine().StopTimer(&m_keepAlive);
    InitiateDestroy();
    return true;
}

void CMiniMediaServerStream::CloseNow() {
    m_state = STATE_IDLE;
    Engine().StopTimer(&m_keepAlive);
    if (IsOpen()) Destroy();  // the queues let go of every buffer before the handler frees them
    ReleaseHandler();
}

void CMiniMediaServerStream::ReleaseHandler() {
    // The handler's destructor stops its role and reports a named connection's end once.
    m_handler.reset();
    m_bufferRequest.Free();
}

void CMiniMediaServerStream::ProcessDataReceived(CTCPStreamBuffer* buffer) {
    if (buffer != &m_bufferRequest) return;
    Engine().StopTimer(&m_keepAlive);
    Engine().StartTimer(&m_keepAlive);
    if (m_state != STATE_ATTACHED) return;
    for (;;) {
        _UMS_PACKET header;
        std::span<const uint8_t> message;
        const auto status =
            umsp::PeekMessage(m_bufferRequest, umsp::kServerRequestCapacity, header, message);
        if (status == umsp::FrameStatus::kNeedMore) break;
        if (status == umsp::FrameStatus::kTooLarge) {
            // It could never complete; holding the connection open gains nothing.
            ++m_server.MutableDrops().tooLarge;
            InitiateDetach();
            return;
        }
        if (!ProcessRequest(header, message)) {
            ++m_server.MutableDrops().refused;
            if (!IsPendingDestroy()) ShutdownSend();
            return;
        }
        if (m_state != STATE_ATTACHED) return;  // the owner ended this connection meanwhile
        m_bufferRequest.Consume(int(message.size()));
    }
    QueueReceive(&m_bufferRequest);
}

bool CMiniMediaServerStream::ProcessRequest(_UMS_PACKET header, std::span<const uint8_t> message) {
    std::span<const uint8_t> payload = message.subspan(umsp::kHeaderSize);
    if (header.code == umsp::kKeep || header.code == umsp::kZero) {
        header.length = 0;
        payload = {};
    }
    switch (umsp::DecideRole(m_role, header.code)) {
        case umsp::RoleDecision::kRefuse:
            return false;
        case umsp::RoleDecision::kBecomeChannel:
            m_handler.reset(new (std::nothrow) CUMSPChannelHandler(m_server, *this));
            m_role = umsp::Role::kChannel;
            break;
        case umsp::RoleDecision::kBecomeBrowser:
            m_handler.reset(new (std::nothrow) CUMSPBrowserHandler(m_server, *this));
            m_role = umsp::Role::kBrowser;
            break;
        case umsp::RoleDecision::kAccept:
            if (!m_handler) return true;  // KEEP before any role
            break;
    }
    return m_handler && m_handler->ProcessRequest(header, payload);
}

void CMiniMediaServerStream::ProcessDataSent(CTCPStreamBuffer* buffer) {
    if (m_handler) m_handler->OnSendComplete(buffer);
}

void CMiniMediaServerStream::ProcessDisconnected() { InitiateDetach(); }

void CMiniMediaServerStream::ProcessNetworkError(int /*error*/) { InitiateDetach(); }

void CMiniMediaServerStream::ProcessDestroied() {
    ReleaseHandler();
    m_server.ProcessStreamDetached(this);
}

// Hands accepted connections to the server.
class CMiniMediaServer::CListener final : public CTCPListener {
public:
    CListener(CMiniMediaServer& server) : CTCPListener(server.Engine()), m_server(server) {}

private:
    void ProcessClientConnect(int fd, const CSocketAddress& /*peer*/) override {
        m_server.ProcessClientConnect(fd);
    }
    CMiniMediaServer& m_server;
};

CMiniMediaServer::CMiniMediaServer(CIOEngine& engine, IMiniMediaServerCallback* callback,
                                   const MiniMediaServerOptions& options)
    : m_engine(engine),
      m_callback(callback),
      m_options(options),
      m_listener(std::make_unique<CListener>(*this)),
      m_reap([this] { Reap(); }) {}

CMiniMediaServer::~CMiniMediaServer() {
    CloseAll();
    m_engine.UnqueueDeferred(&m_reap);
}

bool CMiniMediaServer::Create(uint16_t port) {
    return m_listener->Create(CSocketAddress(0, port), kListenBacklog);
}

uint16_t CMiniMediaServer::GetListenPort() const { return m_listener->GetLocalPort(); }

size_t CMiniMediaServer::GetChannelStreamCount() const {
    return static_cast<size_t>(std::count_if(m_streams.begin(), m_streams.end(),
                                             [](const auto& s) { return s->HoldsChannels(); }));
}

void CMiniMediaServer::CloseAll() {
    m_listener->Close();
    // Take the list first: closing a browser connection calls the owner back.
    std::vector<std::unique_ptr<CMiniMediaServerStream>> streams;
    streams.swap(m_streams);
    for (auto& stream : streams) stream->CloseNow();
    streams.clear();
    Reap();
}

bool CMiniMediaServer::TerminateTask(long task) {
    for (auto& stream : m_streams) {
        if (stream->TaskId() == task) {
            stream->InitiateDetach();
            break;
        }
    }
    return true;
}

void CMiniMediaServer::OnRequest(MM_REQUEST request, void* record) {
    if (m_callback != nullptr) m_callback->OnRequest(request, record);
}

void CMiniMediaServer::OnDisconnect(const char* name, long task) {
    if (m_callback != nullptr) m_callback->OnConnectionEnded(name, task);
}

void CMiniMediaServer::OnStoredFileDeleted(const char* name, uint32_t peerAddress,
                                           const std::string& path) {
    if (m_callback != nullptr) m_callback->OnStoredFileDeleted(name, peerAddress, path);
}

void CMiniMediaServer::ProcessClientConnect(int fd) {
    auto stream =
        std::unique_ptr<CMiniMediaServerStream>(new (std::nothrow) CMiniMediaServerStream(*this));
    if (!stream || !stream->Attach(fd)) {
        close(fd);
        return;
    }
    try {
        m_streams.push_back(std::move(stream));
    } catch (const std::bad_alloc&) {
        // stream's destructor closes the descriptor it adopted
    }
}

void CMiniMediaServer::ProcessStreamDetached(CMiniMediaServerStream* stream) {
    auto found = std::find_if(m_streams.begin(), m_streams.end(),
                              [stream](const auto& entry) { return entry.get() == stream; });
    if (found == m_streams.end()) return;
    // The stream is still on the call stack: free it after this deferred step.
    m_detached.push_back(std::move(*found));
    m_streams.erase(found);
    m_engine.QueueDeferred(&m_reap);
}

void CMiniMediaServer::OnChannelPacketStored() {
    // By index: a stream that detaches meanwhile leaves the list (it is freed later).
    for (size_t i = 0; i < m_streams.size(); ++i) m_streams[i]->OnChannelPacketStored();
}

void CMiniMediaServer::Reap() { m_detached.clear(); }
