#include "tools/demo-class/DemoStudent.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <utility>

#include "Library/LibBaseTrans/EventCodes.h"
#include "Library/LibBaseTrans/FileSubmissionPackets.h"
#include "Library/LibBaseTrans/PacketHeader.h"
#include "Library/LibBaseTrans/WhiteboardAnnouncePackets.h"
#include "Library/LibFrameServices/FunctionRecords.h"
#include "Library/LibWhiteboard/WhiteboardOptionPackets.h"
#include "Library/LibWhiteboard/WhiteboardPacket.h"
#include "tools/student-sim/RunningApplication.h"
#include "tools/student-sim/SubmitUploader.h"
#include "tools/student-sim/SyntheticDesk.h"
#include "tools/student-sim/TeacherMessage.h"

namespace {

constexpr uint64_t kStart = 1ull << 63;
constexpr uint64_t kRollCallStart = kStart | fncode::kRegister;
constexpr uint64_t kCollectionStart = kStart | fncode::kFileCollect;
constexpr uint64_t kGreeting = 0x8000;
constexpr uint32_t kForegroundCode = 0;
constexpr uint32_t kHandPeriod = 240;     // seconds; each student raises its hand once in it
constexpr uint32_t kHandSeconds = 5;      // how long a hand stays up
constexpr uint32_t kMessagePeriod = 180;  // seconds; each student writes once in it
constexpr uint32_t kDrainSeconds = 30;    // the battery loses 1% in that time
constexpr uint32_t kForegroundPeriod = 40;

const char* const kMessages[] = {"I am done with exercise 3", "Can you repeat that?",
                                 "My screen is frozen", "Thank you!"};
const char* const kApplications[] = {"Notes", "Browser", "Calculator",
                                     "Paint", "Music",   "Terminal"};

struct FunctionName {
    uint64_t bit;
    const char* name;
};
constexpr std::array<FunctionName, 8> kFunctions{{{fncode::kBroadcast, "screen broadcast"},
                                                  {fncode::kMonitor, "monitoring"},
                                                  {fncode::kSilence, "silence"},
                                                  {fncode::kDemo, "demonstration"},
                                                  {fncode::kFileCast, "file distribution"},
                                                  {fncode::kRegister, "roll call"},
                                                  {fncode::kWhiteboard, "whiteboard"},
                                                  {fncode::kFileCollect, "file collection"}}};

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

DemoStudent::DemoStudent(const sandbox::SandboxHost& host, DemoStudentSetup setup)
    : m_host(host), m_setup(std::move(setup)) {
    const uint16_t deskPort = ChannelPlan{m_setup.channel, false}.Port(ChannelPlan::kDeskPort);
    m_share = std::make_unique<CScreenShareModule>(host, kScreenWidth, kScreenHeight,
                                                   m_setup.teacherMediaPort);
    m_peer = std::make_unique<CMonitorPeerModule>(host);
    m_whiteboard = std::make_unique<CWhiteboardClient>(host, m_setup.teacherAddress);
    m_board =
        std::make_unique<CWhiteboardStudent>(*m_whiteboard, host.addressNetOrder, m_setup.index);
    // The teacher's finished strokes on the class board, told in the journal.
    m_whiteboard->SetListener(
        [this](CWhiteboardClient::Origin origin, std::span<const uint8_t> packet) {
            wb::ORVSB_PACKET h;
            if (origin != CWhiteboardClient::Origin::Multicast || !wb::ReadHeader(packet, h))
                return;
            if (h.dwKind == wb::PT_GRAPH && h.bFinish && h.dwIpAddress == m_setup.teacherAddress)
                ++m_strokesReceived;
            if (h.dwCanvasId == wb::ORV_CANVAS_ID_CODRAW) FollowClassBoard(h, packet);
        });
    m_channel = std::make_unique<SimStudent>(host, m_setup.teacherAddress);
    m_group = std::make_unique<SimGroupStudent>(host, m_setup.channel, m_setup.name);
    m_group->ServeMonitoring(m_share.get(), m_peer->Start(deskPort) ? m_peer.get() : nullptr);
    m_group->ServeApplications(&m_channel->Applications());
    m_group->ServeWhiteboard(m_whiteboard.get());
    m_group->ReceiveFiles(m_setup.saveFolder);
    m_battery = 35 + static_cast<uint32_t>(m_setup.index * 17 % 60);
}

DemoStudent::~DemoStudent() {
    // The group session goes first: it stops handing commands to the rest.
    m_group.reset();
    m_channel.reset();
    m_whiteboard->SetListener(nullptr);
    m_board.reset();
    m_whiteboard.reset();
    m_peer.reset();
    m_share.reset();
}

void DemoStudent::Start() {
    m_group->LogIn();
    m_group->SetBattery(m_battery);
    std::map<uint32_t, std::vector<uint8_t>> running;
    const size_t count = std::size(kApplications);
    for (size_t i = 0; i < 3; ++i) {
        const uint32_t processId = 1000 + static_cast<uint32_t>(m_setup.index * 10 + i);
        running[processId] =
            SimApplicationRecord(processId, kApplications[(m_setup.index + i * 2) % count]);
    }
    m_channel->Applications().SetRunning(std::move(running));
}

void DemoStudent::Tick(std::vector<std::string>& journal) {
    ReadBlocking(journal);
    ReadFunctions(journal);
    ReadMessages(journal);
    FollowRollCall(journal);
    FollowCollection(journal);
    ReadFiles(journal);
    FollowWhiteboard(journal);
    if (m_ticks++ % kTicksPerSecond == 0) {
        Live(journal);
        ++m_seconds;
    }
}

void DemoStudent::Live(std::vector<std::string>& journal) {
    const uint32_t s = m_seconds;
    const auto k = static_cast<uint32_t>(m_setup.index);
    SendThumbnail();
    if (m_rollCallDue) {
        m_group->AnswerRollCall(m_setup.name, std::to_string(1001 + k), m_setup.className);
        m_rollCallDue = false;
        ++m_rollCallsAnswered;
        journal.push_back("roll call answered as " + m_setup.name + ", ID " +
                          std::to_string(1001 + k));
    }
    if (m_submissionDue && !m_submission) {
        _GUID submission;
        submission.bytes.fill(static_cast<uint8_t>(k + 1));
        submission.bytes[0] = static_cast<uint8_t>(++m_submissions);
        const auto files = Homework();
        uint64_t bytes = 0;
        std::string names, listed;  // as the request carries them, and for the journal
        for (const auto& [name, text] : files) {
            bytes += text.size();
            names += (names.empty() ? "" : "\n") + name;
            listed += (listed.empty() ? "" : " and ") + Quoted(name);
        }
        m_answersSeen = m_channel->Packets().CountOf(packet_type::SMRR);
        m_channel->Submit().Request(submission, bytes, static_cast<uint32_t>(files.size()),
                                    m_setup.name.c_str(), names.c_str());
        m_submission = submission;
        m_submissionDue = false;
        journal.push_back("asked to submit " + listed);
    }
    if (s > 0 && s % kDrainSeconds == 0 && m_battery > 5) m_group->SetBattery(--m_battery);
    if (m_handUp && s >= m_handDownAt) {
        m_group->HandUp(false);
        m_handUp = false;
    } else if (!m_handUp && s > 0 && s % kHandPeriod == (7 + 29 * k) % kHandPeriod &&
               !m_group->HandsBlocked()) {
        m_group->HandUp(true);
        m_handUp = true;
        m_handDownAt = s + kHandSeconds;
        ++m_handsRaised;
    }
    if (s > 0 && s % kMessagePeriod == (20 + 17 * k) % kMessagePeriod &&
        !m_group->MessagesBlocked()) {
        m_group->Chat(kMessages[k % std::size(kMessages)]);
        ++m_messagesSent;
    }
    // The foreground application, once the teacher greeted it and then now and then.
    const bool greeted = m_group->Received(kGreeting) > 0;
    if (greeted &&
        (!m_foregroundReported || s % kForegroundPeriod == (3 * k) % kForegroundPeriod)) {
        const uint32_t app = (s / kForegroundPeriod) % 3;
        m_group->ReportApplication(kForegroundCode, 1000 + k * 10 + app);
        m_foregroundReported = true;
    }
}

void DemoStudent::SendThumbnail() {
    CThumbnailModule& thumbnails = m_channel->Thumbnails();
    if (m_thumbnailsSent > m_thumbnailsDelivered && thumbnails.PictureDelivered())
        ++m_thumbnailsDelivered;
    if (m_channel->TeacherAddress() == 0 || !thumbnails.PolicyEnabled()) return;
    const auto policy = thumbnails.Policy().policy;
    m_policyWidth = policy.width;
    m_policyHeight = policy.height;
    auto jpeg = SyntheticDeskThumbnail(policy.width, policy.height,
                                       static_cast<uint32_t>(m_setup.index), m_seconds);
    if (jpeg.empty()) return;
    thumbnails.SendPicture(std::move(jpeg));
    m_thumbnailsSent = m_thumbnailsDelivered + 1;
}

void DemoStudent::ReadBlocking(std::vector<std::string>& journal) {
    const bool messages = m_group->MessagesBlocked(), hands = m_group->HandsBlocked();
    if (messages != m_messagesBlocked)
        journal.push_back(messages ? "messages blocked by the teacher" : "messages allowed again");
    if (hands != m_handsBlocked) {
        journal.push_back(hands ? "raised hands blocked by the teacher"
                                : "raised hands allowed again");
        if (hands && m_handUp) {
            m_group->HandUp(false);
            m_handUp = false;
        }
    }
    m_messagesBlocked = messages;
    m_handsBlocked = hands;
    if (!m_thumbnailsSeen && m_thumbnailsDelivered > 0) {
        m_thumbnailsSeen = true;
        journal.push_back("thumbnails flowing at " + std::to_string(m_policyWidth) + "x" +
                          std::to_string(m_policyHeight));
    }
}

void DemoStudent::FollowWhiteboard(std::vector<std::string>& journal) {
    if (!m_whiteboard->Joined()) {
        m_whiteboardState = m_whiteboardNamed = 0;
        m_announcementsSeen = m_channel->Packets().CountOf(packet_type::WBAN);
        return;
    }
    const bool codraw = m_channel->Whiteboard().AppliedCodraw() != 0;
    const double seconds = double(m_ticks) / kTicksPerSecond;
    const size_t count = m_channel->Packets().CountOf(packet_type::WBAN);
    if (count != m_announcementsSeen) {
        const auto all = m_channel->Packets().OfKind(packet_type::WBAN);
        const size_t fresh = std::min(count - m_announcementsSeen, all.size());
        m_announcementsSeen = count;
        // Each announcement in turn, as a student's whiteboard takes them: a board closed and
        // opened again between two ticks is opened twice, and sent again.
        for (size_t i = all.size() - fresh; i < all.size(); ++i) {
            WhiteboardAnnouncement next;
            if (!ReadWhiteboardAnnouncement(all[i].bytes, next)) continue;
            m_whiteboardState = next.state;
            m_whiteboardNamed = next.value;
            if (i + 1 < all.size())
                m_board->Follow(m_whiteboardState, m_whiteboardNamed, codraw, seconds, journal);
        }
    }
    for (const size_t received = m_strokesReceived; m_strokesTold < received; ++m_strokesTold)
        journal.push_back("received a whiteboard stroke");
    if (const uint32_t graphs = m_boardGraphs; graphs != m_boardGraphsTold) {
        m_boardGraphsTold = graphs;
        journal.push_back("its shared whiteboard holds " + std::to_string(graphs) + " graphs");
    }
    m_board->Follow(m_whiteboardState, m_whiteboardNamed, codraw, seconds, journal);
}

void DemoStudent::FollowClassBoard(const wb::ORVSB_PACKET& h, std::span<const uint8_t> packet) {
    wb::WbCanvasFile page;
    if (h.dwKind == wb::PT_OPTION && h.dwType == wb::ORVSB_SETCANVASFILE_PACKET &&
        wb::ReadCanvasFile(packet, page)) {
        m_boardNext = page.finishNo;
        m_finishesAhead.clear();
    } else if (h.dwKind == wb::PT_GRAPH && h.bFinish && h.nFinishNo >= m_boardNext) {
        m_finishesAhead.insert(h.nFinishNo);
    }
    while (!m_finishesAhead.empty() && *m_finishesAhead.begin() == m_boardNext) {
        m_finishesAhead.erase(m_finishesAhead.begin());
        ++m_boardNext;
    }
    m_boardGraphs = m_boardNext;
}

void DemoStudent::ReadFunctions(std::vector<std::string>& journal) {
    const size_t teacherGone = m_group->TeacherGoneCount();
    if (teacherGone != m_teacherGoneSeen) journal.push_back("the teacher left the class");
    m_teacherGoneSeen = teacherGone;
    const uint64_t state = m_group->State();
    for (const auto& function : kFunctions) {
        const bool now = state & function.bit, before = m_functionsSeen & function.bit;
        // A roll call's start is told as the question it is ("roll call asked").
        if (now != before && !(now && function.bit == fncode::kRegister))
            journal.push_back(std::string(function.name) + (now ? " started" : " stopped"));
    }
    m_functionsSeen = state;
    const bool whiteboard = m_whiteboard->Joined();
    if (whiteboard != m_whiteboardSeen)
        journal.push_back(whiteboard ? "joined the whiteboard" : "left the whiteboard");
    m_whiteboardSeen = whiteboard;
}

void DemoStudent::ReadMessages(std::vector<std::string>& journal) {
    const auto arrived = m_channel->Events().OfKind(event_code::kCommandArrived);
    for (size_t i = m_commandsSeen; i < arrived.size(); ++i) {
        if (const auto text = SimTeacherMessage(arrived[i].bytes)) {
            journal.push_back("message from the teacher: " + Quoted(*text));
            ++m_messagesReceived;
        }
    }
    m_commandsSeen = arrived.size();
}

void DemoStudent::FollowRollCall(std::vector<std::string>& journal) {
    // One answer to each call: a start repeated while the call runs here is the same call.
    const size_t calls = m_group->Started(kRollCallStart);
    if (calls > m_rollCallsSeen) {
        journal.push_back("roll call asked");
        m_rollCallDue = true;
    }
    m_rollCallsSeen = calls;
}

void DemoStudent::FollowCollection(std::vector<std::string>& journal) {
    // One submission to each collection, however often the teacher repeats its start.
    const size_t starts = m_group->Started(kCollectionStart);
    if (starts > m_collectionsSeen) m_submissionDue = true;
    m_collectionsSeen = starts;
    if (!m_submission) return;
    const auto answers = m_channel->Packets().OfKind(packet_type::SMRR);
    if (answers.size() <= m_answersSeen) return;
    SubmitRequestRet answer;
    const bool read = ReadSubmitRequestRet(answers.back().bytes, answer);
    m_answersSeen = answers.size();
    const _GUID submission = *m_submission;
    m_submission.reset();
    if (!read || answer.accepted == 0) {
        journal.push_back("submission refused");
        return;
    }
    journal.push_back("submission accepted");
    // It reports every file it handed in: the teacher's row counts them against what arrived.
    if (Upload(journal))
        m_channel->Submit().Complete(submission, static_cast<uint32_t>(Homework().size()));
}

// Its own file and one that every student hands in under the same name, so the teacher's
// folders keep each student's work apart whatever its name.
std::vector<std::pair<std::string, std::string>> DemoStudent::Homework() const {
    const std::string own = m_setup.name + " homework.txt";
    std::string text = "Homework of " + m_setup.name + "\nExercise 1: 42\nExercise 2: 17\n";
    text.resize(64 + own.size(), '.');
    return {{own, text}, {"homework.txt", "Shared sheet of " + m_setup.name + "\n"}};
}

bool DemoStudent::Upload(std::vector<std::string>& journal) {
    SimSubmitUploader uploader(m_host);
    if (!uploader.Connect(m_setup.teacherAddress, m_setup.teacherMediaPort)) {
        journal.push_back("upload failed: no connection");
        return false;
    }
    for (const auto& [file, text] : Homework()) {
        const std::vector<uint8_t> bytes(text.begin(), text.end());
        if (!uploader.Upload("Homework", file, bytes, 8000)) {
            journal.push_back("upload of " + Quoted(file) + " failed");
            return false;
        }
        journal.push_back("uploaded " + Quoted(file));
        ++m_filesUploaded;
    }
    return true;
}

void DemoStudent::ReadFiles(std::vector<std::string>& journal) {
    CFileCastModule* receiver = m_group->FileCast();
    if (receiver == nullptr) return;
    const auto results = receiver->Results();
    for (size_t i = m_filesSeen; i < results.size(); ++i) {
        const auto& result = results[i];
        journal.push_back(
            "file received: " + Quoted(result.szPath) + ", " + std::to_string(result.dwFileSize) +
            " bytes" +
            (result.dwResult == 0 ? "" : " (result " + std::to_string(result.dwResult) + ")"));
    }
    m_filesSeen = results.size();
}

std::string DemoStudent::Summary() const {
    char line[256];
    std::snprintf(line, sizeof line,
                  "%zu thumbnails delivered, %zu messages received, %zu roll calls answered, "
                  "%zu files received, %zu files submitted, %zu hands raised, %zu messages sent",
                  m_thumbnailsDelivered, m_messagesReceived, m_rollCallsAnswered, m_filesSeen,
                  m_filesUploaded, m_handsRaised, m_messagesSent);
    return line;
}
