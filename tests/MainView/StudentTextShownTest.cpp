// A class whose students' computers send names holding bidirectional controls, invisible marks
// and a lone surrogate: every place the console shows, stores or prints a student's text (the
// wall, roll call and its export, the received files, the collection and its requests, the
// monitoring title, the message list, the notice of a student's message, the terminal report)
// shows each name in one safe form. Nothing in it hides or turns the text beside it, and no two
// names read alike; a long name reads whole, the class file included. Run inside tools/netns.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>

#include "App/SessionReport.h"
#include "Library/LibComm/TextMarks.h"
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
#include "tools/student-sim/GroupSessionStudent.h"
#include "tools/student-sim/SimStudent.h"

namespace {

using classroom_ui::ClassroomUITest;
using FD = FunctionDispatcher;

// What a student's computer calls it (a lone surrogate written as its three bytes) and the one
// form the console shows: each mark a visible stand-in.
struct StudentName {
    const char* sent;
    const char* shown;
};
const StudentName kNames[] = {
    {"Anna", "Anna"},
    {"Ann\u200Fa", "Ann\u27E6U+200F\u27E7a"},
    {"Ann\uFEFFa", "Ann\u27E6U+FEFF\u27E7a"},
    {"Ann\u2066a", "Ann\u27E6U+2066\u27E7a"},
    {"Ann\u2067a", "Ann\u27E6U+2067\u27E7a"},
    {"Ann\u2068a", "Ann\u27E6U+2068\u27E7a"},
    {"Ann\u2069a", "Ann\u27E6U+2069\u27E7a"},
    {"Ann\xED\xA0\x80"
     "a",
     "Ann\u27E6U+D800\u27E7a"},
    {"Carla\u202Etxt.exe", "Carla\u27E6U+202E\u27E7txt.exe"},
};
constexpr size_t kStudents = std::size(kNames);
constexpr const char* kMessage = "My screen is frozen";

// Names told apart only near their end, or by what lies past 32 UTF-8 bytes: each reads whole.
const StudentName kLongNames[] = {
    {"AAAAAAAAAAAAAAAAAAAAAAAAA\u2066z", "AAAAAAAAAAAAAAAAAAAAAAAAA\u27E6U+2066\u27E7z"},
    {"AAAAAAAAAAAAAAAAAAAAAAAAA\u2067z", "AAAAAAAAAAAAAAAAAAAAAAAAA\u27E6U+2067\u27E7z"},
    {"Zoë-Éléonore Françoise Ångström", "Zoë-Éléonore Françoise Ångström"},
    {"张张张张张张张张张张张一", "张张张张张张张张张张张一"},
    {"张张张张张张张张张张张二", "张张张张张张张张张张张二"},
};

// Whether a shown text holds anything that hides or turns what is beside it (line breaks
// apart: a notice may wrap).
bool Disguised(std::string text) {
    for (char& c : text)
        if (c == '\n') c = ' ';
    return !textmarks::IsPlainText(text) || text.find("\uFFFD") != std::string::npos;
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
    void press(int64_t type) {
        console->leftMenu()->menuPressedWithType(type);
        runUntilIdle();
    }
    ThumbListCtrlView& wall() { return *console->thumbListCtrlView(); }
    FileCollectView& collection() {
        return *static_cast<FileCollectView*>(wall().fileCollectView());
    }

    void gatherPlaces(std::span<const StudentName> names, bool pictures,
                      std::vector<Place>& places);

    fnd::Ref<MainViewController> console;
};

// A class of one student per name: each sends a message, answers a roll call and asks to hand
// in a file; what every place then shows, stores or prints. `pictures` checks the snapshots.
void StudentTextShownTest::gatherPlaces(std::span<const StudentName> names, bool pictures,
                                        std::vector<Place>& places) {
    const size_t students = names.size();
    const auto picture = [&](const std::string& name, bool compared) {
        if (!pictures) return;
        if (compared)
            expectSnapshot(name, console->view());
        else
            snapshot(name, console->view());
    };
    startClass(students);
    ASSERT_TRUE(waitForMembers(students));
    for (size_t k = 0; k < students; ++k) live().group(k).Rename(names[k].sent);
    StdoutCapture terminal(fnd::AppPaths::documents() + "/report.txt");
    SessionReport report(classroom());
    console = fnd::make<MainViewController>(&classroom());
    setRoot(console.get());
    runUntilIdle();
    ASSERT_TRUE(logInStudents(students));
    for (size_t k = 0; k < students; ++k) live().group(k).Chat(kMessage);
    ASSERT_TRUE(waitUntil([&] {
        size_t messages = 0;
        for (UILocalNotification* notice : scheduledNotifications())
            messages += notice->alertBody().find(kMessage) != std::string::npos;
        return messages == students;
    }));

    wall().setViewType(ThumbListCtrlView::kMonitor);
    places.push_back({"the wall", labelsIn(&wall())});
    picture("student-names-wall", true);

    wall().setViewType(ThumbListCtrlView::kFileCollect);
    places.push_back({"received files", labelsIn(&wall())});
    picture("student-names-received-files", true);

    Place monitoring{"the monitoring title", {}};
    for (size_t k = 0; k < students; ++k)
        monitoring.texts.push_back(BroadcastView::titleOf(*member(k)));
    places.push_back(monitoring);

    Place notices{"the notice of a message", {}};
    for (UILocalNotification* notice : scheduledNotifications())
        notices.texts.push_back(notice->alertBody());
    places.push_back(notices);

    console->enableMessageView();
    console->messageView()->returnToGroups();
    places.push_back({"the message list", labelsIn(console->messageView())});
    picture("student-names-message-list", false);  // talks in the order they came
    console->enableMessageView();

    classroom().startRegisterMembersParam({}, classroom().registerParam());
    for (size_t k = 0; k < students; ++k)
        ASSERT_TRUE(answerRollCall(k, names[k].sent, "S-" + std::to_string(k), names[k].sent)) << k;
    wall().setViewType(ThumbListCtrlView::kRollCall);
    places.push_back({"roll call", labelsIn(&wall())});
    picture("student-names-roll-call", true);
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
    for (size_t k = 0; k < students; ++k) {
        _GUID guid;
        guid.bytes.fill(static_cast<uint8_t>(k + 1));
        live().channel(k).Submit().Request(guid, 10, 1, names[k].sent, "homework.txt");
    }
    FileCollectRequestView* requests = collection().requestView();
    ASSERT_TRUE(waitUntil([&] { return requests->items().size() == students; }));
    Place collected{"the collection", labelsIn(&wall())};
    for (const auto& item : requests->items()) collected.texts.push_back(item->strRequestName);
    places.push_back(collected);
    picture("student-names-collection", false);  // requests in the order they came

    places.push_back({"the terminal report", {}});
    const std::string printed = terminal.take();
    for (size_t from = 0, to; from < printed.size(); from = to + 1) {
        to = printed.find('\n', from);
        if (to == std::string::npos) to = printed.size();
        places.back().texts.push_back(printed.substr(from, to - from));
    }
}

// Each name shows in every place in its one safe form, and a message whole after its sender.
void ExpectShownEverywhere(const std::vector<Place>& places, std::span<const StudentName> names) {
    for (const Place& place : places) {
        for (const std::string& text : place.texts)
            EXPECT_FALSE(Disguised(text)) << place.name << " shows \"" << text << "\"";
        // Each name shows there in its one safe form.
        for (const StudentName& name : names) {
            const bool shown = std::any_of(
                place.texts.begin(), place.texts.end(),
                [&](const std::string& t) { return t.find(name.shown) != std::string::npos; });
            EXPECT_TRUE(shown) << place.name << " does not show " << name.shown << " in "
                               << testing::PrintToString(place.texts);
        }
    }
    // A message reads after its sender and whole, in the notice and the terminal alike.
    for (const Place& place : places) {
        if (place.name != "the notice of a message" && place.name != "the terminal report")
            continue;
        for (const StudentName& name : names) {
            const std::string line = std::string(name.shown) + ": " + kMessage;
            const bool whole = std::any_of(
                place.texts.begin(), place.texts.end(),
                [&](const std::string& t) { return t.find(line) != std::string::npos; });
            EXPECT_TRUE(whole) << place.name << " lacks \"" << line << "\"";
        }
    }
}

TEST_F(StudentTextShownTest, EveryPlaceShowsAStudentsTextSafeAndNoTwoNamesAlike) {
    std::vector<Place> places;
    gatherPlaces(kNames, true, places);
    if (HasFatalFailure()) return;
    ExpectShownEverywhere(places, kNames);
}

// One student reads the same in every place, the class file among them, and two names told
// apart only at their end never read alike.
TEST_F(StudentTextShownTest, LongNamesReadWholeAndApartEverywhere) {
    std::vector<Place> places;
    gatherPlaces(kLongNames, false, places);
    if (HasFatalFailure()) return;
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
    ExpectShownEverywhere(places, kLongNames);
}

}  // namespace
