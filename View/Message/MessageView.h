// MessageView: the console's message panel. The teacher writes to the class, to one student or
// to a group, and reads what students send; each set of students has its own talk. Two
// screens share the panel: the list of talks (the send area then addresses the whole class)
// and one talk (a header with the way back and the talk's messages as chat bubbles). Texts go
// out through the facade's setMessageToMembers; students' messages arrive as "receiveMessage",
// also while the panel is hidden, and reach the talk of the student they came from, found by
// the sender's address. Canned messages come from the string table ("frm_message_teachinfo_N")
// and are picked in a popover. A sent message's bubble says "not delivered yet" until every
// student it went to has it ("messageDelivery"). Talks live in memory only. Main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Library/LibOcCustom/BaseButton.h"
#include "Library/LibOcCustom/CustomTextView.h"
#include "Library/LibOcCustom/SingleChoicePopupView.h"
#include "Library/LibOcCustom/UIExtScrollView.h"
#include "Platform/UIKit/Controllers/UIPopoverController.h"
#include "Platform/UIKit/Controllers/UIPopoverPresentationController.h"
#include "Platform/UIKit/Controllers/UITableViewController.h"
#include "Platform/UIKit/Input/UIGestureRecognizer.h"
#include "View/Classroom/Classroom.h"
#include "View/Message/MessageGroupCell.h"
#include "View/Message/TalkItem.h"

class MessageView;
class NSNotification;

// The owner that closes the panel on its swipe, and hears each message the teacher sends.
class MessageViewDelegate {
public:
    virtual ~MessageViewDelegate() = default;
    virtual void dismissMessageView(NSObject* panel) = 0;
    virtual void messageSent() {}
};

// The console presents and dismisses the panel's full-screen controllers (the phone's popover).
class popDetailDelegate {
public:
    virtual ~popDetailDelegate() = default;
    virtual void popDetailAction(UIViewController* controller) = 0;
    virtual void dismissDetailAction() = 0;
};

class MessageView : public BaseImageView,
                    public UIExtScrollViewDataSource,
                    public UIExtScrollViewDelegate,
                    public MessageGroupCellDelegate,
                    public CustomTextViewDelegate,
                    public UITableViewDataSource,
                    public UITableViewDelegate,
                    public UIPopoverPresentationControllerDelegate,
                    public SingleChoicePopupViewDelegate {
public:
    using Members = Classroom::Members;
    using ClassroomSource = std::function<Classroom*()>;
    // A message holds at most this many bytes of UTF-8, and the chat command carries at most
    // this many UTF-16 units of it: the input takes no more than both allow.
    static constexpr size_t kMaxMessageBytes = 1023;
    static constexpr size_t kMaxMessageUnits = 447;
    static constexpr int kMaxCannedMessages = 99;
    // The input grows with its text to this many lines, then scrolls; from this many
    // characters left a counter says how many more fit.
    static constexpr int kMaxInputLines = 4;
    static constexpr size_t kCounterFrom = 50;
    // The send area's height with a one-line input, in a talk and in the list of talks.
    static constexpr CGFloat kTalkSendHeight = 70, kGroupSendHeight = 95;
    static constexpr CGFloat kGroupRowHeight = 60, kCannedRowHeight = 40;
    static constexpr CGSize kTabletCannedSize{500, 400}, kPhoneCannedSize{400, 300};

    ~MessageView() override;
    // Sends through the process's shared facade.
    UIView* initWithFrame(CGRect frame) override;
    // Sends through the facade the source gives (none: nothing is sent).
    MessageView* initWithFrameClassroom(CGRect frame, ClassroomSource classroom);

    // The class's members, where a received message finds its student.
    void setMembers(const Members& members) { m_members = members; }
    const Members& members() const { return m_members; }
    // Opens the talk of exactly these students (in any order; none: the whole class), making it
    // when there is none.
    void talkWithMembers(const Members& members);
    // Back to the list of talks; a talk left without messages goes.
    void showGroup();
    void returnToGroups();
    void send();
    // Opens the canned messages from the pressed button.
    void defaultMessage(NSObject* sender);
    void dismiss(UIGestureRecognizer* recognizer);
    // Escape closes the panel as the swipe does.
    bool accessibilityPerformEscape() override;

    template <class T>
    void setDelegate(T* d) {
        m_panelDelegate = fnd::WeakProtocol<MessageViewDelegate>(d);
    }
    template <class T>
    void setM_delegate(T* d) {
        m_delegate = fnd::WeakProtocol<popDetailDelegate>(d);
    }

    const std::vector<fnd::Ref<TalkItem>>& talks() const { return m_talks; }
    TalkItem* currentTalk() const { return m_currentTalk.get(); }
    const std::vector<std::string>& cannedMessages() const { return m_arrDefaultMessage; }
    CustomTextView* inputView() const { return m_inputView.get(); }
    UILabel* leftLabel() const { return m_leftLabel.get(); }
    BaseButton* sendButton() const { return m_sendButton.get(); }
    BaseButton* defaultButton() const { return m_defaultButton.get(); }
    BaseButton* returnButton() const { return m_messageReturnButton.get(); }
    BaseLabel* talkNameLabel() const { return m_talkNameLabel.get(); }
    BaseLabel* sendToLabel() const { return m_sendToLabel.get(); }
    BaseView* sendView() const { return m_sendView.get(); }
    UIExtScrollView* listView() const { return m_listView.get(); }
    UIPopoverController* defaultMessagePopover() const { return m_defaultMessageCtl.get(); }

    // The grid of talks or messages.
    uint64_t numberOfColumnsInExtScrollView(UIExtScrollView*) override { return 1; }
    uint64_t numberOfRowsInExtScrollView(UIExtScrollView*) override;
    fnd::Ref<UIExtView> extScrollViewViewAtRowColumn(UIExtScrollView*, uint64_t row,
                                                     uint64_t column) override;
    double extScrollViewWidthForColumnAtIndex(UIExtScrollView*, uint64_t) override;
    double extScrollViewHeightForRowAtIndex(UIExtScrollView*, uint64_t row) override;

    // The talk rows.
    void groupDelete(TalkItem* talk) override;
    void groupSelected(TalkItem* talk) override;

    // The input.
    void textViewDidBeginEditing(CustomTextView*) override { beginInput(); }
    void textViewDidEndEditing(CustomTextView*) override { endInput(); }
    std::optional<bool> textViewShouldChangeTextInRangeReplacementText(
        CustomTextView*, NSRange range, const std::string& text) override;
    void textViewDidChange(CustomTextView*) override;

    // The canned messages' table.
    NSInteger tableViewNumberOfRowsInSection(UITableView*, NSInteger) override;
    fnd::Ref<UITableViewCell> tableViewCellForRowAtIndexPath(UITableView* table,
                                                             NSIndexPath path) override;
    std::optional<CGFloat> tableViewHeightForRowAtIndexPath(UITableView*, NSIndexPath) override {
        return kCannedRowHeight;
    }
    void tableViewDidSelectRowAtIndexPath(UITableView*, NSIndexPath path) override;
    // Keeps the canned messages a popover on a phone.
    std::optional<UIModalPresentationStyle> adaptivePresentationStyleForPresentationController(
        UIPopoverPresentationController*) override {
        return UIModalPresentationNone;
    }
    void singleChoicePopupViewClickedItemAtIndex(SingleChoicePopupView*, NSInteger index) override;

    void observeValueForKeyPathOfObjectChangeContext(const std::string& keyPath, NSObject* object,
                                                     const NSKeyValueChange& change,
                                                     void* context) override;
    // The rows take the list's width: a new width reloads them.
    void layoutSubviews() override;

private:
    void createSendView();
    void createListView();
    void setCurrentTalk(TalkItem* talk);
    void loadMessageList();
    void setUnReadMessageNum();
    void beginInput();
    void endInput();
    // A member is in a talk when its hardware address is one of the talkers'.
    static bool isMemberInTalkItemTalk(const MemberInfo* member, const TalkItem& talk);
    void receiveMessage(NSNotification* n);
    // A sent message's count of students who have not got it moved: its bubble follows.
    void messageDelivery(NSNotification* n);
    // The logged-in member a received message came from, by its address; none drops it.
    MemberInfo* senderOfAddress(uint32_t address) const;
    void addObserver();
    void removeObserver();
    void removeMemberObserver();
    // Appended talks are observed until they leave the list.
    TalkItem* appendTalk(const Members& talkers);
    void removeTalk(TalkItem* talk);
    // Puts that canned message into the input; false for no such message.
    bool useCannedMessage(size_t index);
    static std::vector<std::string> readCannedMessages();
    CGFloat listWidth() const;
    static bool fitsMessage(const std::string& text);
    // The characters that still fit after `text` (as many as the wider of them allow: a
    // character of three bytes counts whole).
    static size_t charactersLeft(const std::string& text);
    // The counter and the input's height follow the text.
    void updateInputRoom();

    fnd::Ref<BaseView> m_sendView = fnd::make<BaseView>();
    fnd::Ref<BaseLabel> m_sendToLabel = fnd::make<BaseLabel>();
    fnd::Ref<CustomTextView> m_inputView = fnd::make<CustomTextView>();
    fnd::Ref<BaseButton> m_sendButton = BaseButton::button();
    fnd::Ref<BaseLabel> m_leftLabel = fnd::make<BaseLabel>();
    fnd::Ref<BaseButton> m_defaultButton = BaseButton::button();
    fnd::Ref<BaseButton> m_messageReturnButton = BaseButton::button();
    fnd::Ref<BaseLabel> m_talkNameLabel = fnd::make<BaseLabel>();
    fnd::Ref<BaseView> m_listContentView = fnd::make<BaseView>();
    fnd::Ref<UIExtScrollView> m_listView = fnd::make<UIExtScrollView>();
    std::vector<fnd::Ref<TalkItem>> m_talks;
    fnd::Ref<TalkItem> m_currentTalk;
    Members m_members;
    fnd::Ref<UISwipeGestureRecognizer> m_swipeGesture = fnd::make<UISwipeGestureRecognizer>();
    fnd::Ref<UIPopoverController> m_defaultMessageCtl;
    std::vector<std::string> m_arrDefaultMessage;
    // Talk and list layouts of the list area, the send-to line and the send area.
    using Constraints = std::vector<fnd::Ref<NSLayoutConstraint>>;
    Constraints m_talkHeadConstraints, m_groupHeadConstraints;
    Constraints m_talkSendToConstarints, m_groupSendToConstarints;
    Constraints m_talkSendViewConstraints, m_groupSendViewConstraints;
    fnd::WeakProtocol<MessageViewDelegate> m_panelDelegate;
    fnd::WeakProtocol<popDetailDelegate> m_delegate;
    ClassroomSource m_classroom;
    bool m_observing = false;
    CGFloat m_loadedWidth = -1;
};
