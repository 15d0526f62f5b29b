// The fuzzers' committed seeds are exactly the golden streams and files, and each reads
// cleanly.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "Library/LibAnswerSheetDataStruct/ReadElement.h"
#include "tests/LibAnswerSheetDataStruct/GoldenVectors.h"
#include "tests/LibAnswerSheetDataStruct/TestBytes.h"

namespace {

std::vector<uint8_t> Seed(const std::string& folder, const char* name) {
    std::ifstream file(std::string(CLASSROOM_SOURCE_DIR) +
                           "/tests/LibAnswerSheetDataStruct/seeds/" + folder + "/" + name,
                       std::ios::binary);
    EXPECT_TRUE(file.good()) << folder << "/" << name;
    return {std::istreambuf_iterator<char>(file), {}};
}

}  // namespace

TEST(ElementReaderSeeds, MatchTheGoldenStreams) {
    for (const char* folder : {"element_reader", "net_send_reader"}) {
        for (const golden::NamedVector& stream : golden::kStreams) {
            SCOPED_TRACE(stream.name);
            const std::vector<uint8_t> seed = Seed(folder, stream.name);
            EXPECT_EQ(seed, astest::Vec(stream.bytes));
            CReadElement root;
            EXPECT_EQ(CReadElement::Parse(seed, root), ElementError::kNone);
        }
    }
}

TEST(FileReaderSeeds, MatchTheGoldenFiles) {
    for (const golden::NamedVector& file : golden::kFiles) {
        SCOPED_TRACE(file.name);
        EXPECT_EQ(Seed("file_readers", file.name), astest::Vec(file.bytes));
    }
}
