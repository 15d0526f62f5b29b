// Fixture of the screen tests: the UI harness (offscreen Qt, virtual clock, temporary user
// folders) on top of a live class: the headless Classroom facade on its own host of this
// test's private network and simulated students on theirs, each speaking the class group
// session and the command channel. Waits are bounded and serve the main queue, so views see
// the members exactly as they would in the console.
//
// Start-up order matters: a thread keeps the network namespace it was made in. The Qt
// application and the process-wide workers (the global dispatch pool, the timer thread, the
// reachability watch) are made before the test's namespace exists, so they never hold it;
// the facade and the students are made inside it. stopClass (also run by TearDown) leaves no
// namespace behind: every thread of the process is back in the namespace the test started
// in. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/UIKit/Testing/UITestCase.h"
#include "View/Classroom/Classroom.h"
#include "tests/support/NetSandbox.h"

class SimGroupStudent;
class SimStudent;

namespace classroom_ui {

// Bound on every wait for the network; never a measurement.
constexpr double kPatienceSeconds = 30;

// One class on the sandbox: the facade on host 0, student k on host k + 1. The first `students`
// are accepted members of the class; the `strangers` after them are not, so their login asks
// the teacher to let them in. Made and destroyed on the main thread, which it leaves in the
// namespace it found.
class LiveClass {
public:
    // `transports`: the class group session's (the facade's own when empty).
    LiveClass(size_t students, const std::string& documents, const std::string& className,
              size_t strangers = 0, CTeacherMainWork::GroupTransportFactory transports = {});
    ~LiveClass();
    LiveClass(const LiveClass&) = delete;
    LiveClass& operator=(const LiveClass&) = delete;

    Classroom& classroom() { return *m_classroom; }
    size_t studentCount() const { return m_group.size(); }
    SimGroupStudent& group(size_t k) { return *m_group.at(k); }
    SimStudent& channel(size_t k) { return *m_channel.at(k); }
    // Student k's program dies without a word (as killed) and a new one starts on the same host,
    // with the same address, hardware address and name; it has not logged in yet.
    void restartStudent(size_t k);
    // Student k's cable pulled (false) or plugged back (true): the bridge's port of its host
    // goes down or up, its programs and their sockets stay as they are. Main thread, outside
    // any host's namespace.
    bool setStudentLinkUp(size_t k, bool up);
    const sandbox::SandboxHost& teacherHost() const { return m_network->Host(0); }
    const sandbox::SandboxHost& studentHost(size_t k) const { return m_network->Host(k + 1); }
    static std::string studentName(size_t k) { return "Student " + std::to_string(k + 1); }
    // One more host on the class's network (for other peers, such as cloud boxes).
    const sandbox::SandboxHost& addHost() { return m_network->AddHost(); }
    // Threads of the process that sit in no namespace of this class (and not where it began).
    std::vector<int> threadsOutside() const;

private:
    int m_originalNamespace = -1;
    std::unique_ptr<sandbox::SandboxNetwork> m_network;
    fnd::Ref<Classroom> m_classroom;
    std::vector<std::unique_ptr<SimGroupStudent>> m_group;
    std::vector<std::unique_ptr<SimStudent>> m_channel;
    uint32_t m_classChannel = 0;
};

// The namespace identity ("net:[inode]") of one thread of this process; "" when it is gone.
std::string threadNamespace(int tid);
// Every thread of this process whose namespace differs from the calling thread's.
std::vector<int> threadsInOtherNamespaces();
// One line per thread: its id, name and namespace (for failure messages).
std::string describeThreads(const std::vector<int>& tids);

class ClassroomUITest : public uik::test::UITestCase {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the class with that many students; they are accepted members but not yet in. The
    // `strangers` come after them (student `students` on), outside the class model.
    void startClass(size_t students, const std::string& className = "7A", size_t strangers = 0,
                    CTeacherMainWork::GroupTransportFactory transports = {});
    // Ends the class and its network; fails the test when a thread stays in its namespaces.
    void stopClass();
    LiveClass& live() { return *m_live; }
    Classroom& classroom() { return m_live->classroom(); }
    MemberInfo* member(size_t k);

    // Bounded waits on the main queue; each returns false (and the test should assert) when
    // the class did not get there in time.
    bool waitUntil(const std::function<bool()>& done);
    bool waitForMembers(size_t count);
    // Every student logs in (the first `count`); waits until the facade shows them logged in
    // and each student has the teacher's greeting (it can write to the teacher from then on).
    bool logInStudents(size_t count);
    // Student k sends a thumbnail of the size the teacher asked for; waits for its picture.
    bool sendThumbnail(size_t k);
    // Student k answers the running roll call; waits until its member is registered.
    bool answerRollCall(size_t k, const std::string& name, const std::string& studentId,
                        const std::string& className = {});

private:
    std::unique_ptr<LiveClass> m_live;
};

}  // namespace classroom_ui
