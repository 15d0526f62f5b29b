// The event centre end to end on the headless main loop: worker threads raise every event of
// the teacher core's table, and the views' side sees each published row on the main thread,
// in each worker's order, with the right object under its class name; "NONE" rows carry
// empty user information and unset rows post nothing. Also the centre's drop reasons.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Library/LibOcNetworkDataModel/ChatAndSignInParams.h"
#include "Library/LibOcNetworkDataModel/EventTables.h"
#include "Library/LibOcNetworkDataModel/MemberInfo.h"
#include "Library/LibOcNetworkDataModel/SessionParams.h"
#include "Platform/Foundation/Notification.h"
#include "Platform/Foundation/testing/MainLoopTest.h"
#include "tests/LibOcNetworkDataModel/RecordBuilder.h"

namespace {

// Tags name the raising worker, round and row: worker * 100000 + round * 100 + id.
uint32_t Tag(uint32_t worker, uint32_t round, int id) {
    return worker * 100000 + round * 100 + static_cast<uint32_t>(id);
}

std::u16string TagText(uint32_t tag) {
    const std::string text = std::to_string(tag);
    return std::u16string(text.begin(), text.end());
}

// One event's bytes plus the records they point to, alive while NotifyEvent runs.
struct Payload {
    std::vector<uint8_t> bytes;
    std::vector<uint8_t> pointee1, pointee2;
};

Payload MakePayload(int id, uint32_t tag) {
    Payload p;
    const std::string cls = kTeacherMainWorkEvents[id].className;
    if (cls == "MemberInfo") {
        p.bytes = RecordBuilder(458).u32(0, 1).u32(32, tag).text16(228, TagText(tag));
    } else if (cls == "StringObject") {
        p.bytes = RecordBuilder(6).u32(0, tag);
    } else if (cls == "StudentMessageParam") {
        p.bytes = RecordBuilder(960).text16(0, TagText(tag)).text16(64, u"hello");
    } else if (cls == "ApplicationData") {
        p.pointee1 = RecordBuilder(22 + 8).u32(4, 42).u16(8, 8).u16(10, 0).text16(22, u"calc");
        const auto event = ApplicationData::EventBytes(tag, p.pointee1);
        p.bytes.assign(event.begin(), event.end());
    } else if (cls == "ProcessExitParam") {
        p.bytes = RecordBuilder(12).u32(0, tag).u32(4, 1).u32(8, 77);
    } else if (cls == "CurrentApplicationParam") {
        p.bytes = RecordBuilder(8).u32(0, tag).u32(4, 5);
    } else if (cls == "IntObject") {
        p.bytes = RecordBuilder(4).u32(0, tag);
    } else if (cls == "MessageDeliveryParam") {
        p.bytes = RecordBuilder(16).u32(0, tag).u32(8, 3).u32(12, 1);
    } else if (cls == "MemberThumbnail") {
        p.bytes = RecordBuilder(11).u32(0, tag).u32(4, 3).u8(8, 0xFF).u8(9, 0xD8).u8(10, 0xFF);
    } else if (cls == "BroadcastPassiveParams") {
        p.bytes = RecordBuilder(68).u32(0, 1).text16(4, TagText(tag));
    } else if (cls == "Rectangle") {
        p.bytes = RecordBuilder(16).u32(0, tag).u32(8, 640).u32(12, 480);
    } else if (cls == "RenderParams") {
        p.bytes = RecordBuilder(24).u32(0, tag).u32(16, 4).u32(20, 0xAABBCCDD);
    } else if (cls == "H264RenderParams") {
        p.bytes = RecordBuilder(4).u32(0, tag);
    } else if (cls == "RegisterInfo") {
        p.pointee1 = RecordBuilder(193).text16(0, TagText(tag));
        p.pointee2 = RecordBuilder(458).u8(292, 0x5E);
        const auto event = RegisterInfo::EventBytes(p.pointee1.data(), p.pointee2.data());
        p.bytes.assign(event.begin(), event.end());
    }
    return p;
}

uint32_t LittleU32(const void* raw) {
    const auto* b = static_cast<const uint8_t*>(raw);
    return b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24;
}

// The tag each parameter object carries back, or nothing for an unexpected object.
std::optional<uint32_t> TagOf(NSObject* o) {
    if (auto* m = dynamic_cast<MemberInfo*>(o)) return m->ipAddress();
    if (auto* s = dynamic_cast<StringObject*>(o)) return LittleU32(s->string());
    if (auto* s = dynamic_cast<StudentMessageParam*>(o)) return std::stoul(s->studentName());
    if (auto* a = dynamic_cast<ApplicationData*>(o)) return a->ipAddress();
    if (auto* e = dynamic_cast<ProcessExitParam*>(o)) return e->ipAddress();
    if (auto* c = dynamic_cast<CurrentApplicationParam*>(o)) return c->ipAddress();
    if (auto* i = dynamic_cast<IntObject*>(o)) return static_cast<uint32_t>(i->value());
    if (auto* d = dynamic_cast<MessageDeliveryParam*>(o))
        return static_cast<uint32_t>(d->messageId());
    if (auto* t = dynamic_cast<MemberThumbnail*>(o)) return t->memberId();
    if (auto* b = dynamic_cast<BroadcastPassiveParams*>(o)) return std::stoul(b->name().toString());
    if (auto* r = dynamic_cast<Rectangle*>(o)) return static_cast<uint32_t>(r->rect().origin.x);
    if (auto* r = dynamic_cast<RenderParams*>(o))
        return static_cast<uint32_t>(r->rect()->rect().origin.x);
    if (auto* h = dynamic_cast<H264RenderParams*>(o)) return LittleU32(h->buffer());
    if (auto* r = dynamic_cast<RegisterInfo*>(o)) return std::stoul(r->userName());
    return std::nullopt;
}

struct Delivery {
    std::string name;
    fnd::Dictionary userInfo;
    bool onMain = false;
};

// Collects every notification of a table's names on the main thread.
class DeliveryLog {
public:
    explicit DeliveryLog(std::span<const _EventClassPairType> table) {
        std::set<std::string> names;
        for (const auto& row : table) {
            if (*row.notificationName != '\0') names.insert(row.notificationName);
        }
        for (const auto& name : names) {
            m_tokens.push_back(
                NSNotificationCenter::defaultCenter().addObserverForNameObjectQueueUsingBlock(
                    name, nullptr, nullptr, [this](NSNotification* n) {
                        deliveries.push_back({n->name(), n->userInfo(), fnd::isMainThread()});
                    }));
        }
    }
    std::vector<Delivery> deliveries;

private:
    std::vector<fnd::ObserverToken> m_tokens;
};

const _EventClassPairType* RowByName(const std::string& name) {
    for (const auto& row : kTeacherMainWorkEvents) {
        if (name == row.notificationName) return &row;
    }
    return nullptr;
}

class EventCentreDeliveryTest : public fnd::test::MainLoopTest,
                                public ::testing::WithParamInterface<uint32_t> {};

TEST_P(EventCentreDeliveryTest, EveryTeacherRowArrivesOnMainInEachWorkersOrder) {
    const uint32_t workers = GetParam();
    constexpr uint32_t kRounds = 20;
    EventNotificationCenter centre(kTeacherMainWorkEvents.data(),
                                   static_cast<int>(kTeacherMainWorkEvents.size()));
    DeliveryLog log(kTeacherMainWorkEvents);

    size_t published = 0, unset = 0;
    for (const auto& row : kTeacherMainWorkEvents) (*row.notificationName ? published : unset)++;
    ASSERT_EQ(kTeacherMainWorkEvents.size(), 52u);

    std::vector<std::thread> threads;
    for (uint32_t w = 0; w < workers; ++w) {
        threads.emplace_back([&centre, w] {
            for (uint32_t round = 0; round < kRounds; ++round) {
                for (int id = 0; id < 52; ++id) {
                    Payload p = MakePayload(id, Tag(w, round, id));
                    centre.NotifyEvent(id, static_cast<int>(p.bytes.size()),
                                       p.bytes.empty() ? nullptr : p.bytes.data());
                    // The poster may reuse its bytes at once.
                    std::fill(p.bytes.begin(), p.bytes.end(), 0xEE);
                    std::fill(p.pointee1.begin(), p.pointee1.end(), 0xEE);
                }
            }
        });
    }
    const size_t expected = published * workers * kRounds;
    EXPECT_TRUE(waitFor([&] { return log.deliveries.size() >= expected; }, 20));
    for (auto& t : threads) fnd::joinServicingMain(t);
    runUntilIdle();
    ASSERT_EQ(log.deliveries.size(), expected);
    EXPECT_EQ(centre.dropCounts().unsetEvent, unset * workers * kRounds);

    std::map<uint32_t, std::vector<uint32_t>> tagsByWorker;
    std::map<std::string, size_t> emptyByName;
    for (const Delivery& d : log.deliveries) {
        SCOPED_TRACE(d.name);
        EXPECT_TRUE(d.onMain);
        const _EventClassPairType* row = RowByName(d.name);
        ASSERT_NE(row, nullptr);
        if (std::string(row->className) == "NONE") {
            EXPECT_TRUE(d.userInfo.empty());
            ++emptyByName[d.name];
            continue;
        }
        ASSERT_EQ(d.userInfo.size(), 1u);
        ASSERT_EQ(d.userInfo.begin()->first, row->className);
        NSObject* object = d.userInfo.begin()->second.object<NSObject>();
        const NSClass* cls = NSClassFromString(row->className);
        ASSERT_NE(cls, nullptr);
        EXPECT_TRUE(cls->isInstance(object));
        EXPECT_EQ(object->className(), row->className);
        const std::optional<uint32_t> tag = TagOf(object);
        ASSERT_TRUE(tag.has_value());
        EXPECT_EQ(static_cast<int>(*tag % 100), row->eventId);
        tagsByWorker[*tag / 100000].push_back(*tag % 100000);
    }
    ASSERT_EQ(tagsByWorker.size(), workers);
    for (const auto& [worker, tags] : tagsByWorker) {
        SCOPED_TRACE(worker);
        EXPECT_TRUE(std::is_sorted(tags.begin(), tags.end()));
    }
    for (const char* name : {"lowBattery", "broadcastStop", "updateClassModel"}) {
        EXPECT_EQ(emptyByName[name], workers * kRounds) << name;
    }

    if (workers == 1) {
        // One poster: the whole sequence is the table's published rows, round after round.
        size_t i = 0;
        for (uint32_t round = 0; round < kRounds; ++round) {
            for (const auto& row : kTeacherMainWorkEvents) {
                if (*row.notificationName == '\0') continue;
                ASSERT_EQ(log.deliveries[i++].name, row.notificationName);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Workers, EventCentreDeliveryTest, ::testing::Values(1u, 4u));

class EventCentreTest : public fnd::test::MainLoopTest {};

TEST_F(EventCentreTest, DropsAreCountedAndPostNothing) {
    static constexpr _EventClassPairType kRows[] = {
        {0, "IntObject", "first"},
        {0, "IntObject", "duplicate"},  // the first row of an id counts
        {1, "", "noClass"},             // a name without a class
        {2, "IntObject", ""},           // unset: no name, whatever the class
        {3, "NoSuchClass", "unknownClass"},
        {4, "ApplicationData", "app"},
    };
    EventNotificationCenter centre(kRows, 6);
    DeliveryLog log(kRows);
    const uint8_t four[4] = {1, 0, 0, 0};
    centre.NotifyEvent(0, 4, four);
    centre.NotifyEvent(1, 4, four);
    centre.NotifyEvent(2, 4, four);
    centre.NotifyEvent(3, 4, four);
    centre.NotifyEvent(9, 4, four);
    // An application event whose record does not carry its name inside its length.
    std::vector<uint8_t> record = RecordBuilder(30).u16(8, 8).u16(10, 4);
    std::vector<uint8_t> event = RecordBuilder(16).u32(4, 30).pointer(8, record.data());
    centre.NotifyEvent(4, 16, event.data());
    runUntilIdle();

    ASSERT_EQ(log.deliveries.size(), 2u);
    EXPECT_EQ(log.deliveries[0].name, "first");
    EXPECT_EQ(log.deliveries[1].name, "unknownClass");
    EXPECT_TRUE(log.deliveries[1].userInfo.empty());
    const auto drops = centre.dropCounts();
    EXPECT_EQ(drops.unknownEvent, 1u);
    EXPECT_EQ(drops.missingClass, 1u);
    EXPECT_EQ(drops.unsetEvent, 1u);
    EXPECT_EQ(drops.refusedRecord, 1u);
}

TEST_F(EventCentreTest, EmptyTableRefusesEveryEvent) {
    EventNotificationCenter centre(nullptr, 0);
    centre.NotifyEvent(0, 0, nullptr);
    centre.NotifyEvent(17, 0, nullptr);
    runUntilIdle();
    EXPECT_EQ(centre.dropCounts().unknownEvent, 2u);
}

// An owner that answers the "NONE" hooks itself.
class HookedCentre : public EventNotificationCenter {
public:
    using EventNotificationCenter::EventNotificationCenter;

protected:
    fnd::Ref<EventDataClass> GetEventDataClass(int id) override {
        auto value = fnd::make<IntObject>();
        const uint8_t raw[4] = {static_cast<uint8_t>(id), 0, 0, 0};
        value->initWithBufferSize(raw, 4);
        return value;
    }
    std::string GetClassName(int) override { return "hooked"; }
};

TEST_F(EventCentreTest, NoneRowsPostWhatTheOwnersHooksGive) {
    HookedCentre centre(kFileCastEvents.data(), static_cast<int>(kFileCastEvents.size()));
    DeliveryLog log(kFileCastEvents);
    centre.NotifyEvent(6, 0, nullptr);
    runUntilIdle();
    ASSERT_EQ(log.deliveries.size(), 1u);
    EXPECT_EQ(log.deliveries[0].name, "fileCastFinished");
    auto* value = log.deliveries[0].userInfo.at("hooked").object<IntObject>();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->value(), 6);
}

TEST_F(EventCentreTest, EveryOwnersTableNamesRegisteredClassesInIdOrder) {
    EventNotificationCenter registers(nullptr, 0);
    const std::pair<const char*, std::span<const _EventClassPairType>> tables[] = {
        {"teacher", kTeacherMainWorkEvents},
        {"monitor", kMonitorControlEvents},
        {"file cast", kFileCastEvents},
        {"file collection", kFileCollectEvents},
        {"whiteboard", kWhiteboardServerEvents},
        {"answer sheet", kAnswerSheetEvents},
        {"survey", kSurveyEvents}};
    const std::map<std::string, size_t> sizes = {
        {"teacher", 52},   {"monitor", 5},       {"file cast", 10}, {"file collection", 11},
        {"whiteboard", 4}, {"answer sheet", 15}, {"survey", 4}};
    for (const auto& [owner, table] : tables) {
        SCOPED_TRACE(owner);
        EXPECT_EQ(table.size(), sizes.at(owner));
        for (size_t i = 0; i < table.size(); ++i) {
            EXPECT_EQ(table[i].eventId, static_cast<int>(i));
            const std::string cls = table[i].className;
            if (cls.empty() || cls == "NONE") continue;
            EXPECT_NE(NSClassFromString(cls), nullptr) << cls;
        }
    }
    EXPECT_STREQ(kTeacherMainWorkEvents[42].notificationName, "boradcastScreenSize");
    EXPECT_STREQ(kTeacherMainWorkEvents[TNEV_FUNCTION_BROADCAST_STOP].className, "NONE");
}

}  // namespace
