#include "tests/LibAnswerSheet/StudentQuizHarness.h"

#include <filesystem>
#include <fstream>

#include "Library/LibAnswerSheet/StudentStartParams.h"
#include "Library/LibAnswerSheetDataStruct/HelpFunction.h"
#include "Library/LibBaseTrans/PacketHeader.h"
#include "Library/LibComm/ByteCursor.h"

namespace astest {

namespace {

std::string WriteBytes(const std::string& path, std::span<const uint8_t> bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
}

std::vector<uint8_t> PayloadOf(const WireDatagram& datagram) {
    if (datagram.bytes.size() < tagPACKET_HEADER::kSize) return {};
    return {datagram.bytes.begin() + tagPACKET_HEADER::kSize, datagram.bytes.end()};
}

}  // namespace

NotificationLog::NotificationLog(std::span<const _EventClassPairType> table) {
    for (const auto& row : table) {
        m_tokens.push_back(
            NSNotificationCenter::defaultCenter().addObserverForNameObjectQueueUsingBlock(
                row.notificationName, nullptr, nullptr, [this](NSNotification* n) {
                    heard.push_back({n->name(), n->userInfo()});
                }));
    }
}

void RecordingSurveyCallback::NotifyStateCallback(const uint8_t* bytes, uint32_t length) {
    reports.emplace_back(bytes, bytes + length);
}

bool RecordingSurveyCallback::SendDataCallback(const uint8_t* bytes, uint32_t length) {
    sent.emplace_back(bytes, bytes + length);
    return sendSucceeds;
}

QuizTeacherSide::QuizTeacherSide()
    : teacher(net.AddPeer("10.0.0.1")), student(net.AddPeer("10.0.0.2")) {
    net.SetTap([this](const WireDatagram& d) { sent.push_back(d); });
}

void QuizTeacherSide::Open(const std::string& documentsFolder) {
    CHelpFunction::SetDocumentsFolder(documentsFolder);
    std::filesystem::create_directories(documentsFolder);
    g_params.dwLocalIp = student.address;
}

void QuizTeacherSide::Close(const std::function<void()>& runUntilIdle) {
    g_pAnswerSheetMainWork = nullptr;
    g_pSurveyMainWork = nullptr;
    g_bAnswerSheetResultShow = false;
    answerSheet.reset();
    answerTransaction.Reset();
    survey.reset();
    runUntilIdle();  // posts still queued for the works' notifications
    CHelpFunction::SetDocumentsFolder("");
    g_params = {};
}

AnswerSheetMainWork& QuizTeacherSide::StartAnswerSheet(const _GUID& sheetId) {
    answerSheet = std::make_unique<AnswerSheetMainWork>();
    answerTransaction =
        RefPtr<CAnswerSheetClientTransaction>::Adopt(new CAnswerSheetClientTransaction(
            student.layer.Get(), &sheetId, teacher.address, kSheetValue));
    EXPECT_TRUE(answerTransaction->AddToTransactionManager());
    answerSheet->SetAnswerTransaction(answerTransaction);
    g_pAnswerSheetMainWork = answerSheet.get();
    return *answerSheet;
}

SurveyMainWork& QuizTeacherSide::StartSurvey(const _GUID& surveyId, uint32_t timeLimitSeconds,
                                             bool vote) {
    survey = std::make_unique<SurveyMainWork>(&surveySender);
    survey->StartSurvey(surveyId, timeLimitSeconds, vote);
    g_pSurveyMainWork = survey.get();
    return *survey;
}

std::string QuizTeacherSide::PlaceQuizPaper(std::span<const uint8_t> quizFile) {
    return WriteBytes(AnswerSheetMainWork::QuizPaperFilePath(), quizFile);
}

std::string QuizTeacherSide::PlaceResultFile(std::span<const uint8_t> resultFile) {
    return WriteBytes(AnswerSheetMainWork::ResultFilePath(), resultFile);
}

std::vector<AnswerPiece> QuizTeacherSide::AnswerPieces() {
    std::vector<AnswerPiece> pieces;
    m_piecePayloads.clear();
    m_piecePayloads.reserve(sent.size());
    for (const auto& d : sent) {
        if (d.Type() != packet_type::ASFR) continue;
        m_piecePayloads.push_back(PayloadOf(d));
        AnswerPiece piece;
        EXPECT_TRUE(ReadAnswerPiece(m_piecePayloads.back(), piece));
        pieces.push_back(piece);
    }
    return pieces;
}

std::vector<QuizTeacherSide::Announcement> QuizTeacherSide::Announcements() {
    std::vector<Announcement> announcements;
    for (const auto& d : sent) {
        if (d.Type() != packet_type::ASAN) continue;
        const std::vector<uint8_t> p = PayloadOf(d);
        CByteReader in(p);
        Announcement a{};
        EXPECT_TRUE(in.ReadU32(a.sheetValue) && in.ReadU32(a.state) &&
                    in.ReadU32(a.workingQuestion));
        announcements.push_back(a);
    }
    return announcements;
}

}  // namespace astest
