// The answer list end to end: the student's work and transaction on one sandbox host with a
// real communication layer, a teacher's peer on another that reads the ASAN and ASFR datagrams
// with its own reader of the wire layout. Edits made in the list arrive with the right
// question, declared length and bytes. Every wait is bounded by poll.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <optional>

#include "Library/LibAnswerSheet/AnswerSheetEntryPoints.h"
#include "Library/LibAnswerSheetDataStruct/AnswerSheetStream.h"
#include "Library/LibAnswerSheetDataStruct/HelpFunction.h"
#include "Library/LibAnswerSheetDataStruct/TrueFalseAnswer.h"
#include "Library/LibBaseTrans/AnswerSheetClientTransaction.h"
#include "Library/LibCommChannel/CommunicationLayer.h"
#include "Library/LibCommChannel/EventManager.h"
#include "Platform/UIKit/Testing/UITestCase.h"
#include "View/AnswerSheet/AnswersheetListView.h"
#include "tools/sandbox/Sandbox.h"

namespace {

constexpr uint16_t kPort = 4731;
constexpr uint32_t kSheetValue = 91;
constexpr int kPatienceMs = 20000;  // bound on waiting, never a measurement
const _GUID kSheetId{{0xE1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}};

// The teacher's reading of the student's datagrams: a 28-byte header (type, version, payload
// length, conversation id, little-endian), then for ASFR the sheet value, question, creation
// time, answer length, piece length, next piece, piece index, a 2-byte piece size, the piece
// count and the piece.
uint32_t U32At(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
constexpr uint32_t TypeOf(const char (&letters)[5]) {
    return uint32_t(uint8_t(letters[0])) << 24 | uint32_t(uint8_t(letters[1])) << 16 |
           uint32_t(uint8_t(letters[2])) << 8 | uint8_t(letters[3]);
}

struct Arrived {
    uint32_t question = 0, answerLength = 0, pieceIndex = 0;
    std::vector<uint8_t> piece;
};

class TeacherPeer {
public:
    explicit TeacherPeer(const sandbox::SandboxHost& host) {
        sandbox::ScopedHostNetns inside(host);
        m_fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_port = htons(kPort);
        at.sin_addr.s_addr = host.addressNetOrder;
        EXPECT_EQ(bind(m_fd, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    }
    ~TeacherPeer() { close(m_fd); }

    // The next answer piece, skipping announcements; none when nothing comes in time.
    std::optional<Arrived> NextAnswer() {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatienceMs);
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd p{m_fd, POLLIN, 0};
            if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) != 1) return {};
            uint8_t datagram[2048];
            const ssize_t n = recv(m_fd, datagram, sizeof datagram, 0);
            if (n < 28) continue;
            const uint32_t type = U32At(datagram), payloadLength = U32At(datagram + 8);
            if (payloadLength > static_cast<uint32_t>(n) - 28) continue;
            const uint8_t* payload = datagram + 28;
            if (type == TypeOf("ASAN")) {
                announcements++;
                continue;
            }
            if (type != TypeOf("ASFR") || payloadLength < 34) continue;
            Arrived a;
            EXPECT_EQ(U32At(payload), kSheetValue);
            a.question = U32At(payload + 4);
            a.answerLength = U32At(payload + 12);
            const uint32_t pieceLength = U32At(payload + 16);
            a.pieceIndex = U32At(payload + 24);
            if (pieceLength > payloadLength - 34) continue;
            a.piece.assign(payload + 34, payload + 34 + pieceLength);
            return a;
        }
    }
    int announcements = 0;

private:
    int m_fd = -1;
};

class AnswerListSandbox : public uik::test::UITestCase {
protected:
    void SetUp() override {
        ASSERT_TRUE(sandbox::InsidePrivateNetns())
            << "network tests run only inside a private namespace: use tools/netns";
        UITestCase::SetUp();
        CHelpFunction::SetDocumentsFolder(tempRoot() + "/Documents");
    }
    void TearDown() override {
        g_pAnswerSheetMainWork = nullptr;
        CHelpFunction::SetDocumentsFolder("");
        UITestCase::TearDown();
    }
};

std::vector<uint8_t> Encoded(int32_t index, const AAnswer& answer) {
    CByteBuffer out;
    EXPECT_TRUE(CAnswerSheetStream::ToStream_AnswerNetSend(out, index, &answer));
    return {out.GetBytes().begin(), out.GetBytes().end()};
}

TEST_F(AnswerListSandbox, EditsInTheListReachTheTeachersHost) {
    sandbox::SandboxNetwork network;
    const sandbox::SandboxHost& teacherHost = network.AddHost();
    const sandbox::SandboxHost& studentHost = network.AddHost();
    TeacherPeer teacher(teacherHost);

    auto events = RefPtr<IEventItemManager>::Adopt(CreateEventManager(1 << 20));
    RefPtr<ICommunicationLayer> layer;
    RefPtr<CAnswerSheetClientTransaction> transaction;
    AnswerSheetMainWork work;
    {
        sandbox::ScopedHostNetns inside(studentHost);
        layer = RefPtr<ICommunicationLayer>::Adopt(CreateCommunicationLayer(events.Get()));
        ASSERT_EQ(layer->Startup(studentHost.addressNetOrder, inet_addr("224.50.50.43"), kPort), 1);
        transaction =
            RefPtr<CAnswerSheetClientTransaction>::Adopt(new CAnswerSheetClientTransaction(
                layer.Get(), &kSheetId, teacherHost.addressNetOrder, kSheetValue));
        ASSERT_TRUE(transaction->AddToTransactionManager());
    }
    work.SetAnswerTransaction(transaction);
    g_pAnswerSheetMainWork = &work;

    CAnswerSheet sheet;
    sheet.SetQuestions({std::make_shared<CChoiceQuestion>(std::make_unique<CChoiceAnswer>(), 7, 4),
                        std::make_shared<CEssayQuestion>(std::make_unique<CEssayAnswer>(), 8)});
    auto list = fnd::make<AnswersheetListView>();
    list->initWithFrame(window()->bounds());
    window()->addSubview(list.get());
    list->setAnswerSheetAndAnswerPath(&sheet, tempRoot() + "/Documents/answers");
    runUntilIdle();

    auto* choice = dynamic_cast<UIQuizEditChoiceCell*>(
        list->tableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRowInSection(0, 0)));
    ASSERT_NE(choice, nullptr);
    tap(choice->choiceButton(3));
    CChoiceAnswer expectedChoice;
    expectedChoice.SetChoiceIndex({3});
    std::optional<Arrived> got = teacher.NextAnswer();
    ASSERT_TRUE(got) << "no answer reached the teacher's host";
    EXPECT_EQ(got->question, 7u);
    EXPECT_EQ(got->piece, Encoded(7, expectedChoice));
    EXPECT_EQ(got->answerLength, got->piece.size());

    const std::string essay(600, 'z');  // 1,200 bytes of UTF-16: more than one piece
    NSNotificationCenter::defaultCenter().postNotificationNameObjectUserInfo(
        "alertEssayEdit", nullptr, {{"text", essay}, {"index", 1}});
    CEssayAnswer expectedEssay;
    expectedEssay.SetAnswer(essay);
    const std::vector<uint8_t> whole = Encoded(8, expectedEssay);
    got = teacher.NextAnswer();
    ASSERT_TRUE(got);
    EXPECT_EQ(got->question, 8u);
    EXPECT_EQ(got->answerLength, whole.size());
    EXPECT_EQ(got->pieceIndex, 0u);
    EXPECT_EQ(got->piece, std::vector<uint8_t>(whole.begin(), whole.begin() + 1024));

    list->dismiss();
    g_pAnswerSheetMainWork = nullptr;
    work.SetAnswerTransaction(RefPtr<CAnswerSheetClientTransaction>());
    transaction.Reset();
    layer->Shutdown();
}

}  // namespace
