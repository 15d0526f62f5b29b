// The teacher's kept messages on a virtual network, with students that run the students' own
// command receiver: students whose acknowledgements were lost or whose cable was cut, heard
// again together at the give-up while late copies of the first send still reach them, and a
// student heard again long after it took the first send, each show the message exactly once,
// and the teacher counts it delivered, also after another host has flooded the student with
// commands of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "Library/LibBaseTrans/CommandReceiver.h"
#include "Library/LibBaseTrans/CommandTransaction.h"
#include "Library/LibBaseTrans/EventCodes.h"
#include "Library/LibTeacherFrame/MessageCourier.h"
#include "tests/LibCommChannel/VirtualChannel.h"

namespace {

using Student = PendingMessages::Student;

class MessageCourierTest : public ::testing::Test {
protected:
    struct Pupil {
        VirtualNetwork::Peer* peer;
        Student mac;
        int arrivals = 0;  // of the teacher's message
        int others = 0;    // any other command shown
    };

    Pupil& AddStudent(const char* address, uint8_t tag) {
        auto& peer = net.AddPeer(address);
        auto* handler = new CCommandPacketHandler(peer.layer.Get(), nullptr,
                                                  [this] { return teacher.address; });
        auto handlers = RefPtr<IPacketHandlerManager>::Adopt(peer.layer->GetPacketHandlerManager());
        handlers->AddPacketHandler(handler);
        handler->Release();
        pupils.push_back({&peer, {2, 0, 0, 0, 0, tag}});
        return pupils.back();
    }
    MessageCourier::Target TargetOf(const Pupil& p) const { return {p.peer->address, p.mac}; }

    // Runs the network for ms of virtual time as the console's main queue would: the sends'
    // ends are handled between cycles, and every student's arrivals are counted.
    void Run(uint64_t ms) {
        net.RunUntil(
            [&] {
                Drain();
                return false;
            },
            ms);
        Drain();
    }
    void Drain() {
        while (!posted.empty()) {
            auto work = std::move(posted.front());
            posted.erase(posted.begin());
            work();
        }
        for (Pupil& p : pupils)
            for (const auto& record : DrainEvents(*p.peer->events))
                if (record.code == event_code::kCommandArrived)
                    ++(IsOurs(record) ? p.arrivals : p.others);
    }
    // The arrival's payload: u32 length, the command, a spare byte.
    bool IsOurs(const EventRecord& record) const {
        return record.payload.size() == 4 + command.size() + 1 &&
               std::equal(command.begin(), command.end(), record.payload.begin() + 4);
    }

    VirtualNetwork net;
    VirtualNetwork::Peer& teacher = net.AddPeer("10.0.0.1");
    std::vector<Pupil> pupils;  // reserved below: the fixture hands out references
    std::vector<std::function<void()>> posted;
    MessageCourier courier{
        [this](std::function<void()> work) { posted.push_back(std::move(work)); }, {}};
    const std::vector<uint8_t> command{13, 0, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 'H', 'i'};

    void SetUp() override {
        pupils.reserve(8);
        courier.SetChannel(teacher.layer.Get(), teacher.address);
        courier.SetClock([this] { return net.Now(); });
    }
};

TEST_F(MessageCourierTest, StudentsHeardAgainTogetherAtTheGiveUpShowAClassMessageOnce) {
    // Ann and Bo took the first send but their answers are lost; Cy and Di are cut off, and a
    // copy of the first send, held back on the way, reaches each of them as its cable comes back.
    Pupil& ann = AddStudent("10.0.0.11", 1);
    Pupil& bo = AddStudent("10.0.0.12", 2);
    Pupil& cy = AddStudent("10.0.0.13", 3);
    Pupil& di = AddStudent("10.0.0.14", 4);
    ann.peer->offline = bo.peer->offline = false;
    cy.peer->offline = di.peer->offline = true;
    std::map<uint32_t, WireDatagram> firstCopy;  // by student
    bool answersLost = true;
    net.SetTap([&](const WireDatagram& d) {
        if (d.Type() == packet_type::COMD && !firstCopy.count(d.destination.address()))
            firstCopy[d.destination.address()] = d;
        if (answersLost && d.Type() == packet_type::CMRT) {
            for (Pupil& p : pupils)
                if (p.peer->address == d.source) p.peer->offline = true;  // gone at its answer
        }
    });
    std::vector<MessageCourier::Target> targets;
    for (const Pupil& p : pupils) targets.push_back(TargetOf(p));
    const uint64_t id = courier.Send(command, "Hi", targets);
    Run(CCommandTransaction::kGiveUpMs);
    ASSERT_EQ(ann.arrivals, 1);
    ASSERT_EQ(bo.arrivals, 1);
    for (const Pupil& p : pupils) ASSERT_EQ(courier.Kept().KeptFor(p.mac), 1u);

    answersLost = false;
    for (Pupil& p : pupils) p.peer->offline = false;
    for (const Pupil* late : {&cy, &di}) {
        const WireDatagram& copy = firstCopy.at(late->peer->address);
        net.Inject(copy.source, copy.destination, copy.bytes);
    }
    for (const Pupil& p : pupils) courier.Heard(p.peer->address, p.mac);  // one main-queue turn
    Run(20000);

    for (const Pupil& p : pupils) EXPECT_EQ(p.arrivals, 1) << "student " << int(p.mac[5]);
    EXPECT_EQ(courier.Kept().StatusOf(id).undelivered, 0u) << "every student acknowledged it";
    EXPECT_EQ(courier.Kept().Count(), 0u);
}

TEST_F(MessageCourierTest, AStudentHeardAgainLongAfterItTookTheFirstSendShowsItOnce) {
    struct Case {
        const char* label;
        uint64_t awayMs;  // from the first send to the student's return
    };
    const Case cases[] = {
        {"25 s", 25000},
        {"past the receiver's own linger", 90000},
        {"three hours", 3ull * 3600 * 1000},
    };
    const char* addresses[] = {"10.0.0.21", "10.0.0.22", "10.0.0.23"};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        pupils.clear();
        Pupil& ann = AddStudent(addresses[i], static_cast<uint8_t>(i + 1));
        net.SetTap([&](const WireDatagram& d) {
            if (d.Type() == packet_type::CMRT) ann.peer->offline = true;  // gone at its answer
        });
        const MessageCourier::Target one[] = {TargetOf(ann)};
        const uint64_t id = courier.Send(command, "Hi", one);
        Run(c.awayMs);
        ASSERT_EQ(courier.Kept().KeptFor(ann.mac), 1u) << c.label;
        net.SetTap({});
        ann.peer->offline = false;
        courier.Heard(ann.peer->address, ann.mac);
        Run(20000);
        EXPECT_EQ(ann.arrivals, 1) << c.label;
        EXPECT_EQ(courier.Kept().StatusOf(id).undelivered, 0u) << c.label;
    }
}

// The teacher sent a student an ordinary command a while ago, forty other addresses then send
// it commands of their own, the teacher's kept message is taken with its acknowledgement lost,
// and one more address comes: sent again past the student's own linger, the message is known as
// taken and not shown twice.
TEST_F(MessageCourierTest, ForgedSendersNeverMakeAStudentForgetItsTeachersKeptMessage) {
    Pupil& ann = AddStudent("10.0.0.11", 1);
    const CIpAddress student = CIpAddress::FromHostPort(ann.peer->address, VirtualNetwork::kPort);
    int forgers = 0;
    const auto forge = [&] {
        std::vector<uint8_t> bytes(ICommunicationLayer::kDatagramBytes);
        CByteWriter out(bytes);
        const uint8_t forged[] = {0x66};
        ASSERT_TRUE(WriteCommandDatagram(out, NewRandomGuid(), PendingMessages::kStudentMemoryMs,
                                         teacher.address, forged));
        bytes.resize(out.Written());
        const std::string from = "10.0.2." + std::to_string(++forgers);
        net.Inject(VirtualNetwork::Address(from.c_str()), student, std::move(bytes));
    };

    auto* ordinary = new CCommandTransaction(teacher.layer.Get());
    ASSERT_TRUE(ordinary->AddToTransactionManager());
    const uint8_t word[] = {1};
    ASSERT_EQ(ordinary->StartSendCommand(teacher.address, &ann.peer->address, 1, word, 1), 1);
    ordinary->Release();
    Run(25000);  // past what the ordinary command asked
    for (int i = 0; i < 40; ++i) forge();
    Run(1000);
    ASSERT_EQ(ann.others, 41);

    net.SetTap([&](const WireDatagram& d) {
        if (d.Type() == packet_type::CMRT) ann.peer->offline = true;  // gone at its answer
    });
    const MessageCourier::Target one[] = {TargetOf(ann)};
    const uint64_t id = courier.Send(command, "Hi", one);
    Run(61000);  // past the give-up and the student's own linger
    ASSERT_EQ(ann.arrivals, 1);
    ASSERT_EQ(courier.Kept().KeptFor(ann.mac), 1u);
    net.SetTap({});
    ann.peer->offline = false;
    forge();
    Run(1000);
    ASSERT_EQ(ann.others, 42);

    courier.Heard(ann.peer->address, ann.mac);
    Run(20000);
    EXPECT_EQ(ann.arrivals, 1) << "shown once";
    EXPECT_EQ(courier.Kept().StatusOf(id).undelivered, 0u);
}

// A host on the class's network sends a student commands of its own that ask to be remembered as
// long as a kept message, writing the teacher's address in them. Sent again, the teacher's
// message is still known to the student that took it, and the host's commands are answered to
// the host alone.
TEST_F(MessageCourierTest, AFloodFromAnotherHostNeitherShowsAKeptMessageTwiceNorAnswersElsewhere) {
    Pupil& ann = AddStudent("10.0.0.11", 1);
    const uint32_t hostile = VirtualNetwork::Address("10.0.0.66");
    net.SetTap([&](const WireDatagram& d) {
        if (d.Type() == packet_type::CMRT) ann.peer->offline = true;  // gone at its answer
    });
    const MessageCourier::Target one[] = {TargetOf(ann)};
    const uint64_t id = courier.Send(command, "Hi", one);
    Run(CCommandTransaction::kGiveUpMs);
    ASSERT_EQ(ann.arrivals, 1);
    ASSERT_EQ(courier.Kept().KeptFor(ann.mac), 1u);
    ann.peer->offline = false;

    std::map<uint32_t, int> answersTo;  // the student's acknowledgements, by destination
    net.SetTap([&](const WireDatagram& d) {
        if (d.Type() == packet_type::CMRT && d.source == ann.peer->address)
            ++answersTo[d.destination.address()];
    });
    // As many as the student's receive budget takes at once, a round a minute, and a last few
    // that come again long after their transactions have gone: repeats, answered and not shown.
    const int rounds[] = {1000, 1000, 1000, 1000, 1000, 100};
    const CIpAddress student = CIpAddress::FromHostPort(ann.peer->address, VirtualNetwork::kPort);
    std::vector<std::vector<uint8_t>> lastRound;
    int flood = 0;
    for (const int count : rounds) {
        lastRound.clear();
        for (int i = 0; i < count; ++i) {
            std::vector<uint8_t> bytes(ICommunicationLayer::kDatagramBytes);
            CByteWriter out(bytes);
            const uint8_t forged[] = {0x66};
            ASSERT_TRUE(WriteCommandDatagram(
                out, NewRandomGuid(), PendingMessages::kStudentMemoryMs, teacher.address, forged));
            bytes.resize(out.Written());
            net.Inject(hostile, student, bytes);
            lastRound.push_back(std::move(bytes));
        }
        flood += count;
        Run(61000);
    }
    ASSERT_EQ(ann.others, flood) << "the student took every command of the flood";
    for (const auto& bytes : lastRound) net.Inject(hostile, student, bytes);
    Run(1000);
    EXPECT_EQ(ann.others, flood) << "a repeat is not shown again";
    EXPECT_EQ(answersTo, (std::map<uint32_t, int>{{hostile, flood + int(lastRound.size())}}));

    answersTo.clear();
    courier.Heard(ann.peer->address, ann.mac);
    Run(20000);
    EXPECT_EQ(ann.arrivals, 1) << "the kept message is known as taken";
    EXPECT_EQ(courier.Kept().StatusOf(id).undelivered, 0u);
    EXPECT_EQ(answersTo, (std::map<uint32_t, int>{{teacher.address, 1}}));
}

}  // namespace
