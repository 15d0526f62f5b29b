// CUMSPChannelClientImpl: the object behind IUMSPChannelClient, with its own engine thread.
#include "Library/LibMiniMediaClient/UmspChannelClient.h"

#include <algorithm>
#include <array>
#include <list>
#include <new>

#include "Library/LibMiniMediaClient/TcpStream.h"
#include "Library/LibMiniMediaClient/UmspMessages.h"

namespace {

constexpr int kClientEventsPerWait = 20;  // one socket and the wake pipe
constexpr int kReassemblyCapacity = 131072;
constexpr int kReceiveChunk = 1024;

class CUMSPChannelClientImpl final : public IUMSPChannelClient,
                                     private CClientTCPStream::ICallback {
public:
    CUMSPChannelClientImpl(IUMSPChannelClientCallback* callback, uint32_t context,
                           const UMSPChannelClientOptions& options)
        : m_callback(callback),
          m_context(context),
          m_engine(options.clock != nullptr ? *options.clock : SteadyEngineClock()),
          m_stream(m_engine, *this),
          m_receive(kReceiveChunk),
          m_connectTimer(1, true, [this] { OnConnectFailed(0); }),
          m_reconnectTimer(std::max(options.reconnectMs, 1), true, [this] { Reconnect(); }),
          m_keepAliveTimer(std::max(options.keepAliveMs, 1), true, [this] { SendKeepAlive(); }) {}

    ~CUMSPChannelClientImpl() override { Destory(); }

    bool Connect(uint32_t /*localAddress*/, uint32_t serverAddress, uint16_t port,
                 uint32_t connectTimeoutMs, uint32_t channelCount,
                 const uint32_t* channelIds) override {
        if (m_engine.IsRunning()) return false;
        m_server = CSocketAddress(serverAddress, port);
        m_connectTimer.SetInterval(int(std::clamp<uint32_t>(connectTimeoutMs, 1, 3600000)));
        m_channelCount = std::min<uint32_t>(channelCount, umsp::kMaxOpenChannels);
        std::copy_n(channelIds, m_channelCount, m_channelIds.begin());
        if (!m_engine.Open(kClientEventsPerWait) || !m_engine.Start()) {
            Destory();
            return false;
        }
        // The first attempt runs on the client's thread like every later one.
        bool started = false;
        m_engine.RunSync([&] { started = Reconnect(); });
        return started;
    }

    void Release() override { delete this; }

private:
    void Destory() {
        m_engine.StopAndJoin();
        Disconnect();
        m_engine.Close();
    }

    bool Reconnect() {
        Disconnect();
        m_reassembly.Allocate(kReassemblyCapacity);
        m_receive.Reset();
        if (!m_stream.Create(CSocketAddress(0, 0))) return false;
        m_engine.StartTimer(&m_connectTimer);
        if (m_stream.Connect(m_server)) return true;
        if (m_callback != nullptr) m_callback->OnChannelConnectFailed(m_context);
        return false;
    }

    void Disconnect() {
        StopTimers();
        if (m_stream.IsOpen()) {
            if (!m_stream.IsPendingDestroy()) m_stream.ShutdownSend();
            m_stream.Destroy();
        }
        m_outgoing.clear();  // the stream's queue has let go of them
        m_reassembly.Free();
        m_receive.Reset();
    }

    void StopTimers() {
        m_engine.StopTimer(&m_connectTimer);
        m_engine.StopTimer(&m_reconnectTimer);
        m_engine.StopTimer(&m_keepAliveTimer);
    }

    void ScheduleReconnect() {
        StopTimers();
        m_engine.StartTimer(&m_reconnectTimer);
    }

    void Send(std::vector<uint8_t> message) {
        auto* buffer = new (std::nothrow) CSimpleTCPStreamBuffer(std::move(message));
        if (buffer == nullptr) return;
        m_outgoing.emplace_back(buffer);
        if (!m_stream.QueueSend(buffer)) m_outgoing.pop_back();
    }

    void SendKeepAlive() { Send(umsp::BuildMessage(umsp::kKeep)); }

    void OnConnectSuccessful() override {
        m_engine.StopTimer(&m_connectTimer);
        if (m_callback != nullptr) m_callback->OnChannelConnected(m_context);
        m_stream.QueueReceive(&m_receive);
        Send(umsp::BuildOpenChannels(
            std::span<const uint32_t>(m_channelIds.data(), m_channelCount)));
    }

    void OnConnectFailed(int /*error*/) override {
        if (m_callback != nullptr) m_callback->OnChannelConnectFailed(m_context);
        ScheduleReconnect();
    }

    void OnNetworkError(int /*error*/) override {
        if (m_callback != nullptr) m_callback->OnDisconnected(m_context);
        ScheduleReconnect();
    }

    void OnDataSent(CTCPStreamBuffer* buffer) override {
        m_outgoing.remove_if([buffer](const auto& owned) { return owned.get() == buffer; });
        m_engine.StopTimer(&m_keepAliveTimer);
        m_engine.StartTimer(&m_keepAliveTimer);
    }

    void OnDataReceived(CTCPStreamBuffer* buffer) override {
        if (buffer != &m_receive) return;
        const int count = m_receive.GetDataLength();
        uint8_t* target = m_reassembly.GetWritePointer(count);
        if (target == nullptr) {
            DropConnection();
            return;
        }
        std::copy_n(m_receive.GetData(0), count, target);
        m_reassembly.Commit(count);
        while (m_reassembly.GetDataLength() >= int(umsp::kHeaderSize)) {
            const auto header = umsp::ReadHeader(std::span<const uint8_t>(
                m_reassembly.GetData(int(umsp::kHeaderSize)), umsp::kHeaderSize));
            if (header->length > kUMSPClientMaxMessage) {
                DropConnection();
                return;
            }
            const int total = int(umsp::kHeaderSize + header->length);
            if (m_reassembly.GetDataLength() < total) break;
            ProcessUMSPacket(*header, m_reassembly.GetData(total));
            m_reassembly.Consume(total);
        }
        m_receive.Reset();
        m_stream.QueueReceive(&m_receive);
    }

    void ProcessUMSPacket(const _UMS_PACKET& header, uint8_t* message) {
        if (header.code != umsp::kChannelPacket || header.length < 4 || m_callback == nullptr)
            return;
        CByteReader reader(std::span<const uint8_t>(message + umsp::kHeaderSize, 4));
        uint32_t channel = 0;
        reader.ReadU32(channel);
        m_callback->OnChannelPacket(m_context, channel, message + umsp::kHeaderSize + 4,
                                    header.length - 4);
    }

    // A peer announcing more than a channel message can hold is not a media server.
    void DropConnection() {
        Disconnect();
        if (m_callback != nullptr) m_callback->OnDisconnected(m_context);
        ScheduleReconnect();
    }

    IUMSPChannelClientCallback* m_callback;
    uint32_t m_context;
    CIOEngine m_engine;
    CClientTCPStream m_stream;
    CRingTCPStreamBuffer m_reassembly;
    CSimpleTCPStreamBuffer m_receive;
    std::list<std::unique_ptr<CSimpleTCPStreamBuffer>> m_outgoing;  // OCHS and KEEP in flight
    CSocketAddress m_server;
    uint32_t m_channelCount = 0;
    std::array<uint32_t, umsp::kMaxOpenChannels> m_channelIds{};
    CTimerHandler m_connectTimer;    // id 0: connect time-out
    CTimerHandler m_reconnectTimer;  // id 1: next attempt
    CTimerHandler m_keepAliveTimer;  // id 2: KEEP
};

}  // namespace

IUMSPChannelClient* CreateUMSPChannelClient(IUMSPChannelClientCallback* callback, uint32_t context,
                                            const UMSPChannelClientOptions& options) {
    return new (std::nothrow) CUMSPChannelClientImpl(callback, context, options);
}
