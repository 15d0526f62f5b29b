// Fixture pieces shared by the media-server tests: an owner that records what the server
// tells it and maps paths as the test says, and a server on a hand-moved clock.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "Library/LibMiniMediaClient/MiniMediaServer.h"
#include "tests/LibMiniMediaClient/UmspTestPeer.h"
#include "tests/support/NetSandbox.h"

namespace umsptest {

// Called on the server's thread; the test reads what it recorded after a GetStats barrier.
class RecordingOwner : public IMiniMediaServerCallback {
public:
    using Mapper = std::function<void(MM_REQUEST, void*)>;

    int OnRequest(MM_REQUEST request, void* record) override {
        std::lock_guard<std::mutex> lock(m_lock);
        requests.push_back(request);
        if (request == MM_NAME_CONNECTION) {
            const auto* name = static_cast<MM_NAME_RECORD*>(record);
            names.emplace_back(name->name);
            tasks.push_back(name->task);
        }
        if (mapper) mapper(request, record);
        return 0;
    }
    void OnDisconnect(const char* name) override {
        std::lock_guard<std::mutex> lock(m_lock);
        disconnects.emplace_back(name);
    }
    std::vector<std::string> Disconnects() {
        std::lock_guard<std::mutex> lock(m_lock);
        return disconnects;
    }

    Mapper mapper;
    std::vector<MM_REQUEST> requests;
    std::vector<std::string> names;
    std::vector<long> tasks;
    std::vector<std::string> disconnects;

private:
    std::mutex m_lock;
};

class ServerTest : public sandbox::NetTest {
protected:
    void SetUp() override {
        sandbox::NetTest::SetUp();
        if (HasFatalFailure()) return;
        MiniMediaServerOptions options;
        options.clock = &clock;
        server.reset(CreateMiniMediaServer(&owner, options));
        ASSERT_TRUE(server);
        ASSERT_TRUE(server->Startup(0, 0));
        port = server->GetListenPort();
        ASSERT_NE(port, 0);
    }
    // Moves the server's clock and waits until everything then due has run.
    void Advance(int64_t ms) {
        clock.Advance(ms);
        server->GetStats();
    }
    uint64_t Connections() { return server->GetStats().connections; }

    CManualEngineClock clock;
    RecordingOwner owner;
    MiniMediaServerPtr server;
    uint16_t port = 0;
};

}  // namespace umsptest
