// SessionReport: prints what happens in the teacher session as a teacher would want to read
// it (students joining and leaving, names, hands, messages, battery, function starts and
// stops, and the warnings: a function that could not start, a rival on the class channel), by
// observing the named notifications the facade's core posts, and at the stop the messages that
// did not reach every student. Main thread; lives as long as the run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Foundation/Notification.h"

class Classroom;
class MemberInfo;

class SessionReport {
public:
    explicit SessionReport(Classroom& classroom);

    // At the stop: one line for each message some student has not got.
    void PrintUndelivered() const;

    // The lines as printed, without their newline.
    static std::string BatteryLine(const std::string& who, uint32_t battery);
    static std::string ChannelLine(bool otherTeacherHolds);
    // The message on one line (its line breaks and other controls as spaces), then the students.
    static std::string UndeliveredLine(const std::string& text,
                                       const std::vector<std::string>& students);

private:
    void Watch(const char* name, void (SessionReport::*print)(NSNotification*));
    void Member(NSNotification* n);
    void Request(NSNotification* n);
    void Message(NSNotification* n);
    bool Listed(MemberInfo* member) const;  // by hardware address
    void Function(NSNotification* n);
    void Plain(NSNotification* n);
    void Channel(NSNotification* n);
    void Warning(NSNotification* n);  // on the error stream

    Classroom& m_classroom;
    std::vector<fnd::ObserverToken> m_tokens;
};
