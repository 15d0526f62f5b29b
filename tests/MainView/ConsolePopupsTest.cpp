// The waiting-connection list and the demonstration chooser on the tablet: requests collect
// once per hardware address, denied students leave the list, a withdrawn request goes; the
// chooser lists everybody but the demonstrated student, all ticked, and hands back the ticks.
#include <gtest/gtest.h>

#include "Library/LibComm/TextMarks.h"
#include "Library/LibGroupSession/MemberRecord.h"
#include "Library/LibOcCustom/TopView.h"
#include "Library/LibOcNetworkDataModel/SessionParams.h"
#include "Library/LibOcUtils/LocalizedText.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Notification.h"
#include "Platform/UIKit/Testing/UITestCase.h"
#include "View/MainView/DemoSelectMemberView.h"
#include "View/MainView/WaitingConnectionView.h"

namespace {

fnd::Ref<MemberInfo> student(const std::string& name, uint8_t host, bool loggedIn = true) {
    tagMEMBERINFO record{};
    record.bLoggedIn = loggedIn ? 1 : 0;
    record.ipAddress = 10u | (static_cast<uint32_t>(host) << 24);  // 10.0.0.host, network order
    StoreMemberName(record.defaultName, name);
    record.macAddress = {0x02, 0, 0, 0, 0, host};
    const auto bytes = WriteMemberInfo(record);
    auto m = fnd::make<MemberInfo>();
    m->initWithBufferSize(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return m;
}

void postRequest(const char* name, const char* key, fnd::Ref<NSObject> object) {
    fnd::Dictionary info;
    info[key] = fnd::Value(std::move(object));
    NSNotificationCenter::defaultCenter().postNotificationNameObjectUserInfo(name, nullptr, info);
}

class RecordingChooserDelegate : public NSObject, public DemoSelectMemberViewDelegate {
public:
    std::vector<std::string> chosen;
    std::optional<bool> ok;
    void selectViewDismissWithSelectedMembersForOk(DemoSelectMemberView*,
                                                   const Classroom::Members& members,
                                                   bool answer) override {
        chosen.clear();
        for (const auto& m : members) chosen.push_back(m->defaultName());
        ok = answer;
    }
};

class ConsolePopupsTest : public uik::test::UITestCase {
protected:
    void SetUp() override {
        UITestCase::SetUp();
        TopView::setSuperView(window());  // popups show over the test's window
    }
    void TearDown() override {
        TopView::setSuperView(nullptr);
        UITestCase::TearDown();
    }
};

TEST_F(ConsolePopupsTest, WaitingListCollectsRequestsAndForgetsDeniedOnes) {
    auto list = fnd::make<WaitingConnectionView>();
    list->initWithFrameClassroom({{0, 0}, {500, 400}}, [] { return nullptr; });
    for (auto [name, host] : {std::pair{"Ana", 21}, {"Ben", 22}, {"Cleo", 23}, {"Ana again", 21}})
        postRequest("ReqConnect", "MemberInfo", student(name, static_cast<uint8_t>(host)));
    ASSERT_EQ(list->members().size(), 3u) << "one entry per hardware address";
    for (const auto& m : list->members()) EXPECT_TRUE(m->bSelected()) << m->defaultName();
    list->show();
    runUntilIdle();
    EXPECT_EQ(list->countLabel()->text(), oc::localizedFormat("dlg_wait_connect_count", 3));
    EXPECT_EQ(list->grid()->frame().origin.y, 50) << "the rows start below the count line";
    EXPECT_EQ(list->grid()->frame().size.height,
              list->grid()->superview()->bounds().size.height - 50);
    auto* row = dynamic_cast<WaitingConnectionCell*>(list->grid()->viewAtIndex(1));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->ipLabel()->text(), "10.0.0.22");
    expectSnapshot("waiting-connection-list", list.get());

    list->extScrollViewDidSelectAtRowColumn(list->grid(), 1, 0);  // untick Ben
    list->clickedItem(WaitingConnectionView::kDeny);
    ASSERT_EQ(list->members().size(), 1u) << "the denied stay out of any later accept";
    EXPECT_EQ(list->members()[0]->defaultName(), "Ben");
    EXPECT_FALSE(list->items()[WaitingConnectionView::kAccept]->isEnabled());
    EXPECT_FALSE(list->items()[WaitingConnectionView::kDeny]->isEnabled());
    EXPECT_TRUE(list->items()[WaitingConnectionView::kAcceptAll]->isEnabled());

    auto unknown = fnd::make<StringObject>();
    const uint8_t other[] = {0x02, 0, 0, 0, 0, 99};
    unknown->initWithBufferSize(other, sizeof other);
    postRequest("CancelConnect", "StringObject", unknown);
    EXPECT_EQ(list->members().size(), 1u) << "an address not listed changes nothing";
    auto ben = fnd::make<StringObject>();
    const uint8_t benMac[] = {0x02, 0, 0, 0, 0, 22};
    ben->initWithBufferSize(benMac, sizeof benMac);
    postRequest("CancelConnect", "StringObject", ben);
    EXPECT_TRUE(list->members().empty());
    EXPECT_FALSE(list->items()[WaitingConnectionView::kAcceptAll]->isEnabled())
        << "nobody to accept";

    postRequest("ReqConnect", "MemberInfo", student("Dan", 24));
    EXPECT_TRUE(list->items()[WaitingConnectionView::kAcceptAll]->isEnabled());
    list->clickedItem(WaitingConnectionView::kAcceptAll);
    EXPECT_TRUE(list->members().empty());
    EXPECT_TRUE(list->isHidden() || !list->superview()) << "accept all closes the dialog";
}

// A record too short to read: listed like any request, but never handed to the core.
fnd::Ref<MemberInfo> malformedRequest() {
    const uint8_t bytes[8] = {1, 0, 0, 0, 0, 0, 0, 0};
    auto m = fnd::make<MemberInfo>();
    m->initWithBufferSize(bytes, sizeof bytes);
    return m;
}

TEST_F(ConsolePopupsTest, AnAcceptedRequestWhoseRecordDoesNotReadStaysListed) {
    const struct {
        const char* name;
        WaitingConnectionView::Button button;
        bool stillShown;
    } cases[] = {
        {"Accept", WaitingConnectionView::kAccept, true},
        {"AcceptAll", WaitingConnectionView::kAcceptAll, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto list = fnd::make<WaitingConnectionView>();
        list->initWithFrameClassroom({{0, 0}, {500, 400}}, [] { return nullptr; });
        postRequest("ReqConnect", "MemberInfo", student("Ana", 21));
        postRequest("ReqConnect", "MemberInfo", malformedRequest());
        ASSERT_EQ(list->members().size(), 2u) << "a request is never dropped unseen";
        list->show();
        runUntilIdle();
        list->clickedItem(c.button);
        ASSERT_EQ(list->members().size(), 1u);
        EXPECT_EQ(list->members()[0]->memberBuffer(), nullptr) << "only Ana was admitted";
        EXPECT_EQ(list->countLabel()->text(), oc::localizedFormat("dlg_wait_connect_count", 1));
        EXPECT_EQ(isVisible(list.get()), c.stillShown);
        list->dismiss();
        runUntilIdle();
    }
}

TEST_F(ConsolePopupsTest, TheChooserOfAClassOfOneListsNobodyAndKeepsItsButtonTitle) {
    auto classroom = Classroom::create(fnd::AppPaths::documents());
    auto only = student("Ana", 21);
    classroom->addMember(only.get());
    auto delegate = fnd::make<RecordingChooserDelegate>();
    auto chooser = fnd::make<DemoSelectMemberView>();
    chooser->initWithFrameClassroom({{0, 0}, {600, 730}}, classroom.get());
    chooser->setDemoMember(only);
    chooser->setChooserDelegate(delegate.get());
    chooser->show();
    runUntilIdle();
    EXPECT_TRUE(chooser->shownMembers().empty());
    // Only a row tap or a press of the button changes its title.
    EXPECT_EQ(
        chooser->items()[DemoSelectMemberView::kSelectAll]->titleForState(UIControlStateNormal),
        oc::localizedText("btn_disselectall"));
    chooser->clickedItem(DemoSelectMemberView::kOk);
    EXPECT_EQ(delegate->ok, std::optional<bool>(true));
    EXPECT_TRUE(delegate->chosen.empty());
}

TEST_F(ConsolePopupsTest, DemoChooserListsTheOthersTickedAndFollowsTheClass) {
    auto classroom = Classroom::create(fnd::AppPaths::documents());
    std::vector<fnd::Ref<MemberInfo>> m;
    for (auto [name, host, in] :
         {std::tuple{"Ana", 21, true}, {"Ben", 22, true}, {"Cleo", 23, false}, {"Dan", 24, true}}) {
        m.push_back(student(name, static_cast<uint8_t>(host), in));
        classroom->addMember(m.back().get());
    }
    auto delegate = fnd::make<RecordingChooserDelegate>();
    auto chooser = fnd::make<DemoSelectMemberView>();
    chooser->initWithFrameClassroom({{0, 0}, {600, 730}}, classroom.get());
    chooser->setDemoMember(m[1]);
    chooser->setChooserDelegate(delegate.get());
    chooser->show();
    runUntilIdle();
    ASSERT_EQ(chooser->shownMembers().size(), 3u);
    EXPECT_EQ(chooser->selectedMembers().size(), 3u);
    EXPECT_EQ(chooser->titleLabel()->text(),
              textmarks::Isolated("Ben") + " - " +
                  oc::localizedText("dlg_receive_demo_students_selected_students"));
    expectSnapshot("demo-member-chooser", chooser.get());

    for (uint64_t row = 0; row < 3; ++row)
        chooser->extScrollViewDidSelectAtRowColumn(chooser->grid(), row, 0);
    EXPECT_EQ(
        chooser->items()[DemoSelectMemberView::kSelectAll]->titleForState(UIControlStateNormal),
        oc::localizedText("btn_selectall"));
    classroom->addMember(student("Eve", 25).get());  // a newcomer comes unticked
    EXPECT_EQ(chooser->shownMembers().size(), 4u);
    EXPECT_TRUE(chooser->selectedMembers().empty());
    chooser->extScrollViewDidSelectAtRowColumn(chooser->grid(), 3, 0);
    chooser->clickedItem(DemoSelectMemberView::kOk);
    EXPECT_EQ(delegate->ok, std::optional<bool>(true));
    EXPECT_EQ(delegate->chosen, (std::vector<std::string>{"Eve"}));
}

}  // namespace
