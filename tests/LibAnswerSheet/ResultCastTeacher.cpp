#include "tests/LibAnswerSheet/ResultCastTeacher.h"

#include <cstring>

#include "Library/LibFileCollect/FileCastParams.h"

namespace astest {

ResultCastTeacher::ResultCastTeacher(const sandbox::SandboxHost& host)
    : m_host(host), m_group(MakeCastGroupBlock(host.addressNetOrder, kChannel, false)) {
    m_group.nBitRate = kRate;
    m_group.nPacketSize = kPacketSize;
}

ResultCastTeacher::~ResultCastTeacher() { Stop(); }

tagRESULTCASTANNOUNCEMENT ResultCastTeacher::Announcement(const _GUID& resultTest) const {
    tagRESULTCASTANNOUNCEMENT announcement;
    announcement.dwControlIp = m_group.dwControlIp;
    announcement.wControlPort = m_group.wControlPort;
    announcement.dwDataIp = m_group.dwDataIp;
    announcement.wDataPort = m_group.wDataPort;
    announcement.wTransferA = kRate;
    announcement.wTransferB = kPacketSize;
    announcement.dwResultAnnounced = 1;
    announcement.guidResultTest = resultTest;
    return announcement;
}

bool ResultCastTeacher::Cast(const std::vector<std::string>& paths, uint32_t member) {
    Stop();
    m_items.paths = paths;
    m_items.next = 0;
    CASTPROPARAMS params;
    ApplyCastGroupBlock(params, m_group);
    params.dwLocalIp = m_host.addressNetOrder;
    params.pfnGetAddFile = &casttest::ItemList::Get;
    params.pGetAddFileContext = &m_items;
    params.pEventSink = &m_sink;
    params.nMessageId = 100;
    std::strcpy(params.szSaveFolder, "<FOLDER_USER>\\");
    sandbox::ScopedHostNetns inside(m_host);
    m_sender = std::make_unique<CFileSender>();
    return m_sender->Start(params, &member, 1) == 1;
}

void ResultCastTeacher::Stop() {
    if (m_sender) m_sender->Stop();
    m_sender.reset();
}

}  // namespace astest
