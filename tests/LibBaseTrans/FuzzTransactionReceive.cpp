// Fuzz target over the command channel's receive path: datagrams go through a layer's header
// checks into the command and block handlers, the receivers they create, and the live sending
// transactions (whose identifiers the input may borrow), with virtual time moving between them.
//
// Input: records of [selector][length, 2 bytes little-endian][datagram bytes]. Selector bits:
// 0-1 borrow an identifier (1 the command sender's, 2 the block sender's), 2 send to the
// teacher instead of the student, 3-7 advance the clock by that many times 100 ms afterwards.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Library/LibBaseTrans/BlockReceiver.h"
#include "Library/LibBaseTrans/BlockSender.h"
#include "Library/LibBaseTrans/CommandReceiver.h"
#include "Library/LibBaseTrans/CommandTransaction.h"
#include "Library/LibBaseTrans/EventCodes.h"
#include "tests/LibCommChannel/VirtualChannel.h"

namespace {

constexpr _GUID kCommandId{{0xC0, 1, 2, 3, 4, 5, 6, 0x47, 0x88, 9, 10, 11, 12, 13, 14, 15}};
constexpr _GUID kBlockId{{0xB0, 1, 2, 3, 4, 5, 6, 0x47, 0x88, 9, 10, 11, 12, 13, 14, 15}};

void AddHandlers(VirtualNetwork::Peer& peer, std::vector<CPacketHandler*>& keep) {
    auto handlers = RefPtr<IPacketHandlerManager>::Adopt(peer.layer->GetPacketHandlerManager());
    for (CPacketHandler* handler :
         {static_cast<CPacketHandler*>(new CCommandPacketHandler(peer.layer.Get())),
          static_cast<CPacketHandler*>(new CBlockPacketHandler(peer.layer.Get()))}) {
        handlers->AddPacketHandler(handler);
        keep.push_back(handler);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<CPacketHandler*> handlers;
    {
        VirtualNetwork net(1, 64 << 10);
        auto& teacher = net.AddPeer("10.0.0.1");
        auto& student = net.AddPeer("10.0.0.2");
        AddHandlers(teacher, handlers);
        AddHandlers(student, handlers);

        auto* command = new CCommandTransaction(teacher.layer.Get(), &kCommandId);
        command->AddToTransactionManager();
        const uint8_t bytes[3] = {1, 2, 3};
        command->StartSendCommand(teacher.address, &student.address, 1, bytes, sizeof bytes);
        command->Release();
        auto* block = new CBlockSenderTransaction(teacher.layer.Get(), &kBlockId);
        block->AddToTransactionManager();
        const std::vector<uint8_t> payload(3000, 0x5A);
        block->StartSendBlock(teacher.address, student.address, 1, payload.data(),
                              uint32_t(payload.size()));
        block->Release();
        student.offline = true;  // only the fuzzer speaks for the student

        size_t pos = 0;
        while (size - pos >= 3) {
            const uint8_t selector = data[pos];
            size_t length = data[pos + 1] | size_t(data[pos + 2]) << 8;
            pos += 3;
            if (length > size - pos) length = size - pos;
            if (length > 1440) length = 1440;
            std::vector<uint8_t> datagram(data + pos, data + pos + length);
            pos += length;
            if (datagram.size() >= 28 && (selector & 3) != 0) {
                const _GUID& id = (selector & 3) == 1 ? kCommandId : kBlockId;
                std::copy(id.bytes.begin(), id.bytes.end(), datagram.begin() + 12);
            }
            const uint32_t to = (selector & 4) ? teacher.address : student.address;
            student.offline = false;
            net.Inject(VirtualNetwork::Address("10.0.0.9"), CIpAddress::FromHostPort(to, 4705),
                       std::move(datagram));
            net.RunFor(0);
            student.offline = true;
            net.RunFor(uint64_t(selector >> 3) * 100);
        }
        net.RunFor(70000);  // every time-out of every transaction falls due
        for (auto* peer : {&teacher, &student}) {
            // The arrival events own heap copies of their blocks.
            for (const auto& record : DrainEvents(*peer->events)) {
                BlockArrived arrived;
                if (record.code == event_code::kBlockArrived) {
                    TakeBlockArrived(record.payload.data(), uint32_t(record.payload.size()),
                                     arrived);
                }
            }
        }
    }
    for (CPacketHandler* handler : handlers) handler->Release();
    return 0;
}
