// Acknowledged commands on a virtual network: repeats, acknowledgements, the give-up report and
// the sender's own end callback, exactly-once delivery under loss, and the caps on what a peer
// can make a receiver hold.
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Library/LibBaseTrans/CommandReceiver.h"
#include "Library/LibBaseTrans/CommandTransaction.h"
#include "Library/LibBaseTrans/EventCodes.h"
#include "Library/LibBaseTrans/TakenCommands.h"
#include "tests/LibCommChannel/VirtualChannel.h"

namespace {

struct TimedEvent {
    uint64_t at;
    EventRecord record;
};

class CommandTest : public ::testing::Test {
protected:
    // teacherAddress: the console the student belongs to, 0 for none known.
    VirtualNetwork::Peer& AddStudent(const char* address,
                                     std::shared_ptr<CReceiveBudget> budget = nullptr,
                                     uint32_t teacherAddress = 0) {
        auto& peer = net.AddPeer(address);
        CCommandPacketHandler::TeacherOf teacherOf;
        if (teacherAddress != 0) teacherOf = [teacherAddress] { return teacherAddress; };
        auto* handler =
            new CCommandPacketHandler(peer.layer.Get(), std::move(budget), std::move(teacherOf));
        auto handlers = RefPtr<IPacketHandlerManager>::Adopt(peer.layer->GetPacketHandlerManager());
        handlers->AddPacketHandler(handler);
        handlers_.push_back(handler);
        return peer;
    }
    void TearDown() override {
        for (auto* handler : handlers_) handler->Release();
    }

    // 0 as well when the manager refuses the given identifier. rememberMs 0: the default ask.
    int Send(const std::vector<uint32_t>& members, const std::vector<uint8_t>& command,
             CCommandTransaction::EndCallback ended = {}, const _GUID* id = nullptr,
             uint32_t rememberMs = 0) {
        auto* transaction = new CCommandTransaction(teacher.layer.Get(), id);
        if (ended) transaction->SetEndCallback(std::move(ended));
        if (rememberMs != 0) transaction->RememberFor(rememberMs);
        if (!transaction->AddToTransactionManager()) {
            transaction->Release();
            return 0;
        }
        const int started = transaction->StartSendCommand(
            teacher.address, members.data(), static_cast<int>(members.size()), command.data(),
            static_cast<uint32_t>(command.size()));
        transaction->Release();
        return started;
    }

    // Runs for ms of virtual time, collecting the peer's events with the time they appeared.
    void RunCollecting(uint64_t ms, VirtualNetwork::Peer& peer, std::vector<TimedEvent>& out) {
        net.RunUntil(
            [&] {
                for (auto& record : DrainEvents(*peer.events)) out.push_back({net.Now(), record});
                return false;
            },
            ms);
        for (auto& record : DrainEvents(*peer.events)) out.push_back({net.Now(), record});
    }

    CCommandPacketHandler& HandlerOf(size_t student) { return *handlers_.at(student); }

    VirtualNetwork net;
    VirtualNetwork::Peer& teacher = net.AddPeer("10.0.0.1");
    std::vector<CCommandPacketHandler*> handlers_;
};

TEST_F(CommandTest, MembersAcknowledgingAtOnceLaterAndNever) {
    auto& a = AddStudent("10.0.0.11");
    auto& b = AddStudent("10.0.0.12");
    auto& c = AddStudent("10.0.0.13");
    b.offline = true;
    c.offline = true;
    std::map<uint32_t, int> commandsTo;
    net.SetTap([&](const WireDatagram& d) {
        if (d.Type() == packet_type::COMD) ++commandsTo[d.destination.address()];
    });
    const uint64_t start = net.Now();
    ASSERT_EQ(Send({a.address, b.address, c.address}, {1, 2, 3}), 1);

    std::vector<TimedEvent> events;
    RunCollecting(4500, teacher, events);
    b.offline = false;  // B hears the repeat at 5000 ms
    RunCollecting(30000, teacher, events);

    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].record.code, event_code::kCommandAcknowledged);
    EXPECT_EQ(events[0].record.U32(0), a.address);
    EXPECT_EQ(events[0].at, start);
    EXPECT_EQ(events[1].record.code, event_code::kCommandAcknowledged);
    EXPECT_EQ(events[1].record.U32(0), b.address);
    EXPECT_EQ(events[1].at, start + 5000);
    EXPECT_EQ(events[2].record.code, event_code::kCommandNotAcknowledged);
    EXPECT_EQ(events[2].record.U32(0), c.address);
    EXPECT_EQ(events[2].at, start + 15000);

    EXPECT_EQ(commandsTo[a.address], 1);
    EXPECT_EQ(commandsTo[b.address], 6);   // at 0, 1000, ... 5000
    EXPECT_GE(commandsTo[c.address], 15);  // every second until the give-up at 15000
    EXPECT_LE(commandsTo[c.address], 16);
    EXPECT_EQ(teacher.layer->LiveTransactions(), 0u);

    // Each student that heard the command reported it once.
    for (auto* peer : {&a, &b}) {
        const auto arrived = DrainEvents(*peer->events);
        ASSERT_EQ(arrived.size(), 1u);
        EXPECT_EQ(arrived[0].code, event_code::kCommandArrived);
        EXPECT_EQ(arrived[0].U32(0), 3u);
        EXPECT_EQ(arrived[0].payload.size(), 3u + 5u);
    }
}

// The sender hears each member's end of its own command once, as the events say it; a
// transaction dropped with its layer before its end gives up the members left.
TEST_F(CommandTest, TheEndCallbackHearsEachMembersEndOnceAndALayerShutDownGivesUpTheRest) {
    auto& a = AddStudent("10.0.0.11");
    auto& c = AddStudent("10.0.0.13");
    c.offline = true;
    std::vector<std::pair<uint32_t, bool>> ends;
    const auto record = [&](uint32_t member, bool acknowledged) {
        ends.emplace_back(member, acknowledged);
    };
    ASSERT_EQ(Send({a.address, c.address}, {1, 2, 3}, record), 1);
    std::vector<TimedEvent> events;
    RunCollecting(20000, teacher, events);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(ends,
              (std::vector<std::pair<uint32_t, bool>>{{a.address, true}, {c.address, false}}));

    // A class of its own, gone with its layer three seconds into the repeats.
    ends.clear();
    {
        VirtualNetwork gone;
        auto& sender = gone.AddPeer("10.0.0.1");
        auto* transaction = new CCommandTransaction(sender.layer.Get());
        transaction->SetEndCallback(record);
        transaction->AddToTransactionManager();
        const uint8_t command[1] = {4};
        ASSERT_EQ(transaction->StartSendCommand(sender.address, &c.address, 1, command, 1), 1);
        transaction->Release();
        gone.RunUntil([] { return false; }, 3000);
        EXPECT_TRUE(ends.empty()) << "still repeating";
    }
    EXPECT_EQ(ends, (std::vector<std::pair<uint32_t, bool>>{{c.address, false}}));
}

// A student got the command but its acknowledgements were lost. Told of the give-up, the
// sender sends again under the same identifier (already free), and the student takes it as a
// repeat: it acknowledges without showing the command twice.
TEST_F(CommandTest, ASendAgainUnderTheGivenUpIdentifierIsTakenAndArrivesAsARepeat) {
    auto& c = AddStudent("10.0.0.13");
    net.SetTap([&](const WireDatagram& d) {
        if (d.Type() == packet_type::CMRT) c.offline = true;  // its cable goes at its answer
    });
    const _GUID id = NewRandomGuid();
    std::vector<std::pair<uint32_t, bool>> ends;
    int again = -1;
    const auto record = [&](uint32_t member, bool acknowledged) {
        ends.emplace_back(member, acknowledged);
    };
    ASSERT_EQ(Send(
                  {c.address}, {5, 6},
                  [&](uint32_t member, bool acknowledged) {
                      record(member, acknowledged);
                      net.SetTap({});
                      c.offline = false;
                      again = Send({c.address}, {5, 6}, record, &id);
                  },
                  &id),
              1);
    std::vector<TimedEvent> events;
    RunCollecting(20000, c, events);
    EXPECT_EQ(again, 1) << "the identifier was free when the give-up was told";
    EXPECT_EQ(ends,
              (std::vector<std::pair<uint32_t, bool>>{{c.address, false}, {c.address, true}}));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].record.code, event_code::kCommandArrived);
}

TEST_F(CommandTest, AReceiverKnowsATakenCommandAgainForTheTimeItsSenderAsked) {
    constexpr uint64_t kHour = 3600 * 1000;
    struct Case {
        const char* label;
        uint32_t askedMs;
        uint64_t againAfterMs;  // from the first send to the send again under its identifier
        int arrivals;
    };
    const Case cases[] = {
        {"the usual ask, forgotten", tagPACKET_COMMAND::kSenderTimeoutMs, 30000, 2},
        {"past the receiver's own linger", 2 * kHour, 90000, 1},
        {"just inside the ask", 2 * kHour, 2 * kHour - 1000, 1},
        {"just past the ask", 2 * kHour, 2 * kHour + 1000, 2},
        {"an ask beyond the cap", 20 * kHour, CTakenCommands::kMaxRememberMs + 1000, 2},
    };
    const char* addresses[] = {"10.0.0.21", "10.0.0.22", "10.0.0.23", "10.0.0.24", "10.0.0.25"};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        auto& student = AddStudent(addresses[i]);
        const _GUID id = NewRandomGuid();
        int acknowledged = 0;
        const auto count = [&](uint32_t, bool ack) { acknowledged += ack; };
        ASSERT_EQ(Send({student.address}, {4, 2}, count, &id, c.askedMs), 1) << c.label;
        net.RunFor(c.againAfterMs);
        ASSERT_EQ(Send({student.address}, {4, 2}, count, &id, c.askedMs), 1) << c.label;
        net.RunFor(20000);
        EXPECT_EQ(acknowledged, 2) << c.label;
        EXPECT_EQ(DrainEvents(*student.events).size(), size_t(c.arrivals)) << c.label;
    }
}

// A sender that fills its share forgets first its own identifier due first; what another
// sender sent, and the same identifier from another host, stay apart.
TEST(TakenCommandsTest, EachSenderHoldsAtMostItsShareForgettingFirstItsOwnDueFirst) {
    constexpr uint32_t kTeacher = 1;
    constexpr uint32_t kFlooder = 2;
    CTakenCommands taken;
    const _GUID kept = NewRandomGuid();
    taken.Remember(kTeacher, kept, 0, 1000);  // due before any of the flood
    const _GUID soonest = NewRandomGuid();
    taken.Remember(kFlooder, soonest, 0, 1000);
    std::vector<_GUID> others;
    for (size_t i = 1; i < CTakenCommands::kEntriesPerSender; ++i) {
        others.push_back(NewRandomGuid());
        taken.Remember(kFlooder, others.back(), 0, 60000);
    }
    EXPECT_EQ(taken.Count(), CTakenCommands::kEntriesPerSender + 1);
    const _GUID newest = NewRandomGuid();
    taken.Remember(kFlooder, newest, 10, 60000);
    EXPECT_EQ(taken.Count(), CTakenCommands::kEntriesPerSender + 1);
    EXPECT_FALSE(taken.Knows(kFlooder, soonest, 10));
    EXPECT_TRUE(taken.Knows(kFlooder, newest, 10));
    EXPECT_TRUE(taken.Knows(kTeacher, kept, 10)) << "another sender's share is its own";
    EXPECT_FALSE(taken.Knows(kFlooder, kept, 10));
    EXPECT_FALSE(taken.Knows(kTeacher, newest, 10));
    EXPECT_TRUE(taken.Knows(kFlooder, others.front(), 59999));
    EXPECT_FALSE(taken.Knows(kFlooder, others.front(), 60000)) << "forgotten when its time is out";
}

// With every place taken, a new sender first clears out a sender whose asks have all run out,
// and failing that the latest comer: those heard first keep their shares. The teacher's share
// never makes way, spent or latest.
TEST(TakenCommandsTest, ANewSenderToAFullMemoryTakesASpentPlaceOrElseTheLatestComers) {
    constexpr uint64_t kHour = 3600 * 1000;
    struct Case {
        const char* label;
        uint32_t secondAsksMs;  // the second sender's ask; every other sender asks an hour
        uint64_t newcomerAtMs;
        uint32_t teacher;  // 0: none known
        uint32_t gone;     // the sender whose share makes way
    };
    constexpr uint32_t kLatest = CTakenCommands::kMaxSenders;
    const Case cases[] = {
        {"all live", kHour, 1000, 0, kLatest},
        {"the second spent", 1000, 1000, 0, 2},
        {"the second live a moment longer", 1001, 1000, 0, kLatest},
        {"the second spent, and the teacher", 1000, 1000, 2, kLatest},
        {"the teacher the latest comer", kHour, 1000, kLatest, kLatest - 1},
    };
    for (const Case& c : cases) {
        CTakenCommands taken;
        taken.SetTeacher(c.teacher);
        std::vector<_GUID> ids;  // by sender, from 1
        for (uint32_t sender = 1; sender <= CTakenCommands::kMaxSenders; ++sender) {
            ids.push_back(NewRandomGuid());
            taken.Remember(sender, ids.back(), 0, sender == 2 ? c.secondAsksMs : kHour);
        }
        const _GUID fresh = NewRandomGuid();
        taken.Remember(kLatest + 1, fresh, c.newcomerAtMs, kHour);
        EXPECT_TRUE(taken.Knows(kLatest + 1, fresh, c.newcomerAtMs)) << c.label;
        for (uint32_t sender = 1; sender <= CTakenCommands::kMaxSenders; ++sender) {
            const bool live = sender != 2 || c.secondAsksMs > c.newcomerAtMs;
            EXPECT_EQ(taken.Knows(sender, ids[sender - 1], c.newcomerAtMs),
                      live && sender != c.gone)
                << c.label << ", sender " << sender;
        }
    }
}

TEST_F(CommandTest, CommandToNobodyEndsSilentlyOrAtTheFirstAcknowledgement) {
    AddStudent("10.0.0.11");
    int sent = 0;
    net.SetTap([&](const WireDatagram&) { ++sent; });
    ASSERT_EQ(Send({}, {9}), 1);
    std::vector<TimedEvent> events;
    RunCollecting(20000, teacher, events);
    EXPECT_EQ(sent, 0);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(teacher.layer->LiveTransactions(), 0u);
}

TEST_F(CommandTest, MemberListedTwiceIsSentTwiceAndReportedTwice) {
    auto& a = AddStudent("10.0.0.11");
    ASSERT_EQ(Send({a.address, a.address}, {7}), 1);
    std::vector<TimedEvent> events;
    RunCollecting(20000, teacher, events);
    ASSERT_EQ(events.size(), 2u);
    for (const auto& event : events) EXPECT_EQ(event.record.code, event_code::kCommandAcknowledged);
    EXPECT_EQ(DrainEvents(*a.events).size(), 1u);  // the second copy is a repeat to the student
}

TEST_F(CommandTest, UnderThirtyPercentLossEveryCommandArrivesExactlyOnce) {
    std::vector<VirtualNetwork::Peer*> students{&AddStudent("10.0.0.11"), &AddStudent("10.0.0.12"),
                                                &AddStudent("10.0.0.13")};
    net.SetLossPerMille(300);
    std::vector<uint32_t> members;
    for (auto* s : students) members.push_back(s->address);
    constexpr uint8_t kCommands = 20;
    for (uint8_t i = 0; i < kCommands; ++i) ASSERT_EQ(Send(members, {i, 0x55}), 1);

    std::vector<TimedEvent> events;
    RunCollecting(40000, teacher, events);
    int acknowledged = 0;
    for (const auto& event : events) {
        EXPECT_EQ(event.record.code, event_code::kCommandAcknowledged);
        acknowledged += event.record.code == event_code::kCommandAcknowledged;
    }
    EXPECT_EQ(acknowledged, kCommands * 3);
    for (auto* student : students) {
        std::map<uint8_t, int> seen;
        for (const auto& record : DrainEvents(*student->events)) {
            ASSERT_EQ(record.code, event_code::kCommandArrived);
            ++seen[record.payload.at(4)];
        }
        EXPECT_EQ(seen.size(), kCommands);
        for (const auto& [command, times] : seen) EXPECT_EQ(times, 1) << int(command);
    }
}

// A COMD with the given time-out and a fresh identifier, as a peer outside would send it.
std::vector<uint8_t> ForeignCommand(uint32_t timeoutMs) {
    std::vector<uint8_t> bytes(1440);
    CByteWriter out(bytes);
    WriteCommandDatagram(out, NewRandomGuid(), timeoutMs, VirtualNetwork::Address("10.0.0.99"),
                         std::vector<uint8_t>{1});
    bytes.resize(out.Written());
    return bytes;
}

TEST_F(CommandTest, ReceivedCommandLivesAtMostSixtySecondsWhateverItsSenderAsks) {
    auto& a = AddStudent("10.0.0.11");
    net.Inject(VirtualNetwork::Address("10.0.0.99"), CIpAddress::FromHostPort(a.address, 4705),
               ForeignCommand(0xFFFFFFFF));
    net.RunFor(59999);
    EXPECT_EQ(a.layer->LiveTransactions(), 1u);
    net.RunFor(2);
    EXPECT_EQ(a.layer->LiveTransactions(), 0u);
}

// A command that names the teacher as its sender is answered to the host it came from, first
// and at every repeat from that host, and copies of it from another host go unanswered.
TEST_F(CommandTest, ACommandIsAnsweredOnlyToTheHostItCameFrom) {
    auto& a = AddStudent("10.0.0.11");
    const uint32_t hostile = VirtualNetwork::Address("10.0.0.99");
    const uint32_t bystander = VirtualNetwork::Address("10.0.0.77");
    std::vector<uint8_t> bytes(ICommunicationLayer::kDatagramBytes);
    CByteWriter out(bytes);
    const uint8_t forged[] = {1};
    ASSERT_TRUE(
        WriteCommandDatagram(out, NewRandomGuid(), 2 * 3600 * 1000, teacher.address, forged));
    bytes.resize(out.Written());
    std::map<uint32_t, int> answersTo;
    net.SetTap([&](const WireDatagram& d) {
        if (d.Type() == packet_type::CMRT) ++answersTo[d.destination.address()];
    });
    struct Case {
        const char* label;
        uint64_t atMs;  // from the first copy
        uint32_t from;
        int answers;  // to the host it came from
    };
    const Case cases[] = {
        {"the first copy", 0, hostile, 1},
        {"a repeat while its transaction lives", 1000, hostile, 1},
        {"a copy from elsewhere while it lives", 2000, bystander, 0},
        {"a repeat after its transaction has gone", 90000, hostile, 1},
    };
    uint64_t elapsed = 0;
    for (const Case& c : cases) {
        net.RunFor(c.atMs - elapsed);
        elapsed = c.atMs;
        answersTo.clear();
        net.Inject(c.from, CIpAddress::FromHostPort(a.address, 4705), bytes);
        net.RunFor(0);
        const std::map<uint32_t, int> expected =
            c.answers ? std::map<uint32_t, int>{{c.from, c.answers}} : std::map<uint32_t, int>{};
        EXPECT_EQ(answersTo, expected) << c.label;
    }
    EXPECT_EQ(DrainEvents(*a.events).size(), 1u) << "shown once";
}

TEST_F(CommandTest, FreshIdentifiersBeyondTheBudgetAreDroppedAndCounted) {
    auto budget = std::make_shared<CReceiveBudget>(8, 1 << 20);
    auto& a = AddStudent("10.0.0.11", budget);
    for (int i = 0; i < 20; ++i) {
        net.Inject(VirtualNetwork::Address("10.0.0.99"), CIpAddress::FromHostPort(a.address, 4705),
                   ForeignCommand(20000));
    }
    net.RunFor(0);
    EXPECT_EQ(a.layer->LiveTransactions(), 8u);
    EXPECT_EQ(HandlerOf(0).Drops().overBudget, 12u);
    EXPECT_EQ(DrainEvents(*a.events).size(), 8u);

    net.RunFor(20001);  // the accepted ones expire and hand their share back
    EXPECT_EQ(budget->LiveReceivers(), 0u);
    net.Inject(VirtualNetwork::Address("10.0.0.99"), CIpAddress::FromHostPort(a.address, 4705),
               ForeignCommand(20000));
    net.RunFor(0);
    EXPECT_EQ(a.layer->LiveTransactions(), 1u);
}

// Other addresses fill the student's receive budget with commands that each hold their ticket
// the longest a received command lives; the console the student belongs to still has its next
// command taken at once.
TEST_F(CommandTest, AFloodFromOtherAddressesNeverKeepsTheTeachersNextCommandAway) {
    struct Case {
        const char* label;
        int addresses;
        int each;  // commands from each address
    };
    const Case cases[] = {
        {"a hundred addresses", 100, 51},
        {"one address", 1, 1100},
    };
    const char* students[] = {"10.0.0.31", "10.0.0.32"};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        auto& a = AddStudent(students[i], nullptr, teacher.address);
        const CIpAddress to = CIpAddress::FromHostPort(a.address, VirtualNetwork::kPort);
        for (int from = 0; from < c.addresses; ++from) {
            const std::string forger = "10.0.1." + std::to_string(from + 1);
            for (int k = 0; k < c.each; ++k)
                net.Inject(VirtualNetwork::Address(forger.c_str()), to, ForeignCommand(0xFFFFFFFF));
        }
        net.RunFor(0);
        ASSERT_GT(HandlerOf(i).Drops().overBudget, 0u) << c.label << ": the budget is full";
        DrainEvents(*a.events);

        std::vector<bool> ends;
        const uint64_t start = net.Now();
        ASSERT_EQ(Send({a.address}, {7}, [&](uint32_t, bool ack) { ends.push_back(ack); }), 1);
        std::vector<TimedEvent> arrived;
        RunCollecting(999, a, arrived);
        ASSERT_EQ(arrived.size(), 1u) << c.label;
        EXPECT_EQ(arrived[0].at, start) << c.label;
        EXPECT_EQ(arrived[0].record.payload.at(4), 7) << c.label;
        RunCollecting(20000, a, arrived);
        EXPECT_EQ(ends, std::vector<bool>{true}) << c.label;
    }
}

TEST_F(CommandTest, MalformedCommandsAreCountedAndCreateNothing) {
    auto& a = AddStudent("10.0.0.11");
    auto bytes = ForeignCommand(20000);
    bytes[36] = 0xFF;  // command length far past the payload
    net.Inject(VirtualNetwork::Address("10.0.0.99"), CIpAddress::FromHostPort(a.address, 4705),
               bytes);
    net.RunFor(0);
    EXPECT_EQ(HandlerOf(0).Drops().malformed, 1u);
    EXPECT_EQ(a.layer->LiveTransactions(), 0u);
}

TEST_F(CommandTest, CommandThatCannotFitOneDatagramIsRefused) {
    auto& a = AddStudent("10.0.0.11");
    std::vector<uint32_t> sizes;
    net.SetTap([&](const WireDatagram& d) {
        if (d.Type() == packet_type::COMD) sizes.push_back(uint32_t(d.bytes.size()));
    });
    EXPECT_EQ(Send({a.address}, std::vector<uint8_t>(1400, 1)), 0);
    EXPECT_EQ(Send({a.address}, std::vector<uint8_t>(1399, 1)), 1);
    net.RunFor(0);
    EXPECT_EQ(sizes, std::vector<uint32_t>{1440});
}

}  // namespace
