// A class whose students' computers send names holding bidirectional controls, invisible marks
// and a lone surrogate: every place the console shows, stores or prints a student's text (the
// wall, roll call and its export, the received files, the collection and its requests, the
// monitoring title, the message list, the notice of a student's message, the terminal report)
// shows each name in one safe form. Nothing in it hides or turns the text beside it (where it is
// composed with other text in the window it is isolated from it), a message takes one line of
// the terminal, no two names read alike, and a long name reads whole, the class file included.
// Run inside tools/netns.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <span>
#include <typeinfo>
#include <utility>

#include "App/SessionReport.h"
#include "Library/LibComm/TextMarks.h"
#include "Library/LibOcCustom/NameLabel.h"
#include "Library/LibOcCustom/TopView.h"
#include "Library/LibTeacherFrame/ClassModel.h"
#include "Library/LibTeacherFrame/TeacherMainWork.h"
#include "Platform/Foundation/FileManager.h"
#include "View/Broadcast/BroadcastView.h"
#include "View/FileCollect/FileCollectRequestView.h"
#include "View/FileCollect/FileCollectView.h"
#include "View/MainView/FunctionDispatcher.h"
#include "View/MainView/MainMenuView.h"
#include "View/MainView/MainViewController.h"
#include "View/Message/MessageView.h"
#include "View/Thumb/ThumbListCtrlView.h"
#include "tests/support/ClassroomCore.h"
#include "tests/support/ClassroomUITest.h"
#include "tests/support/SetApart.h"
#include "tools/student-sim/GroupSessionStudent.h"
#include "tools/student-sim/SimStudent.h"

namespace {

using classroom_ui::ClassroomUITest;
using FD = FunctionDispatcher;

// What a student's computer calls it (a lone surrogate written as its three bytes) and the one
// form the console shows: each mark a visible stand-in. Each name holds a letter of its own
// beside its mark: the class refuses a name that reads like another once its marks are gone.
struct StudentName {
    const char* sent;
    const char* shown;
};
const StudentName kNames[] = {
    {"Anna", "Anna"},
    {"Ann\u200Fe", "Ann\u27E6U+200F\u27E7e"},
    {"Ann\uFEFFi", "Ann\u27E6U+FEFF\u27E7i"},
    {"Ann\u2066o", "Ann\u27E6U+2066\u27E7o"},
    {"Ann\u2067u", "Ann\u27E6U+2067\u27E7u"},
    {"Ann\u2068y", "Ann\u27E6U+2068\u27E7y"},
    {"Ann\u2069ka", "Ann\u27E6U+2069\u27E7ka"},
    {"Ann\xED\xA0\x80"
     "ie",
     "Ann\u27E6U+D800\u27E7ie"},
    {"Carla\u202Etxt.exe", "Carla\u27E6U+202E\u27E7txt.exe"},
};
constexpr const char* kMessage = "My screen is frozen";

// Names told apart only near their end, past 32 UTF-8 bytes of their shown form (the first two
// past a stand-in alike in both): each reads whole.
const StudentName kLongNames[] = {
    {"AAAAAAAAAAAAAAAAAAAAAAAAA\u2066y", "AAAAAAAAAAAAAAAAAAAAAAAAA\u27E6U+2066\u27E7y"},
    {"AAAAAAAAAAAAAAAAAAAAAAAAA\u2066z", "AAAAAAAAAAAAAAAAAAAAAAAAA\u27E6U+2066\u27E7z"},
    {"Zoë-Éléonore Françoise Ångström", "Zoë-Éléonore Françoise Ångström"},
    {"张张张张张张张张张张张一", "张张张张张张张张张张张一"},
    {"张张张张张张张张张张张二", "张张张张张张张张张张张二"},
};

// Whether a shown text holds anything that hides or turns what is beside it (line breaks
// apart: a notice may wrap; and the console's own isolates, each closed, around a peer's text).
bool Disguised(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    const std::string open = "\u2068", close = "\u2069";
    int depth = 0;
    for (size_t at = 0; at < text.size();) {
        if (text.compare(at, open.size(), open) == 0) {
            ++depth;
            text.erase(at, open.size());
        } else if (text.compare(at, close.size(), close) == 0) {
            if (--depth < 0) return true;
            text.erase(at, close.size());
        } else {
            ++at;
        }
    }
    return depth != 0 || !textmarks::IsPlainText(text) || text.find("\uFFFD") != std::string::npos;
}

// Standard output gathered into a file while it lives; restored by take() or at the end.
class StdoutCapture {
public:
    explicit StdoutCapture(std::string path) : m_path(std::move(path)) {
        std::fflush(stdout);
        m_saved = dup(STDOUT_FILENO);
        std::FILE* file = std::fopen(m_path.c_str(), "w");
        if (file) {
            dup2(fileno(file), STDOUT_FILENO);
            std::fclose(file);
        }
    }
    ~StdoutCapture() { restore(); }
    std::string take() {
        std::fflush(stdout);
        std::string text;
        {
            std::ifstream in(m_path, std::ios::binary);
            text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        restore();
        return text;
    }

private:
    void restore() {
        if (m_saved < 0) return;
        std::fflush(stdout);
        dup2(m_saved, STDOUT_FILENO);
        close(m_saved);
        m_saved = -1;
        // A failure met while gathering was printed into the file: pass it on to the log.
        if (testing::Test::HasFailure()) {
            std::ifstream in(m_path, std::ios::binary);
            std::cerr << in.rdbuf() << std::flush;
        }
        std::filesystem::remove(m_path);
    }
    std::string m_path;
    int m_saved = -1;
};

// What one place shows, stores or prints, text by text.
struct Place {
    std::string name;
    std::vector<std::string> texts;
};

class StudentTextShownTest : public ClassroomUITest {
protected:
    void SetUp() override {
        ClassroomUITest::SetUp();
        TopView::setSuperView(window());
    }
    void TearDown() override {
        if (console) console->view()->removeFromSuperview();
        console = nullptr;
        TopView::setSuperView(nullptr);
        ClassroomUITest::TearDown();
    }

    std::vector<std::string> labelsIn(UIView* root) {
        runUntilIdle();
        std::vector<std::string> texts;
        for (UILabel* label : findAll<UILabel>(root))
            if (!label->text().empty()) texts.push_back(label->text());
        return texts;
    }
    // The names `root`'s cells draw, cut or whole: no two of one list read alike.
    void expectNamesDrawnApart(UIView* root, const std::string& place) {
        std::set<std::pair<std::string, std::string>> drawn;  // by the list's kind of cell
        for (NameLabel* label : findAll<NameLabel>(root))
            if (UIView* cell = label->superview(); cell && !label->text().empty())
                EXPECT_TRUE(drawn.insert({typeid(*cell).name(), label->shownText()}).second)
                    << place << " draws \"" << label->text() << "\" as \"" << label->shownText()
                    << "\", as it draws another name";
    }
    void press(int64_t type) {
        console->leftMenu()->menuPressedWithType(type);
        runUntilIdle();
    }
    ThumbListCtrlView& wall() { return *console->thumbListCtrlView(); }
    // Each student named as in `names` sends `message`; what every place then shows, stores or
    // prints, place by place (the wall, received files and roll call checked against their
    // pictures when `pictures` is set).
    void visitEveryPlace(std::span<const StudentName> names, const std::string& message,
                         bool pictures, std::vector<Place>& places) {
        startClass(names.size());
        ASSERT_TRUE(waitForMembers(names.size()));
        for (size_t k = 0; k < names.size(); ++k) live().group(k).Rename(names[k].sent);
        StdoutCapture terminal(fnd::AppPaths::documents() + "/report.txt");
        SessionReport report(classroom());
        console = fnd::make<MainViewController>(&classroom());
        setRoot(console.get());
        runUntilIdle();
        ASSERT_TRUE(logInStudents(names.size()));
        for (size_t k = 0; k < names.size(); ++k) live().group(k).Chat(message);
        ASSERT_TRUE(waitUntil([&] {
            size_t messages = 0;
            for (UILocalNotification* notice : scheduledNotifications())
                messages += notice->alertBody().find(message) != std::string::npos;
            return messages == names.size();
        }));

        wall().setViewType(ThumbListCtrlView::kMonitor);
        places.push_back({"the wall", labelsIn(&wall())});
        expectNamesDrawnApart(&wall(), "the wall");
        if (pictures) expectSnapshot("student-names-wall", console->view());

        wall().setViewType(ThumbListCtrlView::kFileCollect);
        places.push_back({"received files", labelsIn(&wall())});
        expectNamesDrawnApart(&wall(), "received files");
        if (pictures) expectSnapshot("student-names-received-files", console->view());

        Place monitoring{"the monitoring title", {}};
        for (size_t k = 0; k < names.size(); ++k)
            monitoring.texts.push_back(BroadcastView::titleOf(*member(k)));
        places.push_back(monitoring);

        Place notices{"the notice of a message", {}};
        for (UILocalNotification* notice : scheduledNotifications())
            notices.texts.push_back(notice->alertBody());
        places.push_back(notices);

        console->enableMessageView();
        console->messageView()->returnToGroups();
        places.push_back({"the message list", labelsIn(console->messageView())});
        if (pictures)
            snapshot("student-names-message-list", console->view());  // talks as they came
        console->enableMessageView();

        classroom().startRegisterMembersParam({}, classroom().registerParam());
        for (size_t k = 0; k < names.size(); ++k)
            ASSERT_TRUE(answerRollCall(k, names[k].sent, "S-" + std::to_string(k), names[k].sent))
                << k;
        wall().setViewType(ThumbListCtrlView::kRollCall);
        places.push_back({"roll call", labelsIn(&wall())});
        expectNamesDrawnApart(&wall(), "roll call");
        if (pictures) expectSnapshot("student-names-roll-call", console->view());
        const std::string exported = fnd::AppPaths::documents() + "/names";
        ASSERT_EQ(classroom().exportRollCall(classroom().teacherDocuments(), exported, ".csv",
                                             ExistingFile::kReplace),
                  Classroom::RollCallSave::kSaved);
        {
            std::ifstream in(exported + ".csv");
            Place file{"the roll-call export", {}};
            for (std::string line; std::getline(in, line);) file.texts.push_back(line);
            places.push_back(file);
        }
        std::filesystem::remove(exported + ".csv");
        classroom().stopRegisterMembers({});

        press(FD::kFileCollect);
        for (size_t k = 0; k < names.size(); ++k) {
            _GUID guid;
            guid.bytes.fill(static_cast<uint8_t>(k + 1));
            live().channel(k).Submit().Request(guid, 10, 1, names[k].sent, "homework.txt");
        }
        FileCollectRequestView* requests = collection().requestView();
        ASSERT_TRUE(waitUntil([&] { return requests->items().size() == names.size(); }));
        Place collected{"the collection", labelsIn(&wall())};
        expectNamesDrawnApart(&wall(), "the collection");
        for (const auto& item : requests->items()) collected.texts.push_back(item->strRequestName);
        places.push_back(collected);
        if (pictures)
            snapshot("student-names-collection", console->view());  // requests as they came

        places.push_back({"the terminal report", {}});
        const std::string printed = terminal.take();
        for (size_t from = 0, to; from < printed.size(); from = to + 1) {
            to = printed.find('\n', from);
            if (to == std::string::npos) to = printed.size();
            places.back().texts.push_back(printed.substr(from, to - from));
        }
    }
    FileCollectView& collection() {
        return *static_cast<FileCollectView*>(wall().fileCollectView());
    }

    fnd::Ref<MainViewController> console;
};

// Every place shows each name in its one safe form; where a name or message is composed with
// other text in the window it is isolated from it; a message reads after its sender and whole,
// and on one line of the terminal. `message` holds no mark: it shows as sent.
void ExpectEveryPlaceShows(const std::vector<Place>& places, std::span<const StudentName> names,
                           const std::string& message) {
    const std::set<std::string> composed = {"the monitoring title", "the message list",
                                            "the notice of a message"};
    for (const Place& place : places) {
        for (const std::string& text : place.texts)
            EXPECT_FALSE(Disguised(text)) << place.name << " shows \"" << text << "\"";
        for (const StudentName& name : names) {
            const std::string form =
                composed.count(place.name) ? text_apart::SetApart(name.shown) : name.shown;
            const bool shown = std::any_of(
                place.texts.begin(), place.texts.end(),
                [&](const std::string& t) { return t.find(form) != std::string::npos; });
            EXPECT_TRUE(shown) << place.name << " does not show " << form << " in "
                               << testing::PrintToString(place.texts);
        }
    }
    for (const Place& place : places) {
        const bool notice = place.name == "the notice of a message";
        if (!notice && place.name != "the terminal report") continue;
        for (const StudentName& name : names) {
            const std::string line =
                notice ? text_apart::SetApart(name.shown) + ": " + text_apart::SetApart(message)
                       : std::string(name.shown) + ": " + textmarks::OnOneLine(message);
            const bool whole = std::any_of(
                place.texts.begin(), place.texts.end(),
                [&](const std::string& t) { return t.find(line) != std::string::npos; });
            EXPECT_TRUE(whole) << place.name << " lacks \"" << line << "\"";
        }
    }
}

TEST_F(StudentTextShownTest, EveryPlaceShowsAStudentsTextSafeAndNoTwoNamesAlike) {
    std::vector<Place> places;
    ASSERT_NO_FATAL_FAILURE(visitEveryPlace(kNames, kMessage, true, places));
    ExpectEveryPlaceShows(places, kNames, kMessage);
}

// One student reads the same in every place, the class file among them, and two names told
// apart only at their end never read alike.
TEST_F(StudentTextShownTest, LongNamesReadWholeAndApartEverywhere) {
    std::vector<Place> places;
    ASSERT_NO_FATAL_FAILURE(visitEveryPlace(kLongNames, kMessage, false, places));
    Place stored{"the class file", {}};
    CTeacherMainWork& core = CoreOf(classroom());
    core.SaveClassModel();
    CClassModelDocument file;
    ASSERT_EQ(file.LoadFile(core.GetDefaultClassModel()), 1);
    std::vector<tagMEMBERINFO> members;
    file.GetMembers(members);
    for (const tagMEMBERINFO& member : members)
        stored.texts.push_back(MemberNameToUtf8(member.defaultName));
    places.push_back(stored);
    ExpectEveryPlaceShows(places, kLongNames, kMessage);
}

// Names with a joiner where it joins nothing, joiners kept where they join, brackets typed to
// look like a stand-in, and a right-to-left name beside other text (no two alike, or the class
// would refuse one); the message's line break would start a line of its own in the terminal.
const StudentName kJoinedNames[] = {
    {"\u738B\u5C0F\u540D", "\u738B\u5C0F\u540D"},
    {"\u738B\u200D\u5C0F\u660E", "\u738B\u27E6U+200D\u27E7\u5C0F\u660E"},
    {"\u0627\u200D\u0644\u064A", "\u0627\u200D\u0644\u064A"},
    {"Kim\U0001F469\u200D\U0001F4BB", "Kim\U0001F469\u200D\U0001F4BB"},
    {"Ava\u200F", "Ava\u27E6U+200F\u27E7"},
    {"Eve\u27E6u+200F\u27E7", "Eve\u27E6U+27E6\u27E7u+200F\u27E7"},
    {"Eve\u27E6U+200F", "Eve\u27E6U+27E6\u27E7U+200F"},
    {"Eve\u27E6U+200F\u27E7", "Eve\u27E6U+27E6\u27E7U+200F\u27E7"},
};
constexpr const char* kTwoLineMessage = "Hi\r\njoined:        Mallory";

TEST_F(StudentTextShownTest, JoinersTypedBracketsAndLineBreaksShowWhereTheyMatter) {
    std::vector<Place> places;
    ASSERT_NO_FATAL_FAILURE(visitEveryPlace(kJoinedNames, kTwoLineMessage, false, places));
    ExpectEveryPlaceShows(places, kJoinedNames, kTwoLineMessage);
    const Place& terminal = places.back();
    for (const std::string& line : terminal.texts)
        EXPECT_NE(line.rfind("joined:        Mallory", 0), 0u) << "a line the student wrote";
}

}  // namespace
