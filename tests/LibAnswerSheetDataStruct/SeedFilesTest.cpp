// The fuzzer's committed seeds are exactly the golden streams, and each reads cleanly.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "Library/LibAnswerSheetDataStruct/ReadElement.h"
#include "tests/LibAnswerSheetDataStruct/GoldenVectors.h"
#include "tests/LibAnswerSheetDataStruct/TestBytes.h"

TEST(ElementReaderSeeds, MatchTheGoldenStreams) {
    for (const golden::NamedVector& stream : golden::kStreams) {
        SCOPED_TRACE(stream.name);
        std::ifstream file(std::string(CLASSROOM_SOURCE_DIR) +
                               "/tests/LibAnswerSheetDataStruct/seeds/element_reader/" +
                               stream.name,
                           std::ios::binary);
        ASSERT_TRUE(file.good());
        const std::vector<uint8_t> seed{std::istreambuf_iterator<char>(file), {}};
        EXPECT_EQ(seed, astest::Vec(stream.bytes));
        CReadElement root;
        EXPECT_EQ(CReadElement::Parse(seed, root), ElementError::kNone);
    }
}
