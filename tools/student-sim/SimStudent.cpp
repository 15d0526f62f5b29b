#include "tools/student-sim/SimStudent.h"

#include <arpa/inet.h>

#include <cstring>

#include "Library/LibBaseTrans/BlockReceiver.h"
#include "Library/LibBaseTrans/CommandReceiver.h"
#include "Library/LibBaseTrans/EventCodes.h"

namespace {
constexpr uint32_t kEventRingBytes = 8u << 20;  // room for several 1 MiB blocks in flight
}  // namespace

template <typename T>
T* SimStudent::AddModule(T* module) {
    module->AddToTransactionManager();
    m_modules.push_back(RefPtr<CTransactionHandler>::Adopt(module));
    return module;
}

SimStudent::SimStudent(const sandbox::SandboxHost& host, uint32_t teacherAddress) {
    m_identity.address = host.addressNetOrder;
    m_identity.mac = host.mac;
    m_identity.teacherAddress = teacherAddress;
    m_screen = std::make_unique<CScreenModule>(host);
    m_eventManager = RefPtr<IEventItemManager>::Adopt(CreateEventManager(kEventRingBytes));
    m_eventManager->SetEventArrivedCallback(this, nullptr);
    m_drainer = std::thread([this] { DrainEvents(); });

    sandbox::ScopedHostNetns inside(host);
    m_layer = RefPtr<ICommunicationLayer>::Adopt(CreateCommunicationLayer(m_eventManager.Get()));
    ICommunicationLayer* layer = m_layer.Get();
    m_finder = AddModule(new CFinderModule(layer, m_identity, m_packets));
    m_names = AddModule(new CNamesModule(layer, m_identity, m_packets));
    m_submit = AddModule(new CSubmitModule(layer, m_identity, m_packets));
    m_thumbnails = AddModule(new CThumbnailModule(layer, m_identity, m_packets));
    m_applications =
        AddModule(new CListsModule(layer, CListsModule::Kind::Applications, m_identity, m_packets));
    m_webSites =
        AddModule(new CListsModule(layer, CListsModule::Kind::WebSites, m_identity, m_packets));
    m_whiteboard = AddModule(new CWhiteboardModule(layer, m_identity, m_packets));
    auto handlers = RefPtr<IPacketHandlerManager>::Adopt(layer->GetPacketHandlerManager());
    const auto teacher = [this] { return m_identity.teacherAddress.load(); };
    for (CPacketHandler* handler :
         {static_cast<CPacketHandler*>(new CCommandPacketHandler(layer, nullptr, teacher)),
          static_cast<CPacketHandler*>(new CBlockPacketHandler(layer))}) {
        handlers->AddPacketHandler(handler);
        handler->Release();
    }
    m_started = layer->Startup(host.addressNetOrder, inet_addr(kChannelGroup), kChannelPort) == 1;
}

SimStudent::~SimStudent() {
    m_layer->Shutdown();
    {
        std::lock_guard<std::mutex> hold(m_drainMutex);
        m_stopping = true;
        m_drainWake.notify_all();
    }
    m_drainer.join();
    m_modules.clear();
    m_layer.Reset();
}

void SimStudent::OnEventArrived(void*) {
    std::lock_guard<std::mutex> hold(m_drainMutex);
    m_eventsWaiting = true;
    m_drainWake.notify_all();
}

void SimStudent::DrainEvents() {
    for (;;) {
        bool stopping = false;
        {
            std::unique_lock<std::mutex> hold(m_drainMutex);
            m_drainWake.wait(hold, [this] { return m_eventsWaiting || m_stopping; });
            m_eventsWaiting = false;
            stopping = m_stopping;
        }
        while (IEventItem* item = m_eventManager->GetPendingEvent()) {
            const auto* bytes = static_cast<const uint8_t*>(item->GetData());
            uint32_t code = 0, length = 0;
            std::memcpy(&code, bytes, 4);
            std::memcpy(&length, bytes + 4, 4);
            std::vector<uint8_t> payload(bytes + 8, bytes + 8 + length);
            m_eventManager->RecycleEvent(item);
            if (code == event_code::kBlockArrived) {
                BlockArrived block;
                if (!TakeBlockArrived(payload.data(), length, block)) continue;
                payload.assign(8, 0);
                std::memcpy(payload.data(), &block.source, 4);
                std::memcpy(payload.data() + 4, &block.tag, 4);
                payload.insert(payload.end(), block.block.begin(), block.block.end());
            }
            m_events.Add(code, std::move(payload));
        }
        if (stopping) return;
    }
}
