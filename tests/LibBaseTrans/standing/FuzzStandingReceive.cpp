// Fuzz target over the receive paths of the teacher's standing transactions: the finder
// (applying), names, file submission, thumbnails, applications, web sites and the whiteboard,
// each set up with one known student so that the input can reach their deeper states, with
// virtual time moving between datagrams.
//
// Input: records of [selector][length, 2 bytes little-endian][datagram bytes]. Selector bits
// 0-2 pick the conversation whose identifier is written into the datagram (7: left as is),
// bits 3-7 advance the clock by that many times 100 ms afterwards.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Library/LibBaseTrans/EventCodes.h"
#include "Library/LibBaseTrans/FileSubmissionTransaction.h"
#include "Library/LibBaseTrans/MemberNamesTransaction.h"
#include "Library/LibBaseTrans/StudentAppsTransaction.h"
#include "Library/LibBaseTrans/TeacherFinderTransaction.h"
#include "Library/LibBaseTrans/ThumbnailTransaction.h"
#include "Library/LibBaseTrans/WebSitesTransaction.h"
#include "Library/LibBaseTrans/WhiteboardAnnounceTransaction.h"
#include "tests/LibCommChannel/VirtualChannel.h"

namespace {

const _GUID* const kIds[7] = {&standing_guid::kTeacherFinder,  &standing_guid::kNames,
                              &standing_guid::kFileSubmission, &standing_guid::kThumbnails,
                              &standing_guid::kApplications,   &standing_guid::kWebSites,
                              &standing_guid::kWhiteboard};

template <typename T>
T* Add(T* transaction) {
    transaction->AddToTransactionManager();
    transaction->Release();  // the manager's reference keeps it until the layer goes
    return transaction;
}

void Drain(IEventItemManager& events) {
    for (auto& record : DrainEvents(events)) {
        if (record.code == event_code::kProcessStarted ||
            record.code == event_code::kWebSiteOpened) {
            DiscoveredId discovered;
            TakeDiscoveredInfo(record.payload.data(), uint32_t(record.payload.size()), discovered);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    VirtualNetwork net(1, 400u << 10);  // room for the largest picture's event
    auto& teacher = net.AddPeer("10.0.0.1");
    const uint32_t student = VirtualNetwork::Address("10.0.0.2");
    ICommunicationLayer* layer = teacher.layer.Get();
    const tagCLIENTID id{{2, 0, 0, 0, 0, 2}};
    const unsigned short name[] = {'S', 0};
    uint32_t loggedIn = 1, address = student;
    const MemberView member{&loggedIn, &address};

    auto* finder = Add(new CFindTeacherTransaction(layer, kIds[0]));
    finder->BeginClaim(name, teacher.address, &id, 1);
    finder->SetLocked(1);
    auto* names = Add(new CNameTransaction(layer, kIds[1]));
    names->Startup();
    names->AddClient(id, name);
    names->SetClientLogin(id, student);
    auto* submit = Add(new CSubmitFileTransaction(layer, kIds[2]));
    submit->SetSubmitQuota(1 << 20, 4);
    auto* thumbs = Add(new CThumbnailTransaction(layer, kIds[3]));
    thumbs->AddStudent(student);
    Add(new CApplicationTransaction(layer, kIds[4]))->AddStudent(student);
    Add(new CWebSiteTransaction(layer, kIds[5]))->AddStudent(student);
    auto* board = Add(new CWhiteboardTransaction(layer, kIds[6]));
    board->Start(0, 1, &member);
    board->SetState(1, 0, nullptr);
    board->SetMembersCodraw(&member, 1, 1);

    size_t pos = 0;
    while (size - pos >= 3) {
        const uint8_t selector = data[pos];
        size_t length = data[pos + 1] | size_t(data[pos + 2]) << 8;
        pos += 3;
        if (length > size - pos) length = size - pos;
        if (length > 1440) length = 1440;
        std::vector<uint8_t> datagram(data + pos, data + pos + length);
        pos += length;
        const unsigned family = selector & 7;
        if (datagram.size() >= 28 && family < 7) {
            std::copy(kIds[family]->bytes.begin(), kIds[family]->bytes.end(),
                      datagram.begin() + 12);
        }
        net.Inject(student, CIpAddress::FromHostPort(teacher.address, 4705), std::move(datagram));
        net.RunFor(0);
        Drain(*teacher.events);
        net.RunFor(uint64_t(selector >> 3) * 100);
        Drain(*teacher.events);
    }
    finder->BeginQuit();
    finder->FinishQuit();
    names->Shutdown();
    board->Stop();
    net.RunFor(70000);
    Drain(*teacher.events);
    return 0;
}
