// The UMSP channel client: connects to a mini media server, opens a list of channels with
// OCHS and hands every CPKT that arrives to its owner. It keeps the connection alive with
// KEEP and reconnects by itself after any failure, for as long as it lives.
//
// Threads: CreateUMSPChannelClient, Connect and Release on the owner's thread; every
// callback on the client's own engine thread. Release stops and joins that thread first.
#pragma once

#include <cstdint>
#include <memory>

#include "Library/LibMiniMediaClient/EngineClock.h"
#include "Library/LibMiniMediaClient/MiniMediaServer.h"

class IUMSPChannelClientCallback {
public:
    virtual ~IUMSPChannelClientCallback() = default;
    virtual void OnChannelConnected(uint32_t context) = 0;
    virtual void OnChannelConnectFailed(uint32_t context) = 0;
    virtual void OnDisconnected(uint32_t context) = 0;
    // data is valid only during the call.
    virtual void OnChannelPacket(uint32_t context, uint32_t channel, void* data,
                                 uint32_t length) = 0;
};

class IUMSPChannelClient {
public:
    // Addresses are IPv4 in host byte order; the local address is kept but not used. At most
    // 10 channel ids are taken. True when the first attempt is under way.
    virtual bool Connect(uint32_t localAddress, uint32_t serverAddress, uint16_t port,
                         uint32_t connectTimeoutMs, uint32_t channelCount,
                         const uint32_t* channelIds) = 0;
    virtual void Release() = 0;

protected:
    virtual ~IUMSPChannelClient() = default;
};

struct UMSPChannelClientOptions {
    int reconnectMs = 1000;         // wait after a failure before the next attempt
    int keepAliveMs = 5000;         // KEEP after this long without sending
    IEngineClock* clock = nullptr;  // null: the steady clock
};

// The largest message payload the client takes; a larger announced length ends the connection.
constexpr uint32_t kUMSPClientMaxMessage = 65536;

IUMSPChannelClient* CreateUMSPChannelClient(IUMSPChannelClientCallback* callback, uint32_t context,
                                            const UMSPChannelClientOptions& options = {});

using UMSPChannelClientPtr = std::unique_ptr<IUMSPChannelClient, ReleaseDeleter>;
