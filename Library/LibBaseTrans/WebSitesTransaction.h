// CWebSiteTransaction: the web-site member of the running-applications family
// (StudentAppsTransaction.h): WIDL/WIRQ/WIRT, events 22 (a site opened) and 23 (sites
// closed). Same owner, threads and lock as its base.
#pragma once

#include "Library/LibBaseTrans/StudentAppsTransaction.h"

class CWebSiteTransaction final : public CStudentListTransaction {
public:
    CWebSiteTransaction(ICommunicationLayer* layer, const _GUID* id);

    void ProcessWebIdList(const StudentIdList& list) { ProcessIdList(list); }
    void ProcessWebInfoRet(const StudentIdInfo& info) { ProcessInfoRet(info); }
    void SendWebRequestPacket(uint32_t address, uint32_t id) { SendRequestPacket(address, id); }
    void ReportWebCreateEvent(const StudentIdInfo& info) { ReportCreateEvent(info); }
    void ReportWebExitEvent(uint32_t address, const std::vector<uint32_t>& ids) {
        ReportExitEvent(address, ids);
    }

private:
    ~CWebSiteTransaction() override = default;
};
