// The inside of the mini media server: the server object with its listener and attached
// streams, and the per-connection stream that frames requests and picks the connection's
// role. Owned by CMiniMediaServerImpl; everything here runs on the server's engine thread,
// except CloseAll, which the owner's thread runs once the loop has stopped.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "Library/LibMiniMediaClient/ChannelPacketBuffer.h"
#include "Library/LibMiniMediaClient/MiniMediaServer.h"
#include "Library/LibMiniMediaClient/TcpStream.h"
#include "Library/LibMiniMediaClient/UmspServerProtocol.h"

class CMiniMediaServer;

// A connection's role: the channel or the browser side of UMSP.
class CUMSPProtocolHandler {
public:
    virtual ~CUMSPProtocolHandler() = default;
    virtual void OnSendComplete(CTCPStreamBuffer* buffer) = 0;
    virtual void OnShutdown() = 0;
    // False refuses the request: the connection ends.
    virtual bool ProcessRequest(const _UMS_PACKET& header, std::span<const uint8_t> payload) = 0;
    // A packet was stored on some channel: an idle channel connection collects it now.
    virtual void OnChannelPacketStored() {}
    // The connection's channels are open: packets put from now on reach it.
    virtual bool HoldsChannels() const { return false; }
};

class CMiniMediaServerStream final : public CTCPStream {
public:
    enum State { STATE_IDLE = 0, STATE_ATTACHED = 1 };

    explicit CMiniMediaServerStream(CMiniMediaServer& server);
    ~CMiniMediaServerStream() override;

    bool Attach(int fd);
    bool InitiateDetach();
    void CloseNow();  // shutdown path: socket closed and handler freed at once
    bool IsAttached() const { return m_state == STATE_ATTACHED; }
    long TaskId() const { return reinterpret_cast<long>(this); }
    void OnChannelPacketStored() {
        if (m_handler) m_handler->OnChannelPacketStored();
    }
    bool IsLocalPeer() const { return m_bLocalPeer; }
    bool HoldsChannels() const { return m_handler && m_handler->HoldsChannels(); }

private:
    void ProcessDataReceived(CTCPStreamBuffer* buffer) override;
    void ProcessDataSent(CTCPStreamBuffer* buffer) override;
    void ProcessDisconnected() override;
    void ProcessNetworkError(int error) override;
    void ProcessDestroied() override;
    bool ProcessRequest(_UMS_PACKET header, std::span<const uint8_t> message);
    void ReleaseHandler();

    CMiniMediaServer& m_server;
    State m_state = STATE_IDLE;
    bool m_bLocalPeer = false;
    umsp::Role m_role = umsp::Role::kNone;
    CRingTCPStreamBuffer m_bufferRequest;
    CTimerHandler m_keepAlive;
    std::unique_ptr<CUMSPProtocolHandler> m_handler;
};

// Counters of requests the server dropped, by reason.
struct MiniMediaServerDrops {
    uint64_t refused = 0;   // a request the connection's role does not accept, or malformed
    uint64_t tooLarge = 0;  // a request that can never fit the reassembly buffer
};

class CMiniMediaServer {
public:
    CMiniMediaServer(CIOEngine& engine, IMiniMediaServerCallback* callback,
                     const MiniMediaServerOptions& options);
    ~CMiniMediaServer();
    CMiniMediaServer(const CMiniMediaServer&) = delete;
    CMiniMediaServer& operator=(const CMiniMediaServer&) = delete;

    bool Create(uint16_t port);
    void CloseAll();
    bool TerminateTask(long task);
    uint16_t GetListenPort() const;
    size_t GetStreamCount() const { return m_streams.size(); }
    size_t GetChannelStreamCount() const;
    const MiniMediaServerDrops& Drops() const { return m_drops; }
    MiniMediaServerDrops& MutableDrops() { return m_drops; }

    CIOEngine& Engine() { return m_engine; }
    CChannelPacketServer& Packets() { return m_packets; }
    const MiniMediaServerOptions& Options() const { return m_options; }

    void OnRequest(MM_REQUEST request, void* record);
    void OnDisconnect(const char* name, long task);
    void OnStoredFileDeleted(const char* name, uint32_t peerAddress, const std::string& path);
    void ProcessStreamDetached(CMiniMediaServerStream* stream);
    // The partial files that running uploads hold: a second upload neither takes nor removes
    // one of them.
    bool ClaimPartial(const std::string& path) { return m_openPartials.insert(path).second; }
    void ReleasePartial(const std::string& path) { m_openPartials.erase(path); }
    const std::set<std::string>& OpenPartials() const { return m_openPartials; }
    // Loop thread: new channel packets were stored; idle channel connections send them now
    // rather than at their next poll.
    void OnChannelPacketStored();

private:
    class CListener;
    void ProcessClientConnect(int fd);
    void Reap();

    CIOEngine& m_engine;
    IMiniMediaServerCallback* m_callback;
    MiniMediaServerOptions m_options;
    CChannelPacketServer m_packets;
    std::set<std::string> m_openPartials;  // before the streams: their uploads release here
    std::unique_ptr<CListener> m_listener;
    std::vector<std::unique_ptr<CMiniMediaServerStream>> m_streams;
    std::vector<std::unique_ptr<CMiniMediaServerStream>> m_detached;  // freed by m_reap
    CDeferredHandler m_reap;
    MiniMediaServerDrops m_drops;
};
