// ICommunicationLayer: the UDP transport of the classroom command channel. One network thread
// per started layer receives every datagram of the channel (group address and port), routes it
// to the transaction whose _GUID it carries or else to the packet handler of its type, sends
// the datagrams transactions have queued, and delivers the transactions' time-outs.
//
// Threads: Startup, Shutdown and ResetSocket on the owner's thread (never from a callback);
// AllocBufferItem, AddToSendBuffer, RegisterTimeout, UnregisterTimeout, the Get... calls,
// NowMs and Random from any thread, including the callbacks on the network thread.
#pragma once

#include <cstdint>

#include "Library/LibComm/Guid.h"
#include "Library/LibCommChannel/BufferItem.h"
#include "Library/LibCommChannel/EventManager.h"
#include "Library/LibCommChannel/HandlerManagers.h"
#include "Library/LibCommChannel/TransactionHandler.h"

class ICommunicationLayer {
public:
    static constexpr uint32_t kDatagramBytes = 1440;  // send buffers and the receive buffer

    // Each adds a reference that the caller releases.
    virtual IEventItemManager* GetEventManager() = 0;
    virtual IPacketHandlerManager* GetPacketHandlerManager() = 0;
    virtual ITransactionManager* GetTransactionManager() = 0;
    virtual long AddRef() = 0;
    virtual long Release() = 0;

    virtual uint32_t GetLocalAddress() = 0;  // network order, as given to Startup
    virtual uint32_t GetComAddress() = 0;    // network order
    virtual uint16_t GetComPort() = 0;       // host order

    // 1 always; recreates both sockets when open, and the network thread follows.
    virtual int ResetSocket() = 0;
    // 1 on success (also when already running), 0 when a socket, pipe or the thread failed.
    virtual int Startup(uint32_t localAddress, uint32_t groupAddress, uint16_t port) = 0;
    // Stops and joins the network thread, closes the sockets, drops every armed time-out.
    virtual void Shutdown() = 0;

    // Arms a one-shot time-out delivered as OnTimeout(timerId) to the transaction with this
    // identifier; 0 when the layer is not running. The identifier is copied.
    virtual int RegisterTimeout(const _GUID* id, uint32_t ms, uint32_t timerId) = 0;
    // Removes every armed time-out of this identifier and timer id.
    virtual void UnregisterTimeout(const _GUID* id, uint32_t timerId) = 0;

    // A 1440-byte send buffer; never null. Fill it and queue it, or queue it with length 0.
    virtual IBufferItem* AllocBufferItem() = 0;
    // The item belongs to the layer from now on; it leaves on the network thread at once.
    virtual int AddToSendBuffer(IBufferItem* item) = 0;

    // The layer's monotonic clock in milliseconds: transactions measure time with it so that
    // tests can drive them on a virtual clock.
    virtual uint64_t NowMs() = 0;
    // Wall-clock milliseconds since 1970: the times peers read in stamps. Never for time-outs,
    // since it jumps when the system clock is set.
    virtual uint64_t WallMs() = 0;
    // A draw of the layer's own pseudo-random generator (seeded at creation).
    virtual uint32_t Random() = 0;
    // The IPv4 address (network order) that sent the datagram being handed to a transaction
    // or packet handler right now; 0 outside that call. Network thread only: it lets a
    // receiver check a peer's claimed address against the one the datagram came from.
    virtual uint32_t DatagramSender() = 0;

protected:
    virtual ~ICommunicationLayer() = default;
};

// A stopped layer with one reference; it adds a reference to the event manager.
ICommunicationLayer* CreateCommunicationLayer(IEventItemManager* eventManager);
