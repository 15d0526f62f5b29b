// The student's end of the running applications or the open web sites (one module each):
// reports its ids (PIDL / WIDL) at once and every second, and answers the teacher's request
// for one id (PIRQ / WIRQ) with its information (PIRT / WIRT). Its list changes from the test
// (SetRunning) or from a terminate command of the group session (Remove).
#pragma once

#include <map>
#include <vector>

#include "tools/student-sim/SimModule.h"

class CListsModule final : public CSimModule {
public:
    static constexpr uint32_t kReportTimer = 0;
    static constexpr uint32_t kReportEveryMs = 1000;

    enum class Kind { Applications, WebSites };
    CListsModule(ICommunicationLayer* layer, Kind kind, SimIdentity& identity, SimJournal& journal);

    // Replaces what runs (id -> information bytes) and reports it now and then every second.
    void SetRunning(std::map<uint32_t, std::vector<uint8_t>> running);
    // The id ended (the teacher closed it): gone from the list, which is reported now. False
    // when it was not running.
    bool Remove(uint32_t id);

    void OnTimeout(uint32_t timerId) override;

protected:
    void Handle(uint32_t type, std::span<const uint8_t> payload) override;

private:
    void Report();

    const uint32_t m_listType;
    const uint32_t m_requestType;
    const uint32_t m_infoType;
    std::map<uint32_t, std::vector<uint8_t>> m_running;
    bool m_reporting = false;
};
