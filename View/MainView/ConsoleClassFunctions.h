// ConsoleClassFunctions: the part of the classroom facade that the console's dispatcher and
// header buttons drive: the class's members and selection, the class functions and the state
// of the teacher's screen source. ClassroomClassFunctions serves it from a Classroom; tests
// put a recording stand-in in its place. Main thread only.
#pragma once

#include <functional>

#include "View/Classroom/Classroom.h"

class ConsoleClassFunctions {
public:
    using Members = Classroom::Members;
    // The screen source's status while a mirroring connection is up.
    static constexpr int kMirroringConnected = 4;

    virtual ~ConsoleClassFunctions() = default;

    virtual Members members() = 0;
    virtual Members selectedMembers() = 0;
    virtual bool bMonitorMultiple() = 0;
    // Off also clears the members' selection.
    virtual void setBMonitorMultiple(bool on) = 0;
    // Students are submitting files to the teacher.
    virtual bool isFileCollectRunning() = 0;

    virtual void setMembersBroadcast(const Members& members, bool on) = 0;
    // The core's number of the running class function (its "none" when none runs).
    virtual int runningFunction() = 0;
    virtual void setMembersMonitor(const Members& members, bool on) = 0;
    virtual void setMembersDemoFromMember(const Members& members, bool on,
                                          MemberInfo* demonstrator) = 0;
    virtual void setMembersFilecast(const Members& members, bool on) = 0;
    virtual void setMembersFilecollect(const Members& members, bool on) = 0;
    virtual void setMembersSilence(const Members& members, bool on) = 0;
    virtual void stopRegisterMembers() = 0;
    // A round of the roll call is out to the students.
    virtual bool rollCallRunning() = 0;
    // On starts the whiteboard; off stops it if it runs.
    virtual void setWhiteboard(bool on) = 0;

    // The mirroring status of the screen source plugged into the class; -1 without one.
    virtual int mirroringStatus() = 0;
    // How often the students asked for a whole picture of the broadcast screen so far.
    virtual uint64_t screenRequests() = 0;
};

// Serves the console from the facade `classroom` returns at each call (none: nothing happens
// and the class reads as empty).
class ClassroomClassFunctions final : public ConsoleClassFunctions {
public:
    explicit ClassroomClassFunctions(std::function<Classroom*()> classroom)
        : m_classroom(std::move(classroom)) {}

    Members members() override;
    Members selectedMembers() override;
    bool bMonitorMultiple() override;
    void setBMonitorMultiple(bool on) override;
    bool isFileCollectRunning() override;
    void setMembersBroadcast(const Members& members, bool on) override;
    int runningFunction() override;
    void setMembersMonitor(const Members& members, bool on) override;
    void setMembersDemoFromMember(const Members& members, bool on,
                                  MemberInfo* demonstrator) override;
    void setMembersFilecast(const Members& members, bool on) override;
    void setMembersFilecollect(const Members& members, bool on) override;
    void setMembersSilence(const Members& members, bool on) override;
    void stopRegisterMembers() override;
    bool rollCallRunning() override;
    void setWhiteboard(bool on) override;
    int mirroringStatus() override;
    uint64_t screenRequests() override;

private:
    std::function<Classroom*()> m_classroom;
};
