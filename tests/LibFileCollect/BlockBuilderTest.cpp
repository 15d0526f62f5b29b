// The block builder over temporary trees: record boundaries and the 537-byte rule, empty
// folders, 0-byte files, prefix lengths, '\' separators, entries starting in new blocks, and
// files that cannot be read whole.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <vector>

#include "Library/LibFileCollect/FileCastBlockBuilder.h"
#include "tests/LibFileCollect/CastTestSupport.h"

using namespace filecast;
using namespace casttest;

namespace {

struct Record {
    tagCASTFILERECORD record;
    std::string name;
};

struct Block {
    tagBLOCKHEADER header;
    CastBuiltBlock built;
    std::vector<Record> records;
    std::vector<uint8_t> bytes;
};

// Small parameters so that block boundaries are easy to reach: small blocks of 2,000 bytes,
// large ones of 4,000.
CastBlockSizes TestSizes() { return CastBlockSizes{2000, 4000, 0}; }

class BuilderTest : public ::testing::Test {
protected:
    std::vector<Block> BuildAll(const std::vector<std::string>& paths,
                                CastBlockSizes sizes = TestSizes(), uint32_t smallBlocks = 4) {
        items.paths = paths;
        items.next = 0;
        CCastBlockBuilder builder(
            [&](std::string& path, uint16_t& index) {
                return ItemList::Get(path, index, &items) == 1;
            },
            [&](uint16_t entry) { openFailed.push_back(entry); }, 42, 1, "<FOLDER_USER>\\", sizes,
            smallBlocks);
        std::vector<Block> blocks;
        std::vector<uint8_t> buffer(sizes.Largest());
        CastBuiltBlock built;
        uint32_t fileLeft = 0;
        while (builder.Next(buffer, built) && blocks.size() < 1000) {
            Block block;
            block.built = built;
            std::span<const uint8_t> data;
            BlockDrop why;
            EXPECT_TRUE(
                ReadCastBlock(std::span(buffer.data(), built.length), block.header, data, why));
            // Walk the stream as a receiver would.
            size_t pos = 0;
            while (pos < data.size()) {
                if (fileLeft > 0) {
                    const size_t n = std::min<size_t>(fileLeft, data.size() - pos);
                    block.bytes.insert(block.bytes.end(), data.begin() + pos,
                                       data.begin() + pos + n);
                    pos += n;
                    fileLeft -= static_cast<uint32_t>(n);
                    continue;
                }
                EXPECT_GE(data.size() - pos, kFileRecordSize);
                if (data.size() - pos < kFileRecordSize) break;
                const uint32_t capacity = built.blockNo <= smallBlocks ? sizes.small : sizes.large;
                EXPECT_GE(capacity - kBlockHeaderSize - pos, kRecordStartMin);
                Record r;
                EXPECT_TRUE(ReadFileRecord(data.subspan(pos, kFileRecordSize), r.record));
                r.name = CConvertUTF::UTF16SToUTF8S(r.record.wszRelativePath);
                fileLeft = r.record.dwFileSize;
                block.records.push_back(r);
                pos += kFileRecordSize;
            }
            blocks.push_back(std::move(block));
        }
        EXPECT_EQ(fileLeft, 0u);
        return blocks;
    }

    TempTree tree;
    ItemList items;
    std::vector<uint16_t> openFailed;
};

TEST_F(BuilderTest, EmptyFolderIsOneBlockWithOneFolderRecord) {
    const auto folder = tree.Folder("Empty");
    const auto blocks = BuildAll({folder.string()});
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].header.dwDataLength, kFileRecordSize);
    EXPECT_EQ(blocks[0].header.bLastBlock, 1u);
    EXPECT_EQ(blocks[0].header.dwSessionId, 42u);
    EXPECT_EQ(blocks[0].header.dwBlockNo, 1u);
    ASSERT_EQ(blocks[0].records.size(), 1u);
    EXPECT_EQ(blocks[0].records[0].record.dwAttributes, kAttrFolder);
    EXPECT_EQ(blocks[0].records[0].record.bTopLevel, 1u);
    EXPECT_EQ(blocks[0].records[0].name, "Empty");
    EXPECT_EQ(blocks[0].records[0].record.dwPrefixLength, tree.Root().string().size() + 1);
}

TEST_F(BuilderTest, ZeroByteFileAloneEndsItsEntry) {
    const auto file = tree.File("zero.bin", "");
    const auto blocks = BuildAll({file.string()});
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].header.dwDataLength, kFileRecordSize);
    EXPECT_EQ(blocks[0].header.bLastBlock, 1u);
    EXPECT_EQ(blocks[0].records[0].record.dwFileSize, 0u);
    EXPECT_EQ(blocks[0].built.percent, 0u);
}

TEST_F(BuilderTest, FolderTreeUsesBackslashesAndTheEntrysPrefix) {
    tree.File("Class/Sub/a.txt", "hello");
    tree.Folder("Class/Empty");
    tree.File("Class/zero", "");
    const auto blocks = BuildAll({tree.Path("Class").string() + "/"});
    std::vector<std::string> names;
    for (const auto& b : blocks) {
        for (const auto& r : b.records) {
            names.push_back(r.name);
            EXPECT_EQ(r.record.dwPrefixLength, tree.Root().string().size() + 1);
            EXPECT_EQ(r.record.bTopLevel, r.name == "Class" ? 1u : 0u);
        }
    }
    std::sort(names.begin() + 1, names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Class", "Class\\Empty", "Class\\Sub",
                                               "Class\\Sub\\a.txt", "Class\\zero"}));
    EXPECT_EQ(blocks.back().header.bLastBlock, 1u);
    EXPECT_EQ(blocks.back().header.dwItemTotal, 5u);
}

// 2,000-byte small blocks leave 1,448 data bytes: one record (536) and 912 bytes of a file;
// a record never starts with fewer than 537 bytes left.
TEST_F(BuilderTest, RecordsStartOnlyWithRoomAndFileBytesContinueAcrossBlocks) {
    const std::string big = Pattern(3000, 1);
    const auto a = tree.File("T/a", big);
    tree.File("T/b", Pattern(10, 2));
    const auto blocks = BuildAll({tree.Path("T").string()});
    std::string stream;
    uint32_t previousSent = 0;
    for (const auto& b : blocks) {
        EXPECT_LE(b.built.length, b.header.dwBlockNo <= 4 ? 2000u : 4000u);
        EXPECT_GE(b.header.dwItemSent, previousSent);
        previousSent = b.header.dwItemSent;
        stream.append(b.bytes.begin(), b.bytes.end());
    }
    EXPECT_NE(stream.find(big), std::string::npos);
    EXPECT_EQ(blocks.back().header.dwItemSent, 3010u);
    EXPECT_EQ(blocks.back().header.dwItemTotal, 3010u);
    for (size_t i = 0; i + 1 < blocks.size(); ++i) {
        EXPECT_EQ(blocks[i].header.bLastBlock, 0u);
        EXPECT_LE(blocks[i].built.percent, 99u);
    }
}

TEST_F(BuilderTest, EveryEntryStartsInANewBlockWithTheNextEntryNumber) {
    const auto a = tree.File("a", "1");
    const auto b = tree.File("b", "22");
    const auto blocks = BuildAll({a.string(), b.string()});
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].header.dwItemNo, 1u);
    EXPECT_EQ(blocks[1].header.dwItemNo, 2u);
    EXPECT_EQ(blocks[1].header.dwBlockNo, 2u);
    EXPECT_EQ(blocks[1].built.entryIndex, 1u);
    EXPECT_EQ(blocks[1].records[0].name, "b");
    EXPECT_EQ(blocks[1].header.dwDataLength, kFileRecordSize + 2);
}

TEST_F(BuilderTest, UnreadableFilesAreToldAndTheirEntryMarkedFailed) {
    if (geteuid() == 0) {
        // root reads everything; a missing entry stands in for the unreadable file
        const auto blocks =
            BuildAll({tree.Path("missing").string(), tree.File("ok", "x").string()});
        EXPECT_EQ(openFailed, (std::vector<uint16_t>{0}));
        ASSERT_EQ(blocks.size(), 1u);  // the list goes on after an entry that is not there
        EXPECT_EQ(blocks[0].built.entryIndex, 1u);
        EXPECT_FALSE(blocks[0].built.entryFailed);
        return;
    }
    const auto locked = tree.File("F/locked", "secret");
    chmod(locked.c_str(), 0);
    const auto blocks = BuildAll({tree.Path("F").string()});
    EXPECT_EQ(openFailed, (std::vector<uint16_t>{0}));
    EXPECT_TRUE(blocks.back().built.entryFailed);
}

TEST_F(BuilderTest, NamesTooLongForTheRecordFailTheEntry) {
    const std::string longName(250, 'n');
    const auto folder = tree.Folder("L/" + longName);
    tree.File("L/" + longName + "/" + std::string(20, 'f'), "x");
    const auto blocks = BuildAll({tree.Path("L").string()});
    EXPECT_EQ(openFailed.size(), 1u);
    EXPECT_TRUE(blocks.back().built.entryFailed);
}

// The record promised 3,000 bytes; the file shrank after its record went out. Exactly the
// promised bytes follow (zeros for the missing part) and the entry is marked failed.
TEST_F(BuilderTest, FileThatShrinksIsPaddedToItsRecordedSize) {
    const auto file = tree.File("shrinks", Pattern(3000, 4));
    items.paths = {file.string()};
    CCastBlockBuilder builder(
        [&](std::string& path, uint16_t& index) { return ItemList::Get(path, index, &items) == 1; },
        [&](uint16_t entry) { openFailed.push_back(entry); }, 1, 1, "", TestSizes(), 4);
    std::vector<uint8_t> buffer(4000);
    CastBuiltBlock built;
    ASSERT_TRUE(builder.Next(buffer, built));
    EXPECT_FALSE(built.entryFailed);
    std::filesystem::resize_file(file, 100);
    uint32_t total = built.length - kBlockHeaderSize - kFileRecordSize;
    while (builder.Next(buffer, built)) total += built.length - kBlockHeaderSize;
    EXPECT_EQ(total, 3000u);
    EXPECT_TRUE(built.lastOfEntry);
    EXPECT_TRUE(built.entryFailed);
    EXPECT_EQ(buffer[built.length - 1], 0);
    EXPECT_EQ(openFailed, (std::vector<uint16_t>{0}));
}

TEST_F(BuilderTest, EmptySourceGivesNoBlock) { EXPECT_TRUE(BuildAll({}).empty()); }

TEST_F(BuilderTest, DefaultSizesKeepFirstFourBlocksSmall) {
    tree.File("big", Pattern(3 << 20, 3));
    CASTPROPARAMS params;
    CastBlockSizes sizes;
    ASSERT_TRUE(ComputeCastBlockSizes(params, sizes));
    const auto blocks = BuildAll({tree.Path("big").string()}, sizes, 4);
    ASSERT_GE(blocks.size(), 6u);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(blocks[i].built.length, 138240u);
    EXPECT_EQ(blocks[4].built.length, 967680u);
}

}  // namespace
