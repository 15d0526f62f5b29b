// Talks: their names from the students' display names (following renames), matching students
// by hardware address, and the count of unread messages.
#include <gtest/gtest.h>

#include "Platform/UIKit/Testing/UITestCase.h"
#include "View/Message/TalkItem.h"
#include "tests/Message/MessageTestSupport.h"

namespace {

using message_test::Member;

struct NameWatcher : NSObject {
    std::vector<std::string> seen;
    void observeValueForKeyPathOfObjectChangeContext(const std::string& key, NSObject*,
                                                     const NSKeyValueChange& change,
                                                     void*) override {
        if (key == "talkName") seen.push_back(change.newValue.toString());
    }
};

fnd::Ref<TalkItem> Talk(TalkItem::Talkers talkers) {
    auto talk = fnd::make<TalkItem>();
    talk->init();
    talk->setTalkers(std::move(talkers));
    return talk;
}

class TalkItemTest : public uik::test::UITestCase {};

TEST_F(TalkItemTest, NameComesFromTheDisplayNamesAndFollowsRenames) {
    auto ann = Member("Ann", 1), bo = Member("Bo", 2), nameless = Member("", 3);
    struct Case {
        const char* label;
        TalkItem::Talkers talkers;
        std::string name;
    };
    const Case cases[] = {
        {"whole class", {}, "Whole class"},
        {"one student", {ann}, "Ann"},
        {"two students in order", {ann, bo}, "Ann,Bo"},
        {"a student without a name adds nothing", {ann, nameless, bo}, "Ann,Bo"},
    };
    for (const Case& c : cases) EXPECT_EQ(Talk(c.talkers)->talkName(), c.name) << c.label;

    auto talk = Talk({ann, bo});
    auto watcher = fnd::make<NameWatcher>();
    talk->addObserverForKeyPathOptionsContext(watcher.get(), "talkName",
                                              NSKeyValueObservingOptionNew, nullptr);
    bo->setDefaultName("Bob");
    EXPECT_EQ(talk->talkName(), "Ann,Bob") << "at once";
    EXPECT_EQ(watcher->seen, std::vector<std::string>{"Ann,Bob"});

    talk->setTalkers({ann});
    bo->setDefaultName("Bobby");
    EXPECT_EQ(talk->talkName(), "Ann") << "a former talker is no longer followed";
    talk->removeObserverForKeyPath(watcher.get(), "talkName");
}

TEST_F(TalkItemTest, StudentsAreMatchedByHardwareAddressNotByName) {
    auto ann = Member("Ann", 1);
    auto talk = Talk({ann, Member("Bo, Jr", 2)});
    struct Case {
        const char* label;
        fnd::Ref<MemberInfo> member;
        bool inTalk;
    };
    const Case cases[] = {
        {"the same object", ann, true},
        {"another object of the same device (a new login)", Member("Ann", 1), true},
        {"renamed, same device", Member("Annie", 1), true},
        {"same name, another device", Member("Ann", 9), false},
        {"the name's part before the comma", Member("Bo", 7), false},
        {"no member", nullptr, false},
    };
    for (const Case& c : cases) EXPECT_EQ(talk->hasTalker(c.member.get()), c.inTalk) << c.label;
}

TEST_F(TalkItemTest, EveryAddedMessageCountsAsUnread) {
    auto talk = Talk({Member("Ann", 1)});
    EXPECT_EQ(talk->unReadMessageNum(), 0u);
    auto sent = fnd::make<MessageParam>();
    sent->init();
    auto received = fnd::make<MessageParam>();
    received->init();
    received->setIsReceive(true);
    talk->addMessage(sent);
    talk->addMessage(received);
    talk->addMessage(nullptr);
    EXPECT_EQ(talk->unReadMessageNum(), 2u);
    ASSERT_EQ(talk->messages().size(), 2u);
    EXPECT_EQ(talk->messages()[1].get(), received.get()) << "in the order added";
    EXPECT_FALSE(talk->bEdit());
}

}  // namespace
