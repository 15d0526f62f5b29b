// The console's own files among the teacher's documents, over a live class: after a cloud login
// with the password remembered, a roll-call export, a file collection, a cast, a preview, the
// logs and another teacher's folder, every chooser is walked to its last folder and offers none
// of what the console wrote nor the other teacher's files; and a roll call exported under the
// name of each file the console keeps is refused, nothing replaced.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>

#include "Library/LibCloud/CloudProcess.h"
#include "Library/LibOcCustom/RegisterExportView.h"
#include "Platform/Foundation/FileManager.h"
#include "View/Cloud/SMBFileMgrCenter.h"
#include "View/FileCollect/FileCollectHistory.h"
#include "View/FileSend/FileBrowserView.h"
#include "View/FileSend/FileCastHistory.h"
#include "View/LoginView/ClassModelChooser.h"
#include "tests/support/ClassroomUITest.h"

namespace {

namespace fs = std::filesystem;
using Paths = std::set<std::string>;

class NoEvents : public ICloudNetwork {
public:
    void OnCTJNotify(TYPE_NOTIFY_UI, char*) override {}
};

void Write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class ConsoleFilesTest : public classroom_ui::ClassroomUITest {
protected:
    void SetUp() override {
        ClassroomUITest::SetUp();
        docs = fnd::AppPaths::documents();
        // The teacher's own documents, there before the console wrote anything.
        for (const char* name : {"Worksheet.txt", "Physics/notes.txt", "Physics/7B.cls"})
            Write(docs / name, "hers");
        startClass(2, "7A");
        received = docs / "teacher/Received Files/7A/2026-12-13";
        makeWhatTheConsoleWrites();
    }

    // Each file as the console's own code makes it; the demo's log as the demo opens it.
    void makeWhatTheConsoleWrites() {
        {
            NoEvents none;
            CloudProcess cloud(&none, docs.string(), fnd::AppPaths::library());
            cloud.LoginSucc("box-teacher", "BOX1", "Box-Password-1", LoginMemory::WithPassword);
        }
        const auto rollCall = classroom().exportRollCall(classroom().teacherDocuments(),
                                                         (docs / "Roll call 7A").string(), ".csv",
                                                         ExistingFile::kKeep);
        ASSERT_EQ(rollCall, ClassroomData::RollCallSave::kSaved);
        ASSERT_TRUE(FileCollectHistory(docs.string())
                        .write("020000000001", (received / "homework.txt").string(),
                               "02:00:00:00:00:01", 1765620000));
        Write(received / "homework.txt", "Anna's work");
        ASSERT_TRUE(FileCastHistory(docs.string(), "teacher")
                        .add({"Worksheet.txt", (docs / "Worksheet.txt").string(), false, 4, 1}));
        Write(fs::path(SMBFileMgrCenter::tempFolder()) / "handout.pdf", "preview");
        Write(docs / "classroom-teacher.log", "log");
        Write(docs / "classroom-demo.log", "students' log");
        // Another teacher, guarded by a password, and a folder an account left behind.
        fnd::Ref<Account> jones(new Account());
        jones->setName("Mr Jones");
        jones->setPassword("jones-secret");
        ASSERT_TRUE(classroom().addNewAccount(jones));
        for (const char* name :
             {"Mr Jones/Class Data/8B.cls", "Mr Jones/Received Files/8B/test.txt",
              "Mr Jones/notes.txt", "Ms Old/Class Data/9C.cls"})
            Write(docs / name, "not hers");
    }

    // Everything below the documents folder now, links not followed.
    Paths everything() const {
        Paths all;
        for (auto it = fs::recursive_directory_iterator(docs); it != fs::end(it); ++it)
            all.insert(it->path().string());
        return all;
    }
    // What the console wrote for itself, and the other teachers' files: all but the teacher's
    // documents (hers from before, the roll call she exported, the work handed in to her) and
    // her account's folder, which a chooser opens but never offers.
    Paths notHers() const {
        Paths kept;
        for (const std::string& path : everything()) {
            const std::string relative = fs::relative(path, docs).string();
            if (relative == "teacher" || relative == "Worksheet.txt" ||
                relative.rfind("Physics", 0) == 0 || relative == "Roll call 7A.csv" ||
                relative.rfind("teacher/Received Files", 0) == 0 ||
                relative == "teacher/Recorded Files")
                continue;
            kept.insert(path);
        }
        return kept;
    }

    // Every path the file distribution's browser lists, in every folder it opens.
    Paths walk(FileBrowserView& browser) {
        Paths listed;
        std::function<void()> visit = [&] {
            std::vector<std::pair<std::string, bool>> here;
            for (const auto& item : browser.items()) {
                listed.insert(item->path);
                here.emplace_back(item->name, item->directory);
            }
            for (const auto& [name, directory] : here) {
                if (!directory) continue;
                browser.onClickItemFile(true, name);
                visit();
                browser.folderButtonClicked();
            }
        };
        browser.resetUI();
        visit();
        return listed;
    }
    // Every path a save-as dialog lists, in every folder it opens.
    Paths walk(RegisterExportView& dialog) {
        Paths listed;
        std::function<void()> visit = [&] {
            runUntilIdle();
            const std::vector<std::string> names = dialog.contents();
            for (const std::string& name : names)
                listed.insert(dialog.currentDirPath() + "/" + name);
            for (size_t row = 0; row < names.size(); ++row) {
                dialog.layoutIfNeeded();
                dialog.flodersScroll()->layoutIfNeeded();
                runUntilIdle();
                auto* cell =
                    dynamic_cast<FolderEntryCell*>(dialog.flodersScroll()->viewAtIndex(row));
                if (!cell) {
                    ADD_FAILURE() << "row " << names[row] << " not shown";
                    continue;
                }
                if (!cell->bDirectoty()) continue;
                const std::string here = dialog.currentDirPath();
                dialog.extScrollViewDidSelectAtRowColumn(dialog.flodersScroll(), row, 0);
                if (dialog.currentDirPath() == here) {
                    ADD_FAILURE() << "folder " << names[row] << " not opened";
                    continue;
                }
                visit();
                dialog.folderButtonClicked(dialog.menuButton(RegisterExportView::kBack));
            }
        };
        visit();
        return listed;
    }
    // Every path the class import's chooser lists, in every folder it opens.
    Paths walk(ClassModelChooser& chooser) {
        Paths listed;
        std::function<void()> visit = [&] {
            const std::vector<std::string> rows = chooser.rows();
            const std::string folder = chooser.folder();
            for (size_t row = 0; row < rows.size(); ++row) {
                std::string name = rows[row];
                if (name == "..") continue;
                const bool isFolder = name.back() == '/';
                if (isFolder) name.pop_back();
                listed.insert((docs / folder / name).lexically_normal().string());
                if (!isFolder) continue;
                chooser.chooseRow(static_cast<NSInteger>(row));
                visit();
                chooser.chooseRow(0);  // ".."
            }
        };
        visit();
        return listed;
    }

    void expectOnlyHers(const Paths& listed, const std::string& chooser) {
        SCOPED_TRACE(chooser);
        const Paths kept = notHers();
        for (const std::string& path : listed) {
            EXPECT_EQ(kept.count(path), 0u) << path << " is not the teacher's";
            EXPECT_EQ(path.find("/Mr Jones"), std::string::npos) << path;
        }
    }

    fs::path docs;
    fs::path received;  // where the media server puts the work handed in today
};

TEST_F(ConsoleFilesTest, NoChooserOffersTheConsolesFilesOrAnotherTeachersAtAnyDepth) {
    const Paths kept = notHers();
    // What the run wrote for itself is there to be offered, and the key is not among it.
    for (const char* name : {"account.txt", "loginAccount.xml", "FileCollectionDB",
                             "classroom-demo.log", "classroom-teacher.log", "teacher/FileCastDB",
                             "teacher/Class Data", "Mr Jones/notes.txt"})
        EXPECT_EQ(kept.count((docs / name).string()), 1u) << name;
    EXPECT_FALSE(fs::exists(docs / "account.key"));
    EXPECT_TRUE(fs::exists(fs::path(fnd::AppPaths::library()) / "account.key"));
    EXPECT_FALSE(fs::path(SMBFileMgrCenter::tempFolder()).string().starts_with(docs.string()));
    EXPECT_FALSE(fs::exists(docs / "temp"));

    // The file distribution's browser, given the teacher's documents and left with its own.
    auto browser = fnd::make<FileBrowserView>();
    browser->initWithFrame(CGRectMake(0, 0, 800, 600));
    browser->setDocuments(classroom().teacherDocuments());
    const Paths sendable = walk(*browser);
    expectOnlyHers(sendable, "file distribution");
    for (const char* name : {"Worksheet.txt", "Physics/notes.txt", "Roll call 7A.csv",
                             "teacher/Received Files/7A/2026-12-13/homework.txt", "teacher"})
        EXPECT_EQ(sendable.count((docs / name).string()), 1u) << "hers: " << name;
    auto bare = fnd::make<FileBrowserView>();
    bare->initWithFrame(CGRectMake(0, 0, 800, 600));
    expectOnlyHers(walk(*bare), "file distribution, no teacher given");

    // Save-as dialogs for every type the console's files have, as the roll call, the
    // whiteboard and the class export open them.
    std::set<std::string> types = {".txt", ".csv", ".png", ".cls"};
    for (const std::string& path : kept)
        if (const std::string type = fs::path(path).extension().string(); !type.empty())
            types.insert(type);
    for (const std::string& type : types) {
        auto dialog = fnd::make<RegisterExportView>();
        dialog->initWithFrame(CGRectMake(0, 0, 600, 2000));  // every row on screen
        dialog->setDocuments(classroom().teacherDocuments());
        dialog->setFileExt(type);
        dialog->show();
        const Paths listed = walk(*dialog);
        expectOnlyHers(listed, "save as " + type);
        dialog->dismiss();
        if (type == ".cls") EXPECT_EQ(listed.count((docs / "Physics/7B.cls").string()), 1u);
        if (type == ".txt")
            EXPECT_EQ(listed.count((received / "homework.txt").string()), 1u) << "four deep";
    }

    // The class import's chooser, as the login screen opens it.
    auto chooser = fnd::make<ClassModelChooser>(classroom().documentsOf(""), "cls");
    chooser->initWithFrame(CGRectMake(0, 0, 600, 400));
    const Paths models = walk(*chooser);
    expectOnlyHers(models, "class import");
    EXPECT_EQ(models.count((docs / "Physics/7B.cls").string()), 1u);
}

// A roll call exported under the name of every file the console keeps (or, where the name has
// no roll-call type, that name with one) is refused, asked or not; nothing is replaced or made.
TEST_F(ConsoleFilesTest, ARollCallExportNeverReplacesAFileTheConsoleKeeps) {
    using Save = ClassroomData::RollCallSave;
    fs::create_symlink(docs / "account.txt", docs / "shortcut.txt");
    std::map<std::string, std::string> before;
    for (const std::string& path : everything())
        if (fs::is_regular_file(fs::symlink_status(path))) before[path] = Read(path);
    const TeacherDocuments documents = classroom().teacherDocuments();
    Paths tried;
    for (const std::string& path : notHers()) {
        if (!fs::is_regular_file(fs::symlink_status(path))) continue;
        const std::string type = fs::path(path).extension().string();
        const bool rollCallType = type == ".txt" || type == ".csv";
        const std::string base = rollCallType ? path.substr(0, path.size() - type.size()) : path;
        for (const ExistingFile existing : {ExistingFile::kKeep, ExistingFile::kReplace})
            EXPECT_EQ(
                classroom().exportRollCall(documents, base, rollCallType ? type : ".txt", existing),
                Save::kRefused)
                << path;
        tried.insert(path);
    }
    EXPECT_GE(tried.size(), 8u);
    EXPECT_EQ(classroom().exportRollCall(documents, (docs / "shortcut").string(), ".txt",
                                         ExistingFile::kReplace),
              Save::kRefused)
        << "a link to the console's file";
    // The teacher's own file is asked about first, then replaced whole.
    EXPECT_EQ(classroom().exportRollCall(documents, (docs / "Worksheet").string(), ".txt",
                                         ExistingFile::kKeep),
              Save::kExists);
    EXPECT_EQ(Read(docs / "Worksheet.txt"), "hers");
    for (const auto& [path, bytes] : before) EXPECT_EQ(Read(path), bytes) << path << " replaced";
    Paths now = everything();
    for (const auto& [path, bytes] : before) now.erase(path);
    for (const std::string& path : now)
        EXPECT_TRUE(fs::is_directory(fs::symlink_status(path)) || fs::is_symlink(path))
            << path << " made";
    EXPECT_EQ(classroom().exportRollCall(documents, (docs / "Worksheet").string(), ".txt",
                                         ExistingFile::kReplace),
              Save::kSaved);
    EXPECT_NE(Read(docs / "Worksheet.txt"), "hers");
}

}  // namespace
