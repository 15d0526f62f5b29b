// The message panel on its own: the list and talk layouts, finding and leaving talks,
// received messages reaching their student's talk by address, unread counts, the input's limits
// (1023 bytes, 447 units) and its one line that Return sends, the talk list's own scroll, canned
// messages from the test's string table, and the swipe that closes the panel.
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QImage>
#include <QString>
#include <cmath>

#include "Library/LibComm/TextMarks.h"
#include "Library/LibOcCustom/BaseViews.h"
#include "Library/LibOcCustom/MessageCell.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/UIKit/Containers/UITableViewCell.h"
#include "Platform/UIKit/Testing/UITestCase.h"
#include "View/Message/MessageView.h"
#include "tests/Message/MessageTestSupport.h"

namespace {

using message_test::Member;
using message_test::PostChat;

// The console's side: closes the panel and presents its controllers.
struct FakeConsole : NSObject, MessageViewDelegate, popDetailDelegate {
    UIViewController* root = nullptr;
    std::vector<NSObject*> dismissed;
    fnd::Ref<UIViewController> presented;
    int dismissals = 0;
    void dismissMessageView(NSObject* panel) override { dismissed.push_back(panel); }
    void popDetailAction(UIViewController* c) override {
        presented = fnd::Ref<UIViewController>(c);
        root->presentViewControllerAnimatedCompletion(c, true);
    }
    void dismissDetailAction() override {
        ++dismissals;
        root->dismissViewControllerAnimatedCompletion(true);
    }
};

class MessageViewTest : public uik::test::UITestCase {
protected:
    fnd::Ref<BaseViewController> rootController = fnd::make<BaseViewController>();
    fnd::Ref<FakeConsole> console = fnd::make<FakeConsole>();
    fnd::Ref<MessageView> panel;
    fnd::Ref<MemberInfo> ann = Member("Ann", 1), bo = Member("Bo", 2);
    fnd::Ref<MemberInfo> otherAnn = Member("Ann", 3), lee = Member("Lee, Kim", 4);

    void SetUp() override {
        UITestCase::SetUp();
        setRoot(rootController.get());
        console->root = rootController.get();
    }
    void TearDown() override {
        UIDevice::currentDevice().setUserInterfaceIdiom(UIUserInterfaceIdiomPad);
        panel = nullptr;
        UITestCase::TearDown();
    }
    // No facade: what is sent stays in the panel.
    MessageView& makePanel() {
        panel = fnd::make<MessageView>();
        panel->initWithFrameClassroom(CGRectMake(0, 20, 800, 600), nullptr);
        panel->setDelegate(console.get());
        panel->setM_delegate(console.get());
        panel->setMembers({ann, bo, otherAnn, lee});
        rootController->view()->addSubview(panel.get());
        runUntilIdle();
        return *panel;
    }
    void sendText(const std::string& text) {
        panel->inputView()->setText(text);
        panel->send();
        runUntilIdle();
    }
    TalkItem* talkOf(const MemberInfo* m) {
        for (const auto& t : panel->talks())
            if (t->talkers().size() == 1 && t->hasTalker(m)) return t.get();
        return nullptr;
    }
    CGFloat height(UIView* v) {
        runUntilIdle();
        return v->frame().size.height;
    }
};

TEST_F(MessageViewTest, ListAndTalkScreensSwitchTheirLayouts) {
    auto& p = makePanel();
    EXPECT_EQ(p.sendView()->frame(), CGRectMake(5, 500, 790, 95));
    EXPECT_EQ(p.sendToLabel()->frame().size.height, 25);
    EXPECT_EQ(p.sendToLabel()->text(), "Send to: Whole class");
    EXPECT_EQ(p.listView()->frame(), CGRectMake(0, 0, 790, 495)) << "the list covers the header";
    EXPECT_FALSE(p.sendButton()->isEnabled());

    p.talkWithMembers({ann});
    EXPECT_EQ(height(p.sendView()), 70);
    EXPECT_EQ(p.sendToLabel()->frame().size.height, 0);
    EXPECT_EQ(p.listView()->frame(), CGRectMake(0, 60, 790, 460)) << "under the header";
    EXPECT_EQ(p.talkNameLabel()->text(), "Ann");
    EXPECT_EQ(p.returnButton()->titleForState(UIControlStateNormal), "Messages");

    p.returnToGroups();
    EXPECT_EQ(height(p.sendView()), 95);
    EXPECT_EQ(p.listView()->frame().origin.y, 0);
    EXPECT_TRUE(p.talks().empty()) << "a talk left without messages goes";
}

TEST_F(MessageViewTest, TalksAreFoundByTheirStudentsInAnyOrder) {
    auto& p = makePanel();
    p.talkWithMembers({});
    ASSERT_EQ(p.talks().size(), 1u);
    EXPECT_EQ(p.currentTalk()->talkName(), "Whole class");
    sendText("for everyone");
    p.showGroup();
    p.talkWithMembers({});
    EXPECT_EQ(p.talks().size(), 1u) << "the whole-class talk is reused";

    p.talkWithMembers({ann, bo});
    sendText("for two");
    TalkItem* pair = p.currentTalk();
    p.showGroup();
    p.talkWithMembers({Member("Bo", 2), Member("Ann", 1)});  // the same devices, new objects
    EXPECT_EQ(p.currentTalk(), pair);
    p.showGroup();
    p.talkWithMembers({otherAnn, bo});
    EXPECT_NE(p.currentTalk(), pair) << "another student of the same name";
    EXPECT_EQ(p.talks().size(), 3u);
}

TEST_F(MessageViewTest, SendingFromTheListGoesToTheWholeClassTalk) {
    auto& p = makePanel();
    p.talkWithMembers({ann});
    sendText("to Ann");
    p.showGroup();
    p.inputView()->setText("to all");
    EXPECT_TRUE(p.sendButton()->isEnabled());
    tap(p.sendButton());
    runUntilIdle();
    ASSERT_NE(p.currentTalk(), nullptr);
    EXPECT_TRUE(p.currentTalk()->talkers().empty());
    ASSERT_EQ(p.currentTalk()->messages().size(), 1u);
    EXPECT_EQ(p.currentTalk()->messages()[0]->message().toString(), "to all");
    EXPECT_EQ(p.currentTalk()->unReadMessageNum(), 0u) << "shown at once";
    EXPECT_EQ(p.inputView()->text(), "");
    EXPECT_FALSE(p.sendButton()->isEnabled());
    p.send();
    EXPECT_EQ(p.currentTalk()->messages().size(), 1u) << "an empty input sends nothing";
}

TEST_F(MessageViewTest, ReceivedMessagesReachTheTalkOfTheirSender) {
    auto& p = makePanel();
    // An offline member still holds the address a logged-in student has now.
    auto cy = Member("Cy", 6), gone = Member("Dee", 5);
    gone->setBLoggedIn(false);
    gone->setIpAddress(cy->ipAddress());
    p.setMembers({gone, ann, bo, otherAnn, lee, cy});
    p.talkWithMembers({ann});
    PostChat(*ann, "open talk");
    runUntilIdle();
    TalkItem* annTalk = talkOf(ann.get());
    ASSERT_NE(annTalk, nullptr);
    ASSERT_EQ(annTalk->messages().size(), 1u);
    EXPECT_TRUE(annTalk->messages()[0]->isReceive());
    EXPECT_EQ(annTalk->messages()[0]->sender(), "Ann");
    EXPECT_EQ(annTalk->unReadMessageNum(), 0u) << "the open talk shows it";

    p.showGroup();
    struct Case {
        const char* label;
        fnd::Ref<MemberInfo> from;
        size_t talks;  // after the message
    };
    const Case cases[] = {
        {"a student without a talk gets one", bo, 2},
        {"the same name from another device is another talk", otherAnn, 3},
        {"a comma in the name changes nothing", lee, 4},
        {"a sender of no talk and no member is dropped", Member("Ann", 77), 4},
        {"an offline member's old address is not the sender's", cy, 5},
    };
    for (const Case& c : cases) {
        PostChat(*c.from, c.label);
        runUntilIdle();
        EXPECT_EQ(p.talks().size(), c.talks) << c.label;
    }
    ASSERT_NE(talkOf(otherAnn.get()), nullptr);
    EXPECT_NE(talkOf(otherAnn.get()), annTalk);
    EXPECT_EQ(annTalk->messages().size(), 1u) << "the other Ann's message stays hers";
    EXPECT_EQ(talkOf(lee.get())->talkName(), "Lee, Kim");
    EXPECT_EQ(talkOf(gone.get()), nullptr);

    // Shown in the list with the mark; the count appears on the way back from another talk.
    auto* row = find<MessageGroupCell>(
        [&](MessageGroupCell* c) { return c->talkItem() == talkOf(bo.get()); });
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(row->newMessageIcon()->isHidden());
    p.talkWithMembers({ann});
    EXPECT_EQ(p.returnButton()->titleForState(UIControlStateNormal), "Messages (4)");
    EXPECT_EQ(p.talkNameLabel()->text(), "Ann");

    // A student who has a talk but is no member of the class is no sender either.
    auto sam = Member("Sam", 9);
    p.talkWithMembers({sam});
    sendText("still there?");
    PostChat(*sam, "from outside the class");
    runUntilIdle();
    EXPECT_EQ(talkOf(sam.get())->messages().size(), 1u);
}

TEST_F(MessageViewTest, ARenameReachesTheOpenTalkAndItsRow) {
    auto& p = makePanel();
    p.talkWithMembers({ann});
    sendText("hello");
    ann->setDefaultName("Anna");
    EXPECT_EQ(p.talkNameLabel()->text(), "Anna");
    p.showGroup();
    runUntilIdle();
    auto* row = find<MessageGroupCell>(
        [&](MessageGroupCell* c) { return c->talkItem() == talkOf(ann.get()); });
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->talkNameLabel()->text(), textmarks::Isolated("Anna") + " (1)");
}

TEST_F(MessageViewTest, ASwipedRowDeletesItsTalk) {
    auto& p = makePanel();
    p.talkWithMembers({ann});
    sendText("to Ann");
    p.talkWithMembers({bo});
    sendText("to Bo");
    p.showGroup();
    runUntilIdle();
    TalkItem* annTalk = talkOf(ann.get());
    auto* row =
        find<MessageGroupCell>([&](MessageGroupCell* c) { return c->talkItem() == annTalk; });
    ASSERT_NE(row, nullptr);
    // The list scrolls only up and down: a sideways swipe is the row's.
    swipe(row->contentArea(), UISwipeGestureRecognizerDirectionLeft);
    ASSERT_TRUE(annTalk->bEdit());
    tap(row->deleteButton());
    runUntilIdle();
    ASSERT_EQ(p.talks().size(), 1u);
    EXPECT_EQ(talkOf(ann.get()), nullptr);
    EXPECT_NE(talkOf(bo.get()), nullptr);
    EXPECT_EQ(find<MessageGroupCell>([&](MessageGroupCell* c) {
                  return c->talkItem() && c->talkItem() != talkOf(bo.get()) && !c->isHidden();
              }),
              nullptr)
        << "only Bo's row is left";
}

TEST_F(MessageViewTest, AStudentOfAGroupTalkGetsATalkOfHisOwn) {
    auto& p = makePanel();
    p.talkWithMembers({ann, bo});
    sendText("to both");
    p.showGroup();
    PostChat(*ann, "only me");
    runUntilIdle();
    ASSERT_EQ(p.talks().size(), 2u);
    EXPECT_EQ(p.talks()[0]->messages().size(), 1u) << "Ann,Bo keeps only the sent one";
    ASSERT_NE(talkOf(ann.get()), nullptr);
    EXPECT_EQ(talkOf(ann.get())->messages().size(), 1u);
}

TEST_F(MessageViewTest, TheInputHoldsWhatTheChatCommandCarriesInWholeCharacters) {
    // 1023 bytes of UTF-8 and 447 UTF-16 units, whichever comes first.
    auto& p = makePanel();
    const std::string face = "\xF0\x9F\x98\x80";  // 4 bytes, 2 units
    const std::string han = "\xE6\xBC\xA2";       // 3 bytes, 1 unit
    const auto repeat = [](const std::string& text, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += text;
        return out;
    };
    struct Case {
        const char* label;
        std::string before, typed;
        bool allowed;
    };
    const Case cases[] = {
        {"the 447th unit", std::string(446, 'a'), "b", true},
        {"a 448th unit", std::string(447, 'a'), "b", false},
        {"a pair that would pass unit 447", std::string(446, 'a'), face, false},
        {"a pair that ends on unit 447", repeat(face, 222) + "a", face, true},
        {"the 341st three-byte character (1023 bytes)", repeat(han, 340), han, true},
        {"a three-byte character past 1023 bytes", repeat(han, 341), han, false},
        {"a four-byte character that fits the bytes", repeat(han, 339), face, true},
        {"a four-byte character past the bytes", repeat(han, 340), face, false},
    };
    for (const Case& c : cases) {
        p.inputView()->setText(c.before);
        ASSERT_EQ(p.inputView()->text(), c.before) << c.label;
        const auto answer = p.textViewShouldChangeTextInRangeReplacementText(
            p.inputView(), NSMakeRange(fnd::utf16Length(c.before), 0), c.typed);
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(*answer, c.allowed) << c.label;
        EXPECT_TRUE(p.sendButton()->isEnabled()) << c.label;
    }
    // Text that gets in by other means is cut back, never inside a character.
    const struct {
        const char* label;
        std::string put, kept;
    } cuts[] = {
        {"ASCII past 447 units", std::string(1023, 'a'), std::string(447, 'a')},
        {"a pair across unit 447", std::string(446, 'a') + face, std::string(446, 'a')},
        {"CJK past 1023 bytes", repeat(han, 342), repeat(han, 341)},
        {"emoji past 447 units", repeat(face, 255), repeat(face, 223)},
    };
    for (const auto& c : cuts) {
        p.inputView()->setText(c.put);
        EXPECT_EQ(p.inputView()->text(), c.kept) << c.label;
    }
    const auto cleared = p.textViewShouldChangeTextInRangeReplacementText(
        p.inputView(), NSMakeRange(0, fnd::utf16Length(p.inputView()->text())), "");
    EXPECT_TRUE(cleared.value_or(false));
    EXPECT_FALSE(p.sendButton()->isEnabled()) << "nothing left to send";
}

// The dark pixels of a picture: the text the teacher sees in it.
size_t InkIn(const QImage& shot) {
    size_t ink = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (qGray(shot.pixel(x, y)) < 100) ++ink;
    return ink;
}

TEST_F(MessageViewTest, ReturnSendsAndTheFieldShowsWhatWillBeSent) {
    message_test::CannedTable table(fnd::AppPaths::documents() + "/bundle", {"Quiet, please"});
    auto& p = makePanel();
    p.talkWithMembers({ann});
    tap(p.inputView()->inputTextView());
    typeText("Page 12");
    pressReturn();
    runUntilIdle();
    ASSERT_EQ(p.currentTalk()->messages().size(), 1u) << "Return sends";
    EXPECT_EQ(p.currentTalk()->messages()[0]->message().toString(), "Page 12");
    EXPECT_EQ(p.inputView()->text(), "") << "no line break left behind";
    pressReturn();
    runUntilIdle();
    EXPECT_EQ(p.currentTalk()->messages().size(), 1u) << "an empty field sends nothing";

    typeText("one");
    paste("two\nthree");
    runUntilIdle();
    EXPECT_EQ(p.inputView()->text(), "onetwo three") << "pasted lines become one";

    // A long text scrolls the field; the canned message that replaces it is shown at once.
    p.inputView()->setText("");
    typeText(std::string(200, 'w'));
    runUntilIdle();
    EXPECT_GT(p.inputView()->inputTextView()->contentOffset().y, 0) << "the field scrolled";
    pressReturn();
    runUntilIdle();
    tap(p.defaultButton());
    runUntilIdle();
    UITableView* canned = find<UITableView>([](UITableView* t) { return !t->isHidden(); });
    ASSERT_NE(canned, nullptr);
    tap(canned->cellForRowAtIndexPath(NSIndexPath::indexPathForRowInSection(0, 0)));
    runUntilIdle();
    EXPECT_EQ(p.inputView()->text(), "Quiet, please");
    EXPECT_GT(
        InkIn(QImage(QString::fromStdString(snapshot("message-input-canned", p.inputView())))),
        100u)
        << "the canned message shows in the field";
}

// A long text grows the field to a few lines, then it scrolls; near the limit a counter says
// how many characters still fit, and at the limit it says none (in red), so the refused keys
// are explained. Sending gives the field its one line back.
TEST_F(MessageViewTest, ALongTextGrowsTheFieldAndACounterShowsWhatIsLeftNearTheLimit) {
    auto& p = makePanel();
    p.talkWithMembers({ann});
    tap(p.inputView()->inputTextView());
    const CGFloat oneLine = height(p.inputView());
    const CGFloat line = p.inputView()->inputTextView()->font()->lineHeight();
    const CGFloat listHeight = height(p.sendView()->superview()) - height(p.sendView());
    typeText("Page 12");
    EXPECT_EQ(height(p.inputView()), oneLine);
    EXPECT_TRUE(p.leftLabel()->isHidden()) << "far from the limit";

    struct Case {
        const char* name;
        std::string text;
        int lines;
        std::string left;  // empty: no counter
        bool scrolls;      // longer than the field shows
    };
    const std::string words = "The quick brown fox jumps over the lazy dog. ";
    std::string han;  // 330 characters of three bytes: 11 more fit in 1023 bytes
    for (int k = 0; k < 330; ++k) han += "\xE6\x96\x87";
    for (const Case& c : {Case{"two lines", words + words, 2, "", false},
                          Case{"four lines", words + words + words + words, 4, "", false},
                          Case{"long: the field stops growing", std::string(300, 'a'), 4, "", true},
                          Case{"three-byte characters", han, 4, "11 left", true},
                          Case{"near the limit", std::string(400, 'a'), 4, "47 left", true},
                          Case{"at the limit", std::string(447, 'a'), 4, "0 left", true}}) {
        SCOPED_TRACE(c.name);
        p.inputView()->setText(c.text);
        // Grown by the lines as laid out, which may stand further apart than the font's line
        // height (a fallback font for Chinese lays its lines out taller): the field shows
        // `lines` lines, each whole, the last one at its bottom.
        UITextView* field = p.inputView()->inputTextView();
        const CGFloat content = field->contentSize().height, shown = height(field);
        const CGFloat top = field->contentOffset().y, bottom = top + shown;
        const auto laidOut = field->laidOutLines();
        int whole = 0;
        for (const auto& l : laidOut) {
            const bool seen = l.bottom > top + 0.5 && l.top < bottom - 0.5;
            const bool isWhole = l.top >= top - 0.5 && l.bottom <= bottom + 0.5;
            EXPECT_TRUE(!seen || isWhole) << "a line cut: " << l.top << "-" << l.bottom
                                          << " in a field showing " << top << "-" << bottom;
            whole += isWhole ? 1 : 0;
        }
        EXPECT_EQ(whole, c.lines);
        EXPECT_LE(laidOut.back().bottom, bottom + 0.5) << "the end of the text shows";
        if (!c.scrolls) {
            EXPECT_LE(content, shown) << "the whole text, its top line whole";
            EXPECT_EQ(top, 0);
        } else {
            EXPECT_GT(content, shown) << "the field stopped growing";
        }
        EXPECT_EQ(p.leftLabel()->isHidden(), c.left.empty());
        if (!c.left.empty()) {
            EXPECT_EQ(p.leftLabel()->text(), c.left);
            EXPECT_TRUE(CGRectContainsRect(p.sendView()->bounds(), p.leftLabel()->frame()))
                << "inside the send area";
        }
        EXPECT_GE(height(p.sendView()->superview()) - height(p.sendView()),
                  listHeight - 3 * line - 1)
            << "the talk keeps its room";
    }
    expectSnapshot("message-input-at-limit", p.sendView());
    typeText("b");
    EXPECT_EQ(p.inputView()->text(), std::string(447, 'a')) << "the limit holds";
    EXPECT_EQ(p.leftLabel()->text(), "0 left");
    pressReturn();
    runUntilIdle();
    EXPECT_EQ(p.inputView()->text(), "");
    EXPECT_EQ(height(p.inputView()), oneLine) << "one line again";
    EXPECT_TRUE(p.leftLabel()->isHidden());
}

// A paste longer than the room left goes in as far as it fits, in whole characters, where the
// cursor is, and the counter says nothing more fits; one that fits goes in whole.
TEST_F(MessageViewTest, APasteLongerThanTheRoomLeftInsertsWhatFitsAndSaysNoneIsLeft) {
    auto& p = makePanel();
    p.talkWithMembers({ann});
    const auto repeat = [](const std::string& text, size_t n) {
        std::string out;
        for (size_t i = 0; i < n; ++i) out += text;
        return out;
    };
    const std::string han = "\xE6\x96\x87";       // 3 bytes, 1 unit
    const std::string face = "\xF0\x9F\x98\x80";  // 4 bytes, 2 units
    struct Case {
        const char* name;
        std::string before, pasted, after;
        const char* left;  // the counter's words; empty: none shown
    };
    const Case cases[] = {
        {"400 Chinese characters in an empty field", "", repeat(han, 400), repeat(han, 341),
         "0 left"},
        {"after a word: what the bytes leave", "Hi ", repeat(han, 400), "Hi " + repeat(han, 340),
         "0 left"},
        {"ASCII past the units", "", std::string(500, 'a'), std::string(447, 'a'), "0 left"},
        // The pair would pass the last unit: nothing goes in, and the one unit is still there.
        {"no pair split at the last unit", std::string(446, 'a'), face + "b", std::string(446, 'a'),
         "1 left"},
        {"lines of a paste past the end", "", repeat("line\n", 100), repeat("line ", 89) + "li",
         "0 left"},
        {"a paste that fits goes in whole", "", repeat(han, 300), repeat(han, 300), "41 left"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tap(p.inputView()->inputTextView());
        p.inputView()->setText(c.before);
        p.inputView()->inputTextView()->setSelectedRange(
            NSMakeRange(fnd::utf16Length(c.before), 0));
        ASSERT_EQ(p.inputView()->text(), c.before);
        paste(c.pasted);
        runUntilIdle();
        EXPECT_EQ(p.inputView()->text(), c.after);
        EXPECT_EQ(p.leftLabel()->isHidden(), !*c.left);
        if (*c.left) EXPECT_EQ(p.leftLabel()->text(), c.left);
        EXPECT_TRUE(p.sendButton()->isEnabled());
    }
}

// Chinese names and messages are ordinary in a class: a long one laid out with whatever font
// the desktop has for it (a fallback font stands its lines taller than the main font) shows
// every line whole, in the field scrolled to its end and in its talk bubble.
TEST_F(MessageViewTest, ALongChineseMessageShowsEveryLineWholeInTheFieldAndItsBubble) {
    std::string text;
    for (int k = 0; k < 40; ++k)
        text += "\xE5\xAD\xA6\xE7\x94\x9F\xE4\xBB\xAC\xE5\xA5\xBD\xEF\xBC\x8C";
    auto& p = makePanel();
    p.talkWithMembers({ann});
    tap(p.inputView()->inputTextView());
    p.inputView()->setText(text);
    runUntilIdle();
    UITextView* field = p.inputView()->inputTextView();
    const CGFloat top = field->contentOffset().y, bottom = top + height(field);
    ASSERT_GT(top, 0) << "the field scrolled to its end";
    for (const auto& l : field->laidOutLines()) {
        if (l.bottom <= top + 0.5 || l.top >= bottom - 0.5) continue;  // out of sight
        EXPECT_GE(l.top, top - 0.5) << "the top line cut";
        EXPECT_LE(l.bottom, bottom + 0.5) << "the bottom line cut";
    }
    if (!QFontDatabase::families(QFontDatabase::SimplifiedChinese).isEmpty())
        expectSnapshot("message-input-chinese-end", p.sendView());

    PostChat(*ann, text);
    runUntilIdle();
    auto* cell = find<MessageCell>([](MessageCell* c) { return !c->isHidden(); });
    ASSERT_NE(cell, nullptr);
    UITextView* bubble = cell->messageTextView();
    ASSERT_GT(bubble->laidOutLines().size(), 2u);
    EXPECT_LE(bubble->laidOutLines().back().bottom, bubble->bounds().size.height + 0.5)
        << "the bubble holds its last line";
}

// The list narrowed after the panel's own layout (a resize reaching it later): the talk's
// bubbles are measured anew for the new width, none keeps the old one and is cut.
TEST_F(MessageViewTest, TalkCellsAreMeasuredAnewWhenTheListAloneNarrows) {
    auto& p = makePanel();
    p.talkWithMembers({ann});
    std::string text;
    for (int k = 0; k < 30; ++k) text += "The quick brown fox jumps over the lazy dog. ";
    PostChat(*ann, text);
    runUntilIdle();
    UIExtScrollView* list = p.listView();
    CGRect narrower = list->frame();
    narrower.size.width -= 300;
    list->setFrame(narrower);
    runUntilIdle();
    auto* cell = find<MessageCell>([](MessageCell* c) { return !c->isHidden(); });
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->frame().size.width, narrower.size.width);
    EXPECT_LE(CGRectGetMaxX(cell->messageBackground()->frame()), narrower.size.width)
        << "the bubble keeps inside the narrower list";
    UITextView* bubble = cell->messageTextView();
    EXPECT_LE(bubble->laidOutLines().back().bottom, bubble->bounds().size.height + 0.5)
        << "the bubble holds its last line";
}

TEST_F(MessageViewTest, TheReturnButtonShowsItsWholeTitleWithAThreeDigitCount) {
    auto& p = makePanel();
    p.talkWithMembers({bo});
    for (int k = 0; k < 158; ++k) PostChat(*ann, "hi");
    runUntilIdle();
    ASSERT_EQ(p.returnButton()->titleForState(UIControlStateNormal), "Messages (158)");
    UILabel* title = p.returnButton()->titleLabel();
    EXPECT_GE(title->frame().size.width, title->intrinsicContentSize().width);
    EXPECT_LE(CGRectGetMaxX(title->frame()), p.returnButton()->bounds().size.width);
}

TEST_F(MessageViewTest, TheTalkListShowsItsTopAfterALongTalk) {
    auto& p = makePanel();
    std::vector<fnd::Ref<MemberInfo>> students;
    for (uint8_t k = 0; k < 20; ++k)
        students.push_back(Member("Student " + std::to_string(k), static_cast<uint8_t>(10 + k)));
    p.setMembers(students);
    for (const auto& m : students) PostChat(*m, "hello");
    runUntilIdle();
    ASSERT_EQ(p.talks().size(), 20u);
    p.talkWithMembers({students[0]});
    for (int k = 0; k < 40; ++k) PostChat(*students[0], "line " + std::to_string(k));
    runUntilIdle();
    ASSERT_GT(p.listView()->contentOffset().y, 1000) << "the long talk shows its end";

    p.returnToGroups();
    runUntilIdle();
    EXPECT_EQ(p.listView()->contentOffset().y, 0);
    EXPECT_NE(p.listView()->viewAtIndex(0), nullptr) << "the first talk's row is on screen";
}

class CannedMessagesTest : public MessageViewTest {
protected:
    UITableView* cannedTable() {
        runUntilIdle();
        return find<UITableView>([](UITableView* t) { return !t->isHidden(); });
    }
    void pickRow(UITableView* table, NSInteger row) {
        runUntilIdle();
        UITableViewCell* cell =
            table->cellForRowAtIndexPath(NSIndexPath::indexPathForRowInSection(row, 0));
        ASSERT_NE(cell, nullptr);
        tap(cell);
        runUntilIdle();
    }
};

TEST_F(CannedMessagesTest, TheTableIsReadUpToTheFirstMissingNumber) {
    struct Case {
        const char* label;
        std::vector<std::string> texts;
        size_t count;
    };
    std::vector<std::string> many;
    for (int n = 1; n <= 100; ++n) many.push_back("text " + std::to_string(n));
    const Case cases[] = {
        {"none", {}, 0},
        {"three", {"Open your books", "Quiet, please", "Time is up"}, 3},
        {"at most 99", many, 99},
    };
    int k = 0;
    for (const Case& c : cases) {
        message_test::CannedTable table(
            fnd::AppPaths::documents() + "/bundle" + std::to_string(k++), c.texts);
        auto& p = makePanel();
        EXPECT_EQ(p.cannedMessages().size(), c.count) << c.label;
        if (c.count) EXPECT_EQ(p.cannedMessages()[0], c.texts[0]) << c.label;
        panel->removeFromSuperview();
    }
}

TEST_F(CannedMessagesTest, ATabletPicksFromAPopoverAboveTheButton) {
    message_test::CannedTable table(fnd::AppPaths::documents() + "/bundle",
                                    {"Open your books", "Quiet, please"});
    auto& p = makePanel();
    tap(p.defaultButton());
    runUntilIdle();
    UIPopoverController* popover = p.defaultMessagePopover();
    ASSERT_NE(popover, nullptr);
    ASSERT_TRUE(popover->isPopoverVisible());
    EXPECT_EQ(popover->popoverContentSize(), MessageView::kTabletCannedSize);
    ASSERT_NE(popover->placement(), nullptr);
    EXPECT_EQ(popover->placement()->direction, UIPopoverArrowDirectionDown);

    pickRow(cannedTable(), 1);
    EXPECT_EQ(p.inputView()->text(), "Quiet, please");
    EXPECT_TRUE(p.sendButton()->isEnabled());
    EXPECT_FALSE(popover->isPopoverVisible());
    tap(p.defaultButton());
    EXPECT_EQ(p.defaultMessagePopover(), popover) << "made once and kept";
}

TEST_F(CannedMessagesTest, APhoneGetsASmallerPopoverThroughTheConsole) {
    UIDevice::currentDevice().setUserInterfaceIdiom(UIUserInterfaceIdiomPhone);
    message_test::CannedTable table(fnd::AppPaths::documents() + "/bundle",
                                    {"Open your books", "Quiet, please"});
    auto& p = makePanel();
    tap(p.defaultButton());
    runUntilIdle();
    ASSERT_NE(console->presented, nullptr);
    EXPECT_EQ(console->presented->preferredContentSize(), MessageView::kPhoneCannedSize);
    EXPECT_EQ(console->presented->modalPresentationStyle(), UIModalPresentationPopover);
    EXPECT_EQ(console->presented->popoverPresentationController()->permittedArrowDirections(),
              UIPopoverArrowDirectionDown);
    pickRow(cannedTable(), 0);
    EXPECT_EQ(p.inputView()->text(), "Open your books");
    EXPECT_EQ(console->dismissals, 1);
}

TEST_F(MessageViewTest, ARightSwipeAsksTheConsoleToClose) {
    auto& p = makePanel();
    // Over the send-to line: the list and the input take the drags that start on them.
    swipe(p.sendToLabel(), UISwipeGestureRecognizerDirectionLeft);
    EXPECT_TRUE(console->dismissed.empty());
    swipe(p.sendToLabel(), UISwipeGestureRecognizerDirectionRight);
    EXPECT_EQ(console->dismissed, std::vector<NSObject*>{&p});
}

}  // namespace
