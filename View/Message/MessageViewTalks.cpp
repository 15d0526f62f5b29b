// The message panel's talks: opening, leaving, sending, receiving and the grid that lists
// talks or a talk's messages.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "Library/LibComm/Log.h"
#include "Library/LibOcCustom/MessageCell.h"
#include "Library/LibOcCustom/Utf8ByteLimit.h"
#include "Library/LibOcNetworkDataModel/ChatAndSignInParams.h"
#include "Library/LibOcUtils/LocalizedText.h"
#include "Platform/Foundation/Notification.h"
#include "View/Message/MessageView.h"

namespace {

constexpr unsigned kLogLevel = 3, kLogModule = 10;
constexpr const char* kMessageCellId = "messageCell";
constexpr const char* kGroupCellId = "messageGroupCell";

std::string oneLine(std::string text) {
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return text;
}

fnd::Ref<UIImage> bubble(const char* name, UIEdgeInsets insets) {
    auto image = UIImage::imageNamed(name);
    return image
               ? image->resizableImageWithCapInsetsResizingMode(insets, UIImageResizingModeStretch)
               : nullptr;
}

}  // namespace

bool MessageView::isMemberInTalkItemTalk(const MemberInfo* member, const TalkItem& talk) {
    return talk.hasTalker(member);
}

void MessageView::talkWithMembers(const Members& members) {
    for (const auto& talk : m_talks) {
        if (talk->talkers().size() != members.size()) continue;
        const bool all = std::all_of(members.begin(), members.end(), [&](const auto& m) {
            return isMemberInTalkItemTalk(m.get(), *talk);
        });
        if (all) {
            setCurrentTalk(talk.get());
            return;
        }
    }
    setCurrentTalk(appendTalk(members));
}

TalkItem* MessageView::appendTalk(const Members& talkers) {
    auto talk = fnd::make<TalkItem>();
    talk->init();
    talk->setTalkers(talkers);
    talk->addObserverForKeyPathOptionsContext(this, "talkName", NSKeyValueObservingOptionNew,
                                              nullptr);
    m_talks.push_back(talk);
    return talk.get();
}

void MessageView::removeTalk(TalkItem* talk) {
    auto it = std::find_if(m_talks.begin(), m_talks.end(),
                           [talk](const auto& t) { return t.get() == talk; });
    if (it == m_talks.end()) return;
    // Held until the end of this call: the caller may still read it.
    fnd::Ref<TalkItem> leaving = *it;
    leaving->removeObserverForKeyPath(this, "talkName");
    m_talks.erase(it);
}

void MessageView::showGroup() {
    if (m_currentTalk && m_currentTalk->messages().empty()) removeTalk(m_currentTalk.get());
    setCurrentTalk(nullptr);
}

void MessageView::returnToGroups() { showGroup(); }

void MessageView::loadMessageList() {
    if (m_currentTalk) {
        m_talkNameLabel->setText(m_currentTalk->talkName());
        m_currentTalk->setUnReadMessageNum(0);
        setUnReadMessageNum();
    } else {
        m_sendToLabel->setText(
            oc::localizedFormat("frm_message_sendto", oc::localizedText("frm_group_allmembers")));
    }
    layoutIfNeeded();
    m_listView->loadView();
    if (m_currentTalk) m_listView->gotoBottom();
}

void MessageView::setUnReadMessageNum() {
    uint64_t unread = 0;
    for (const auto& talk : m_talks) unread += talk->unReadMessageNum();
    const std::string title = oc::localizedText("minibar_setting_item_message");
    m_messageReturnButton->setTitleForState(
        unread > 0 ? fnd::stringWithFormat("%@ (%d)", title, static_cast<int>(unread)) : title,
        UIControlStateNormal);
}

void MessageView::send() {
    const std::string text = m_inputView->text();
    if (!text.empty()) {
        if (!m_currentTalk) {
            TalkItem* wholeClass = nullptr;
            for (const auto& talk : m_talks) {
                if (!talk->talkers().empty()) continue;
                wholeClass = talk.get();
                setCurrentTalk(wholeClass);
            }
            if (!wholeClass) setCurrentTalk(appendTalk({}));
        }
        Classroom::MessageDelivery sent;
        if (Classroom* classroom = m_classroom ? m_classroom() : nullptr)
            sent = classroom->setMessageToMembers(text, m_currentTalk->talkers());
        OCLog::PrintLogWithLevelModeFileFunctionLineFormat(
            kLogLevel, kLogModule, __FILE__, __func__, __LINE__, "send message:%s", text.c_str());
        auto message = fnd::make<MessageParam>();
        message->init();
        message->setMessage(fnd::Value(text));
        // Shown as sent only once every student it went to has it; one that went to no one
        // (no student in, or no class at all) is not delivered.
        message->setMessageId(sent.id);
        message->setAddressees(sent.status.addressees);
        message->setUndelivered(sent.status.addressees == 0 ? 1 : sent.status.undelivered);
        m_currentTalk->addMessage(message);
        loadMessageList();
        if (auto* d = m_panelDelegate.get()) d->messageSent();
    }
    m_inputView->setText("");
    m_sendButton->setEnabled(false);
}

MemberInfo* MessageView::senderOfAddress(uint32_t address) const {
    if (address == 0) return nullptr;
    // An offline member may still hold an address that a logged-in student has now.
    for (const auto& m : m_members) {
        if (m && m->bLoggedIn() && m->ipAddress() == address) return m.get();
    }
    return nullptr;
}

void MessageView::receiveMessage(NSNotification* n) {
    const auto& info = n->userInfo();
    auto it = info.find("StudentMessageParam");
    auto* param = it == info.end() ? nullptr : it->second.object<StudentMessageParam>();
    if (!param) return;
    auto message = MessageParam::MessageParamWithStudentMessageParam(param);
    message->setIsReceive(true);
    // Names repeat and may hold commas: the student is known by the address it wrote from, and
    // its talk by its hardware address.
    if (MemberInfo* sender = senderOfAddress(param->ipAddress())) {
        bool delivered = false;
        for (const auto& talk : m_talks) {
            if (talk->talkers().size() != 1 || !isMemberInTalkItemTalk(sender, *talk)) continue;
            talk->addMessage(message);
            delivered = true;
        }
        if (!delivered) {
            OCLog::PrintLogWithLevelModeFileFunctionLineFormat(
                kLogLevel, kLogModule, __FILE__, __func__, __LINE__, "create new talk group:%s",
                message->sender().c_str());
            appendTalk({fnd::Ref<MemberInfo>(sender)})->addMessage(message);
        }
    }
    loadMessageList();
}

void MessageView::messageDelivery(NSNotification* n) {
    const auto& info = n->userInfo();
    auto it = info.find("MessageDeliveryParam");
    auto* param = it == info.end() ? nullptr : it->second.object<MessageDeliveryParam>();
    if (!param || param->messageId() == 0) return;
    for (const auto& talk : m_talks) {
        for (const auto& message : talk->messages()) {
            if (message->isReceive() || message->messageId() != param->messageId()) continue;
            message->setAddressees(param->addressees());
            message->setUndelivered(param->undelivered());
            if (talk == m_currentTalk) m_listView->loadView();
            return;
        }
    }
}

bool MessageView::fitsMessage(const std::string& text) {
    return oc::fitsUtf8BytesAndUtf16Units(text, kMaxMessageBytes, kMaxMessageUnits);
}

std::optional<bool> MessageView::textViewShouldChangeTextInRangeReplacementText(
    CustomTextView*, NSRange range, const std::string& text) {
    // The field holds one line: Return sends, and a line break would hide the text after it.
    if (text == "\n") {
        send();
        return false;
    }
    if (text.find_first_of("\r\n") != std::string::npos) {
        // Pasted lines go in as one: spaces take the line breaks' places.
        m_inputView->inputTextView()->insertText(oneLine(text));
        return false;
    }
    const std::string result = fnd::replaceCharactersInRange(m_inputView->text(), range, text);
    if (!fitsMessage(result)) {
        // A paste longer than the room left goes in as far as it fits, in whole characters; the
        // counter then says nothing more fits.
        const size_t bytes = result.size() - text.size();
        const size_t units = fnd::utf16Length(result) - fnd::utf16Length(text);
        if (bytes >= kMaxMessageBytes || units >= kMaxMessageUnits) return false;
        const std::string fitting = oc::trimToUtf8BytesAndUtf16Units(text, kMaxMessageBytes - bytes,
                                                                     kMaxMessageUnits - units);
        if (!fitting.empty()) m_inputView->inputTextView()->insertText(fitting);
        return false;
    }
    m_sendButton->setEnabled(!result.empty());
    return true;
}

void MessageView::textViewDidChange(CustomTextView*) {
    // Whole characters only: a cut inside one would send broken UTF-8.
    const std::string text = oc::trimToUtf8BytesAndUtf16Units(oneLine(m_inputView->text()),
                                                              kMaxMessageBytes, kMaxMessageUnits);
    if (text != m_inputView->text()) {
        m_inputView->setText(text);
        return;
    }
    m_sendButton->setEnabled(!text.empty());
    updateInputRoom();
}

size_t MessageView::charactersLeft(const std::string& text) {
    size_t units = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0) == 0x80) continue;  // inside a character
        units += c >= 0xF0 ? 2 : 1;        // four bytes take a surrogate pair
    }
    const size_t unitsLeft = units < kMaxMessageUnits ? kMaxMessageUnits - units : 0;
    const size_t bytesLeft = text.size() < kMaxMessageBytes ? kMaxMessageBytes - text.size() : 0;
    return std::min(unitsLeft, bytesLeft / 3);
}

void MessageView::updateInputRoom() {
    const std::string text = m_inputView->text();
    const size_t left = charactersLeft(text);
    m_leftLabel->setHidden(left > kCounterFrom);
    m_leftLabel->setText(oc::localizedFormat("frm_message_left", static_cast<long>(left)));
    m_leftLabel->setTextColor(left == 0 ? UIColor::redColor() : UIColor::grayColor());

    // The field shows up to kMaxInputLines lines of a long text instead of its last line only.
    // It grows by the lines as laid out: a line drawn with a fallback font (Chinese, say) stands
    // taller than the field's font says, and stepped by that font the top line was half cut.
    UITextView* field = m_inputView->inputTextView();
    layoutIfNeeded();
    const CGFloat grown = m_talkSendViewConstraints.empty()
                              ? 0
                              : m_talkSendViewConstraints.front()->constant() - kTalkSendHeight;
    const CGFloat ungrownHeight = field->bounds().size.height - grown;
    const std::vector<UITextView::LaidOutLine> laidOut = field->laidOutLines();
    const size_t shown = std::min<size_t>(laidOut.size(), kMaxInputLines);
    const size_t firstShown = laidOut.size() - shown;  // the last lines, where the keys go
    // A longer text scrolls under a field that leaves out its top margin, so the first line
    // shown starts at the field's top instead of under a sliver of the line before.
    const bool scrolls = laidOut.size() > kMaxInputLines;
    const CGFloat wanted = field->contentSize().height - (scrolls ? laidOut[firstShown].top : 0);
    const CGFloat extra = std::max<CGFloat>(0, wanted - ungrownHeight);
    for (auto* constraints : {&m_talkSendViewConstraints, &m_groupSendViewConstraints}) {
        const CGFloat base =
            constraints == &m_talkSendViewConstraints ? kTalkSendHeight : kGroupSendHeight;
        for (const auto& c : *constraints) c->setConstant(base + extra);
    }
    layoutIfNeeded();
    const CGFloat hidden = field->contentSize().height - field->bounds().size.height;
    if (hidden <= 0) {
        // Grown to hold the whole text: nothing is left scrolled out of sight.
        field->setContentOffset(CGPointZero);
    } else if (field->contentOffset().y >= hidden - (laidOut.back().bottom - laidOut.back().top)) {
        // Showing the end (where the keys go): the very end, starting at a line's top.
        field->setContentOffset(
            {field->contentOffset().x, std::min(hidden, laidOut[firstShown].top)});
    }
}

uint64_t MessageView::numberOfRowsInExtScrollView(UIExtScrollView*) {
    return m_currentTalk ? m_currentTalk->messages().size() : m_talks.size();
}

double MessageView::extScrollViewWidthForColumnAtIndex(UIExtScrollView*, uint64_t) {
    // Asked at every layout of the list, at its width of now: a width its cells were not
    // measured for (the list resized after this view's own layout) has them measured anew in
    // the same layout pass.
    if (listWidth() != m_loadedWidth) setNeedsLayout();
    // The list's width, not the panel's: its 5-point margins would clip the sent bubbles.
    return listWidth();
}

double MessageView::extScrollViewHeightForRowAtIndex(UIExtScrollView*, uint64_t row) {
    if (!m_currentTalk) return kGroupRowHeight;
    const auto& messages = m_currentTalk->messages();
    if (row >= messages.size()) return 0;
    return MessageCell::boundingRectWithSizeParam({listWidth(), std::numeric_limits<float>::max()},
                                                  messages[row].get())
        .height;
}

fnd::Ref<UIExtView> MessageView::extScrollViewViewAtRowColumn(UIExtScrollView* list, uint64_t row,
                                                              uint64_t) {
    if (m_currentTalk) {
        const auto& messages = m_currentTalk->messages();
        if (row >= messages.size()) return nullptr;
        fnd::Ref<UIExtView> reused = list->dequeueReusableCellWithIdentifier(kMessageCellId);
        fnd::Ref<MessageCell> cell(dynamic_cast<MessageCell*>(reused.get()));
        if (!cell) {
            cell = fnd::make<MessageCell>();
            cell->initWithFrame(CGRectMake(0, 0, listWidth(), 100));
            cell->setM_ReuseIdentifier(kMessageCellId);
            cell->setSendMsgBackground(bubble("message_bg_send.png", {21, 23, 21, 25}));
            cell->setReceMsgBackground(bubble("message_bg_receive.png", {21, 32, 21, 32}));
        }
        cell->setFrame(CGRectMake(0, 0, listWidth(), extScrollViewHeightForRowAtIndex(list, row)));
        cell->setMessageParam(nullptr);
        cell->setMessageParam(messages[row].get());
        return cell;
    }
    if (row >= m_talks.size()) return nullptr;
    fnd::Ref<UIExtView> reused = list->dequeueReusableCellWithIdentifier(kGroupCellId);
    fnd::Ref<MessageGroupCell> cell(dynamic_cast<MessageGroupCell*>(reused.get()));
    if (!cell) {
        cell = fnd::make<MessageGroupCell>();
        cell->initWithFrame(CGRectMake(0, 0, listWidth(), kGroupRowHeight));
        cell->setM_ReuseIdentifier(kGroupCellId);
    }
    cell->setTaklItem(m_talks[row].get());
    cell->setDelegate(this);
    return cell;
}

void MessageView::groupDelete(TalkItem* talk) {
    removeTalk(talk);
    loadMessageList();
}

void MessageView::groupSelected(TalkItem* talk) { setCurrentTalk(talk); }
