#include "tests/support/ClassroomUITest.h"

#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

#include "Library/LibGroupSession/MemberRecord.h"
#include "Library/LibTeacherFrame/CommandSender.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/FileManager.h"
#include "tests/support/ClassroomCore.h"
#include "tests/support/ClassroomStart.h"
#include "tests/support/ProcessWorkers.h"
#include "tools/student-sim/GroupSessionStudent.h"
#include "tools/student-sim/JpegMaker.h"
#include "tools/student-sim/SimStudent.h"

// Last: Qt's keyword macros would clash with the names above.
#include <QImage>
#include <QPainter>
#include <QThreadPool>

namespace classroom_ui {

namespace {

std::string namespaceOfFd(int fd) {
    struct stat info {};
    if (fstat(fd, &info) != 0) return {};
    return "net:[" + std::to_string(info.st_ino) + "]";
}

std::vector<int> allThreads() {
    std::vector<int> tids;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", ec))
        tids.push_back(std::stoi(entry.path().filename().string()));
    return tids;
}

// Qt's raster engine fills large areas on a pool of threads it makes on first need; a fill of
// many segments makes them all before the test's namespace exists, where they serve every later
// paint and hold no namespace that is gone after the test. Once per process: they never expire.
void startPaintThreads() {
    static bool started = false;
    if (started) return;
    started = true;
    // Pool threads left idle for 30 s would exit, and a later paint inside a class's namespace
    // would make new ones there: a suite that runs that long under load then finds them left.
    QThreadPool::globalInstance()->setExpiryTimeout(-1);
    QImage canvas(4096, 4096, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&canvas);
    painter.fillRect(canvas.rect(), QColor(10, 20, 30, 128));
}

}  // namespace

std::string threadNamespace(int tid) {
    char link[64] = {};
    const std::string path = "/proc/self/task/" + std::to_string(tid) + "/ns/net";
    const ssize_t n = readlink(path.c_str(), link, sizeof link - 1);
    return n > 0 ? std::string(link, static_cast<size_t>(n)) : std::string();
}

std::string describeThreads(const std::vector<int>& tids) {
    std::string out;
    for (int tid : tids) {
        std::ifstream comm("/proc/self/task/" + std::to_string(tid) + "/comm");
        std::string name;
        std::getline(comm, name);
        out += std::to_string(tid) + " (" + name + ") in " + threadNamespace(tid) + "\n";
    }
    return out;
}

std::vector<int> threadsInOtherNamespaces() {
    const std::string mine = threadNamespace(static_cast<int>(gettid()));
    std::vector<int> out;
    for (int tid : allThreads()) {
        const std::string ns = threadNamespace(tid);
        if (!ns.empty() && ns != mine) out.push_back(tid);
    }
    return out;
}

LiveClass::LiveClass(size_t students, const std::string& documents, const std::string& className,
                     size_t strangers, CTeacherMainWork::GroupTransportFactory transports) {
    m_originalNamespace = open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
    m_network = std::make_unique<sandbox::SandboxNetwork>();
    m_network->AddHosts(students + strangers + 1);

    m_classroom = Classroom::create(documents, std::move(transports));
    classroom_test::StartOnHost(*m_classroom, teacherHost(), className);
    m_classChannel = CoreOf(*m_classroom).State().channel;
    for (size_t k = 0; k < students + strangers; ++k) {
        const sandbox::SandboxHost& host = studentHost(k);
        if (k < students) classroom_test::AdmitStudent(*m_classroom, host, studentName(k));
        m_group.push_back(std::make_unique<SimGroupStudent>(host, m_classChannel, studentName(k)));
        m_channel.push_back(std::make_unique<SimStudent>(host, teacherHost().addressNetOrder));
    }
}

void LiveClass::restartStudent(size_t k) {
    // Without a word, as a killed program: a destroyed session would log out.
    m_group.at(k)->Vanish();
    m_channel.at(k).reset();
    m_group.at(k).reset();
    const uint32_t channel = CoreOf(*m_classroom).State().channel;
    m_group[k] = std::make_unique<SimGroupStudent>(studentHost(k), channel, studentName(k));
    m_channel[k] = std::make_unique<SimStudent>(studentHost(k), teacherHost().addressNetOrder);
}

bool LiveClass::setStudentLinkUp(size_t k, bool up) {
    const std::string port = "sbv" + studentHost(k).name;
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    ifreq request{};
    std::strncpy(request.ifr_name, port.c_str(), IFNAMSIZ - 1);
    bool done = ioctl(fd, SIOCGIFFLAGS, &request) == 0;
    if (done) {
        request.ifr_flags =
            static_cast<short>(up ? (request.ifr_flags | IFF_UP) : (request.ifr_flags & ~IFF_UP));
        done = ioctl(fd, SIOCSIFFLAGS, &request) == 0;
    }
    close(fd);
    return done;
}

LiveClass::~LiveClass() {
    m_channel.clear();
    m_group.clear();
    if (m_classroom) {
        sandbox::ScopedHostNetns inside(teacherHost());
        m_classroom->noNetworkConnected();
    }
    fnd::MainLoop::runUntilIdle();
    m_classroom = nullptr;
    m_network.reset();
    if (m_originalNamespace >= 0) {
        setns(m_originalNamespace, CLONE_NEWNET);
        close(m_originalNamespace);
    }
}

std::vector<int> LiveClass::threadsOutside() const {
    std::set<std::string> ours = {threadNamespace(static_cast<int>(gettid()))};
    for (size_t i = 0; i < m_network->HostCount(); ++i)
        ours.insert(namespaceOfFd(m_network->Host(i).nsFd));
    if (m_originalNamespace >= 0) ours.insert(namespaceOfFd(m_originalNamespace));
    std::vector<int> out;
    for (int tid : allThreads()) {
        const std::string ns = threadNamespace(tid);
        if (!ns.empty() && !ours.count(ns)) out.push_back(tid);
    }
    return out;
}

void ClassroomUITest::SetUp() {
    UITestCase::SetUp();
    ASSERT_TRUE(sandbox::InsidePrivateNetns())
        << "the class's tests run only inside a private namespace: use tools/netns";
    classroom_test::StartProcessWideWorkers();
    startPaintThreads();
}

void ClassroomUITest::TearDown() {
    stopClass();
    UITestCase::TearDown();
}

void ClassroomUITest::startClass(size_t students, const std::string& className, size_t strangers,
                                 CTeacherMainWork::GroupTransportFactory transports) {
    ASSERT_EQ(m_live, nullptr) << "one class at a time";
    m_live = std::make_unique<LiveClass>(students, fnd::AppPaths::documents(), className, strangers,
                                         std::move(transports));
    ASSERT_TRUE(CoreOf(classroom()).State().started);
    const std::vector<int> outside = m_live->threadsOutside();
    EXPECT_TRUE(outside.empty()) << "threads made outside the class's namespaces:\n"
                                 << describeThreads(outside);
}

void ClassroomUITest::stopClass() {
    if (!m_live) return;
    m_live.reset();
    // A queue that ended on its own thread lets it go; it may still be leaving: served until
    // then, within the patience.
    waitUntil([] { return threadsInOtherNamespaces().empty(); });
    const std::vector<int> left = threadsInOtherNamespaces();
    EXPECT_TRUE(left.empty()) << "threads left in the class's namespaces:\n"
                              << describeThreads(left);
}

MemberInfo* ClassroomUITest::member(size_t k) {
    return classroom().FinderMemberByIp(m_live->studentHost(k).addressNetOrder);
}

bool ClassroomUITest::waitUntil(const std::function<bool()>& done) {
    const bool reached = fnd::MainLoop::runUntil(done, kPatienceSeconds);
    runUntilIdle();
    return reached;
}

bool ClassroomUITest::waitForMembers(size_t count) {
    return waitUntil([&] { return classroom().members().size() >= count; });
}

bool ClassroomUITest::logInStudents(size_t count) {
    std::vector<size_t> greetings;
    for (size_t k = 0; k < count; ++k)
        greetings.push_back(m_live->group(k).Received(cmdword::kGreeting));
    for (size_t k = 0; k < count; ++k) m_live->group(k).LogIn();
    // The facade shows a login as it greets the student; the student's receive thread may take
    // the greeting a while later, and until then it knows no teacher to write to.
    const bool reached = waitUntil([&] {
        for (size_t k = 0; k < count; ++k) {
            MemberInfo* m = member(k);
            if (!m || !m->bLoggedIn() ||
                m_live->group(k).Received(cmdword::kGreeting) <= greetings[k])
                return false;
        }
        return true;
    });
    // Which half never came (the console's login, or the student's greeting) tells where to look.
    for (size_t k = 0; !reached && k < count; ++k) {
        MemberInfo* m = member(k);
        ADD_FAILURE() << LiveClass::studentName(k) << ": "
                      << (!m               ? "no member"
                          : m->bLoggedIn() ? "logged in"
                                           : "not logged in")
                      << ", greetings " << greetings[k] << " before the login, "
                      << m_live->group(k).Received(cmdword::kGreeting) << " now";
    }
    return reached;
}

bool ClassroomUITest::sendThumbnail(size_t k) {
    CThumbnailModule& thumbnails = m_live->channel(k).Thumbnails();
    if (!waitUntil([&] { return thumbnails.PolicyEnabled(); })) return false;
    const auto policy = thumbnails.Policy().policy;
    thumbnails.SendPicture(MakeTestJpeg(policy.width, policy.height, static_cast<uint32_t>(k)));
    return waitUntil([&] {
        MemberInfo* m = member(k);
        return m && m->thumbImage();
    });
}

bool ClassroomUITest::answerRollCall(size_t k, const std::string& name,
                                     const std::string& studentId, const std::string& className) {
    // A student that has heard no teacher yet would drop its answer.
    if (!waitUntil([&] { return m_live->group(k).TeacherAddress() != 0; })) return false;
    m_live->group(k).AnswerRollCall(name, studentId, className);
    return waitUntil([&] {
        MemberInfo* m = member(k);
        return m && m->bRegistered();
    });
}

}  // namespace classroom_ui
