// The sender's engine and three receivers' engines wired together on a virtual clock: a block
// lost for good at one receiver fails only the entry it belonged to there, and the cast still
// completes for the whole class.
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <memory>
#include <vector>

#include "Library/LibFileCollect/FileSenderEngine.h"
#include "tests/LibFileCollect/CastStudent.h"
#include "tests/LibFileCollect/CastTestSupport.h"

using namespace filecast;
using namespace casttest;

namespace cast_engines_test {

const uint32_t kTeacher = inet_addr("10.200.0.9");
constexpr uint32_t kSession = 777;
constexpr double kStepMs = 50;

using Datagram = std::vector<uint8_t>;

// The teacher's side: blocks go to the air, echoes straight to their member.
struct Teacher : IFileSenderWorld {
    int SendBlock(std::span<const uint8_t> block) override {
        air.emplace_back(block.begin(), block.end());
        return 1;
    }
    int SendFlushGroup() override { return 1; }
    void SendEcho(std::span<const uint8_t> datagram, uint32_t memberIp) override {
        echoes.push_back({Datagram(datagram.begin(), datagram.end()), memberIp});
    }
    void Post(uint32_t code, unsigned long argument) override {
        sink.PostMessage(0, 0, code, argument);
    }

    std::deque<Datagram> air;
    std::vector<std::pair<Datagram, uint32_t>> echoes;
    RecordingSink sink;
};

uint32_t BlockNo(const Datagram& block) {
    tagBLOCKHEADER header;
    std::span<const uint8_t> data;
    BlockDrop why;
    return ReadCastBlock(block, header, data, why) ? header.dwBlockNo : 0;
}

TEST(CastEnginesTest, BlockLostForGoodAtOneOfThreeFailsOnlyItsEntryThere) {
    TempTree tree;
    // 2,000-byte blocks: entry 0 fills blocks 1-4, entry 1 blocks 5-7, entry 2 block 8.
    ItemList items;
    items.paths = {tree.File("src/first", Pattern(5000, 1)).string(),
                   tree.File("src/second", Pattern(3000, 2)).string(),
                   tree.File("src/third", Pattern(100, 3)).string()};
    CASTPROPARAMS params;
    params.nPacketSize = 200;
    params.nGroupSize = 10;
    params.nBitRate = 8;
    params.pfnGetAddFile = &ItemList::Get;
    params.pGetAddFileContext = &items;

    Teacher teacher;
    std::vector<std::unique_ptr<CastStudent>> students;
    std::vector<uint32_t> members;
    for (int i = 0; i < 3; ++i) {
        members.push_back(inet_addr(("10.200.0." + std::to_string(i + 1)).c_str()));
        students.push_back(std::make_unique<CastStudent>(
            members.back(), kTeacher, tree.Folder("student" + std::to_string(i)).string()));
    }
    CFileSenderEngine sender(teacher);
    ASSERT_TRUE(sender.Start(params, members.data(), 3, kSession, 0));

    constexpr size_t kUnlucky = 1;
    constexpr uint32_t kLostBlock = 2;  // in the middle of entry 0
    double now = 0;
    for (int step = 0; step < 2000 && !teacher.sink.Has(CAST_FINISHED, 0); ++step, now += kStepMs) {
        sender.Pump(now);
        while (!teacher.air.empty()) {
            for (size_t i = 0; i < students.size(); ++i) {
                if (i == kUnlucky && BlockNo(teacher.air.front()) == kLostBlock) continue;
                students[i]->engine->OnFrame(teacher.air.front());
            }
            teacher.air.pop_front();
        }
        for (size_t i = 0; i < students.size(); ++i) {
            students[i]->engine->Tick(now);
            for (; !students[i]->reports.empty(); students[i]->reports.pop_front()) {
                sender.OnControlDatagram(students[i]->reports.front(), members[i], now);
            }
        }
        for (const auto& [echo, member] : teacher.echoes) {
            for (size_t i = 0; i < students.size(); ++i) {
                if (members[i] == member) students[i]->engine->OnControl(echo, kTeacher);
            }
        }
        teacher.echoes.clear();
    }

    ASSERT_TRUE(teacher.sink.Has(CAST_FINISHED, 0));
    for (uint16_t entry = 0; entry < 3; ++entry) {
        EXPECT_TRUE(teacher.sink.Has(CAST_ITEM_PROGRESS, Progress(entry, 100))) << entry;
    }
    const std::array<const char*, 3> names = {"first", "second", "third"};
    for (size_t i = 0; i < students.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& results = students[i]->sink.results;
        ASSERT_EQ(results.size(), 3u);
        for (size_t n = 0; n < names.size(); ++n) {
            const fs::path got = tree.Path("student" + std::to_string(i)) / names[n];
            if (i == kUnlucky && n == 0) {
                EXPECT_FALSE(fs::exists(got));  // never a corrupt file
                EXPECT_EQ(results[n].dwResult, CAST_WRITE_FILE_FAILED);
            } else {
                EXPECT_TRUE(ReadAll(got) == ReadAll(tree.Path("src") / names[n])) << names[n];
                EXPECT_EQ(results[n].dwResult, 0u) << names[n];
            }
        }
    }
}

}  // namespace cast_engines_test
