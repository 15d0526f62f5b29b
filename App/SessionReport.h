// SessionReport: prints what happens in the teacher session as a teacher would want to read
// it (students joining and leaving, names, hands, messages, battery, function starts and
// stops), by observing the core's named notifications. Main thread; lives as long as the run.
#pragma once

#include <vector>

#include "Platform/Foundation/Notification.h"

class CTeacherMainWork;

class SessionReport {
public:
    // acceptRequests: answer connection requests with an accept (the demo's teacher does).
    SessionReport(CTeacherMainWork& work, bool acceptRequests);

private:
    void Watch(const char* name, void (SessionReport::*print)(NSNotification*));
    void Member(NSNotification* n);
    void Request(NSNotification* n);
    void Message(NSNotification* n);
    void Function(NSNotification* n);
    void Plain(NSNotification* n);

    CTeacherMainWork& m_work;
    bool m_accept;
    std::vector<fnd::ObserverToken> m_tokens;
};
