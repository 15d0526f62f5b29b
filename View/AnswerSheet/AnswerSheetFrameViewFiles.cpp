// AnswerSheetFrameView: the answer-sheet folders, the received paper and its cache, the cached
// paper with its answers, the received result stored under TestResult, and a stored result
// opened again.
#include <sys/time.h>

#include <filesystem>
#include <set>

#include "Library/LibAnswerSheet/AnswerSheetEntryPoints.h"
#include "Library/LibAnswerSheetDataStruct/AnswerSheetFileHelper.h"
#include "Library/LibAnswerSheetDataStruct/AnswerSheetStream.h"
#include "Library/LibAnswerSheetDataStruct/HelpFunction.h"
#include "Library/LibAnswerSheetDataStruct/ReadElement.h"
#include "Library/LibComm/Log.h"
#include "Library/LibOcCustom/EventMessageView.h"
#include "Library/LibOcNetworkDataModel/StudentFileParams.h"
#include "Library/LibOcUtils/LocalizedText.h"
#include "Library/LibOcUtils/Utilities.h"
#include "Platform/Foundation/FileManager.h"
#include "View/AnswerSheet/AnswerSheetFrameView.h"

namespace {

constexpr unsigned kFrameLogLevel = 2, kFrameLogModule = 10;
constexpr const char* kAnswerSheetFolder = "/Quiz/AnswerSheet";

bool paperOrResultSucceeded(NSNotification* n, const char* key) {
    const auto found = n->userInfo().find(key);
    if (found == n->userInfo().end()) return false;
    if (const auto* trans = found->second.object<AnswerSheetTrans>()) return trans->bSuccess();
    if (const auto* sender = found->second.object<AnswerSheetResultSender>()) {
        return sender->bSuccess();
    }
    return false;
}

uint32_t frameNowMilliseconds() {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    return static_cast<uint32_t>(static_cast<uint64_t>(tv.tv_sec) * 1000 +
                                 static_cast<uint64_t>(tv.tv_usec) / 1000);
}

void removeFrameFile(const std::string& path) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

}  // namespace

std::string AnswerSheetFrameView::getFullPath(const std::string& relative) const {
    return fnd::stringByAppendingPathComponent(gDocPath, relative);
}

void AnswerSheetFrameView::createAnswerSheetFolders() {
    // The model's paths (the temporary image folder among them) and ours name one place.
    gDocPath = fnd::AppPaths::documents();
    CHelpFunction::SetDocumentsFolder(gDocPath);
    gAnswerSheetFloder = kAnswerSheetFolder;
    gAnswerSheetTestFloder =
        fnd::stringByAppendingPathComponent(kAnswerSheetFolder, "/AnswerSheetTest");
    gTmp = fnd::stringByAppendingPathComponent(kAnswerSheetFolder, "/Temp");
    gTestResult = fnd::stringByAppendingPathComponent(kAnswerSheetFolder, "/TestResult");
    const std::string answerSheetTemp =
        fnd::stringByAppendingPathComponent(kAnswerSheetFolder, "/AnswerSheetTemp");
    gQuizPaperImageTempFloder =
        fnd::stringByAppendingPathComponent(answerSheetTemp, "/QuizPaperImageTemp");
    for (const std::string& folder : {gAnswerSheetFloder, gAnswerSheetTestFloder, gTmp, gTestResult,
                                      answerSheetTemp, gQuizPaperImageTempFloder}) {
        std::error_code ignored;
        std::filesystem::create_directories(getFullPath(folder), ignored);
    }
    gPaperCacheFile =
        getFullPath(fnd::stringByAppendingPathComponent(kAnswerSheetFolder, "/ReceviedQuizPaper"));
    gQuizAnswersFile =
        getFullPath(fnd::stringByAppendingPathComponent(kAnswerSheetFolder, "/Answers"));
    m_quizClock =
        QuizClock(getFullPath(fnd::stringByAppendingPathComponent(kAnswerSheetFolder, "/Clock")));
}

void AnswerSheetFrameView::delPaperCache() {
    removeFrameFile(gPaperCacheFile);
    m_quizClock.removeFile();
}
void AnswerSheetFrameView::delAnswersFile() { removeFrameFile(gQuizAnswersFile); }

void AnswerSheetFrameView::deleteImagesOutsideSheet() {
    const std::set<std::string> kept(m_AnswerSheet.GetPapers().begin(),
                                     m_AnswerSheet.GetPapers().end());
    std::error_code error;
    for (const auto& entry :
         std::filesystem::directory_iterator(getFullPath(gQuizPaperImageTempFloder), error)) {
        if (!entry.is_regular_file() || kept.count(entry.path().string())) continue;
        removeFrameFile(entry.path().string());
    }
}

void AnswerSheetFrameView::takeSheet(const CAnswerSheet& sheet) {
    m_AnswerSheet.SetName(sheet.GetName());
    m_AnswerSheet.SetQuestionNumberType(sheet.GetQuestionNumberType());
    m_AnswerSheet.SetDuration(sheet.GetDuration());
    m_AnswerSheet.SetPapers(sheet.GetPapers());
    m_AnswerSheet.SetQuestions(sheet.GetQuestion());
}

// The new paper is read in full before anything of the running quiz is replaced: a garbled
// arrival leaves the cached paper and the stored answers as they were.
void AnswerSheetFrameView::answersheetQuizPaperArrived(NSNotification* n) {
    if (!paperOrResultSucceeded(n, "AnswerSheetTrans")) return;
    CAnswerSheet parsed;
    if (!readArrivedPaper(parsed)) {
        refusePaper();
        return;
    }
    closeOpenAnswers();  // what is open belongs to the old questions
    tagSTUDENT_QUIZ_PAPER_CACHE_BASE header;
    header.guidTest = AnswerSheet_GetTestGuidByte();
    header.dwSaveTime = frameNowMilliseconds();
    delAnswersFile();
    m_quizClock.startPaper();
    if (!CAnswerSheetFileHelper::WriteQuizPaperCache(header, parsed, gPaperCacheFile)) {
        delPaperCache();  // a cache of the previous paper must not come back for this one
    }
    takeSheet(parsed);
    deleteImagesOutsideSheet();
    AnswerSheet_StartPaper();
    setState(kAnswering);
}

bool AnswerSheetFrameView::readArrivedPaper(CAnswerSheet& paper) {
    CAnswerSheet received;
    CByteBuffer netSend;
    const _GUID anyId;
    CAnswerSheetFileHelper::ReadAnswerSheet(received, netSend,
                                            AnswerSheetMainWork::QuizPaperFilePath(), anyId, false);
    if (netSend.IsEmpty()) return false;
    CReadElement root;
    if (CReadElement::Parse(netSend.GetBytes(), root) != ElementError::kNone) return false;
    _GUID readId;
    return CAnswerSheetStream::FromStream_QuizNetSend(readId, paper, root,
                                                      CAnswerSheetFileHelper::kCacheVersion);
}

// The student and the teacher hear of it; the paper being answered, if any, stays.
void AnswerSheetFrameView::refusePaper() {
    AnswerSheet_RefusePaper();
    EventMessageView::shareInstance()->showMessageWithType(
        oc::localizedFormat("IDS_QUIZ_PAPER_REFUSED",
                            static_cast<int>(CAnswerSheetStream::kMaxQuestions)),
        EventMessageCentredToast);
}

void AnswerSheetFrameView::answersheetQuizPaperExist(NSNotification*) {
    CAnswerSheet cached;
    if (!CAnswerSheetFileHelper::ReadAnswerSheet(cached, gPaperCacheFile, gQuizAnswersFile,
                                                 CAnswerSheetFileHelper::kCacheVersion)) {
        return;
    }
    takeSheet(cached);
    m_quizClock.resumePaper();
    setState(kAnswering);
}

bool AnswerSheetFrameView::storeReceivedResult(std::string& relativePath) {
    CByteBuffer bytes;
    if (!CHelpFunction::readFileEntire(bytes, getFullPath(gTmp + "/.testresulttemp"))) {
        return false;
    }
    relativePath = gTestResult + "/" + CHelpFunction::stringWithUuid() + ".null";
    const std::string fullPath = gDocPath + relativePath;
    if (!CHelpFunction::writeFileEntire(bytes.GetBytes(), fullPath)) {
        ORV_LOG(kFrameLogLevel, kFrameLogModule, "write result failed .....................\n");
        return false;
    }
    ORV_LOG(kFrameLogLevel, kFrameLogModule, "write result successfully!!!!!!!!!!!!!!!!!!\n");
    CAnswerSheetTestResult result;
    if (!CAnswerSheetFileHelper::ReadTestInfo(result, fullPath)) {
        removeFrameFile(fullPath);
        return false;
    }
    m_AnswerSheetResult = result;
    return true;
}

// An older result is never shown for a new one, and only a stored, readable result is
// announced; a failure stays waiting with an error prompt.
void AnswerSheetFrameView::answersheetResultArrived(NSNotification* n) {
    if (!paperOrResultSucceeded(n, "AnswerSheetResultSender")) return;
    ORV_LOG(kFrameLogLevel, kFrameLogModule, "as result arrived!!!!!!!!");
    m_AnswerSheetResult = CAnswerSheetTestResult();
    std::string relativePath;
    if (!storeReceivedResult(relativePath)) {
        mShowState = kWaitingResult;
        if (m_answerSheetView && m_answerSheetPromptView) showResultFailed();
        return;
    }
    AnswerSheet_ResultReceived();
    NSNotificationCenter::defaultCenter().postNotificationNameObjectUserInfo(
        kResultSaved, this,
        fnd::Dictionary{{"path", relativePath},
                        {"name", m_AnswerSheetResult.getAnswerSheet().GetName()}});
    setState(kResult);
}

void AnswerSheetFrameView::onQuizResultOpend(NSNotification* n) {
    const auto found = n->userInfo().find("path");
    const std::string path =
        found == n->userInfo().end() ? std::string() : found->second.toString();
    CAnswerSheetTestResult result;
    CAnswerSheetFileHelper::ReadTestInfo(result, path);
    m_AnswerSheetResult = result;
    Utilities::getMacAddressSize(m_ID.abMac.data(), static_cast<int64_t>(m_ID.abMac.size()));
    setState(kResult);
}
