// The teacher's cast of graded result files between sandbox hosts: the cast group a student's
// work is told of, and a file sender on the teacher's host that casts the items in order to one
// member. The student's window is fixed at 16 s and the multicast layer keeps a window's bytes
// per party, so the rate stays low.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Library/LibAnswerSheet/AnswerSheetMainWork.h"
#include "Library/LibFileCollect/FileSender.h"
#include "Library/LibOcNetworkDataModel/StudentFileParams.h"
#include "tests/LibFileCollect/CastTestSupport.h"
#include "tools/sandbox/Sandbox.h"

namespace astest {

class ResultCastTeacher {
public:
    static constexpr int kChannel = 3;
    static constexpr uint16_t kRate = 2048;  // units of 1,024 bit/s
    static constexpr uint16_t kPacketSize = 1440;

    explicit ResultCastTeacher(const sandbox::SandboxHost& host);
    ~ResultCastTeacher();
    ResultCastTeacher(const ResultCastTeacher&) = delete;
    ResultCastTeacher& operator=(const ResultCastTeacher&) = delete;

    // What the student's work joins the cast with, for the result of the given test.
    tagRESULTCASTANNOUNCEMENT Announcement(const _GUID& resultTest) const;
    // Casts the items at the paths, in order, to the member; false when the sender did not start.
    bool Cast(const std::vector<std::string>& paths, uint32_t member);
    void Stop();

private:
    const sandbox::SandboxHost& m_host;
    tagCASTGROUPBLOCK m_group;
    casttest::ItemList m_items;
    casttest::RecordingSink m_sink;
    std::unique_ptr<CFileSender> m_sender;
};

}  // namespace astest
