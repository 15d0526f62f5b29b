// CMiniMediaServerImpl: the object behind IMiniMediaServer. It owns the engine, its thread
// and the server; see MiniMediaServer.h for which thread calls what.
#include <atomic>
#include <cerrno>
#include <new>

#include "Library/LibMiniMediaClient/MiniMediaServerCore.h"
#include "Library/LibMiniMediaClient/PartialUploads.h"

namespace {
constexpr int kServerEventsPerWait = 1024;
}

class CMiniMediaServerImpl final : public IMiniMediaServer {
public:
    CMiniMediaServerImpl(IMiniMediaServerCallback* callback, const MiniMediaServerOptions& options)
        : m_engine(options.clock != nullptr ? *options.clock : SteadyEngineClock()),
          m_server(m_engine, callback, options) {}
    ~CMiniMediaServerImpl() override { Shutdown(); }

    bool Startup(uint32_t /*ip*/, uint16_t port) override {
        if (m_engine.IsRunning()) return false;
        if (!m_engine.Open(kServerEventsPerWait) || !m_server.Create(port) || !m_engine.Start()) {
            // The owner tells why from errno: the failed step's, whatever the clean-up meets.
            const int error = errno;
            Shutdown();
            errno = error;
            return false;
        }
        return true;
    }

    bool Shutdown() override {
        m_engine.StopAndJoin();
        // The loop is gone: close every connection here, freeing each handler once.
        m_server.CloseAll();
        m_engine.Close();
        return true;
    }

    void Release() override { delete this; }

    bool TerminateTask(long task) override {
        if (m_engine.IsLoopThread() || !m_engine.IsRunning()) return m_server.TerminateTask(task);
        m_engine.Post([this, task] { m_server.TerminateTask(task); });
        return true;
    }

    uint32_t PutChannelPacket(uint32_t channel, const void* data, uint32_t length) override {
        const uint32_t result = m_server.Packets().PutChannelPacket(channel, data, length);
        // One wake-up however many packets arrive before the loop runs it.
        if (result == CChannelPacketServer::kStored && m_engine.IsRunning() &&
            !m_wakePending.exchange(true)) {
            m_engine.Post([this] {
                m_wakePending = false;
                m_server.OnChannelPacketStored();
            });
        }
        return result;
    }

    float GetChannelMaxBufferUsage() override { return m_server.Packets().GetMaxBufferUsage(); }

    uint16_t GetListenPort() override {
        uint16_t port = 0;
        m_engine.RunSync([&] { port = m_server.GetListenPort(); });
        return port;
    }

    MiniMediaServerStats GetStats() override {
        MiniMediaServerStats stats;
        m_engine.RunSync([&] {
            stats.connections = m_server.GetStreamCount();
            stats.channelConnections = m_server.GetChannelStreamCount();
            stats.refusedRequests = m_server.Drops().refused;
            stats.oversizedRequests = m_server.Drops().tooLarge;
        });
        return stats;
    }

    void RemoveLeftPartials(const std::string& folder) override {
        m_engine.RunSync([&] { mmupload::RemoveLeftPartials(folder, m_server.OpenPartials()); });
    }

private:
    CIOEngine m_engine;
    CMiniMediaServer m_server;
    std::atomic<bool> m_wakePending{false};
};

IMiniMediaServer* CreateMiniMediaServer(IMiniMediaServerCallback* callback,
                                        const MiniMediaServerOptions& options) {
    return new (std::nothrow) CMiniMediaServerImpl(callback, options);
}
