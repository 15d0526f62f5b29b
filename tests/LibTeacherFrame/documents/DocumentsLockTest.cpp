// The documents folder's lock: held on the open file, so another descriptor of the lock file
// closed in this process leaves it held, and a second take, even here, is refused; whatever
// else stands at the lock's place is kept aside as damage and the lock then taken.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>

#include "Library/LibTeacherFrame/DocumentsLock.h"
#include "Platform/Foundation/DamagedFiles.h"
#include "Platform/Foundation/Error.h"
#include "tests/LibTeacherFrame/documents/DocumentTestSupport.h"
#include "tests/support/UnprivilegedChild.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kLockName = "classroom-teacher.lock";

TEST(DocumentsLock, StaysHeldWhenAnotherDescriptorOfItsFileCloses) {
    doctest::ScratchFolder folder;
    const DocumentsLock held = DocumentsLock::take(folder.Path());
    ASSERT_EQ(held.state(), DocumentsLock::State::kHeld) << held.problem();
    // As a store reading the folder would: a record lock of the process would end here.
    const int other = ::open((folder / kLockName).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ::close(other);

    const DocumentsLock second = DocumentsLock::take(folder.Path());
    EXPECT_EQ(second.state(), DocumentsLock::State::kInUse);
    EXPECT_EQ(second.holder(), ::getpid());
    EXPECT_EQ(second.problem(), "this documents folder is in use by another console (pid " +
                                    std::to_string(::getpid()) + ")");
}

struct Damage {
    const char* name;
    void (*make)(const std::string& path);
    const char* found;  // as the console says it
};
void PrintTo(const Damage& damage, std::ostream* out) { *out << damage.name; }

const Damage kDamage[] = {
    {"Directory", [](const std::string& path) { fs::create_directories(path + "/inside"); },
     "a directory"},
    {"Link",
     [](const std::string& path) {
         doctest::WriteText(path + ".target", "not the lock\n");
         fs::create_symlink(path + ".target", path);
     },
     "a symbolic link"},
    {"Fifo", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, "a FIFO"},
    {"Socket",
     [](const std::string& path) {
         const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         ASSERT_LT(path.size(), sizeof address.sun_path);
         path.copy(address.sun_path, path.size());
         ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
         ::close(fd);
     },
     "a socket"},
};

class DocumentsLockDamageTest : public ::testing::TestWithParam<Damage> {};

TEST_P(DocumentsLockDamageTest, IsKeptAsideAndTheLockTaken) {
    doctest::ScratchFolder folder;
    const std::string path = folder / kLockName;
    GetParam().make(path);
    fnd::DamagedFiles::take();

    auto said = fnd::Diag::capture();
    const DocumentsLock held = DocumentsLock::take(folder.Path());
    ASSERT_EQ(held.state(), DocumentsLock::State::kHeld) << held.problem();
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
    EXPECT_EQ(doctest::ReadText(path), std::to_string(::getpid()) + "\n");
    const auto kept = fnd::DamagedFiles::take();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].path, path);
    // What stood there and what became of it, never that a file was read in part.
    EXPECT_EQ(kept[0].found, GetParam().found);
    EXPECT_TRUE(said.contains("files", std::string("was ") + GetParam().found + ": kept as \"" +
                                           kept[0].keptPath + "\"; a new one is made"));
    EXPECT_FALSE(said.contains("files", "read whole"));
    EXPECT_TRUE(fs::exists(fs::symlink_status(kept[0].keptPath))) << kept[0].keptPath;
    if (fs::exists(path + ".target"))
        EXPECT_EQ(doctest::ReadText(path + ".target"), "not the lock\n");
    EXPECT_EQ(DocumentsLock::take(folder.Path()).state(), DocumentsLock::State::kInUse);
}

INSTANTIATE_TEST_SUITE_P(AtTheLocksPlace, DocumentsLockDamageTest, ::testing::ValuesIn(kDamage),
                         [](const auto& info) { return std::string(info.param.name); });

// A file the console may not write is kept aside too; root writes any file, so as root the case
// runs as an unprivileged user.
void CheckUnwritableFileIsKeptAside(const std::string& folder) {
    const std::string path = folder + "/" + kLockName;
    doctest::WriteText(path, "someone's\n");
    fs::permissions(path, fs::perms::owner_read);
    fnd::DamagedFiles::take();
    const DocumentsLock held = DocumentsLock::take(folder);
    EXPECT_EQ(held.state(), DocumentsLock::State::kHeld) << held.problem();
    const auto kept = fnd::DamagedFiles::take();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].found, "a file the console may not write");
}

TEST(DocumentsLock, AFileItMayNotWriteIsKeptAside) {
    doctest::ScratchFolder folder;
    if (::geteuid() != 0) return CheckUnwritableFileIsKeptAside(folder.Path());
    test_support::AsUnprivilegedUser(folder.Path(),
                                     [&] { CheckUnwritableFileIsKeptAside(folder.Path()); });
}

// Where no lock file can be made at all the console is told it cannot be locked, and why.
TEST(DocumentsLock, AFolderThatIsNoFolderCannotBeLocked) {
    doctest::ScratchFolder folder;
    doctest::WriteText(folder / "file", "");
    const DocumentsLock lock = DocumentsLock::take(folder / "file");
    EXPECT_EQ(lock.state(), DocumentsLock::State::kCannotBeLocked);
    EXPECT_NE(lock.problem().find("cannot be locked (Not a directory): the console does not start"),
              std::string::npos)
        << lock.problem();
}

}  // namespace
