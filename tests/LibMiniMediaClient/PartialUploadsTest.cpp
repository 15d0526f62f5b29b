// A finished upload is placed under its name, or under "name (n).ext" when that is taken; a
// name near the file system's limit still finds its numbered place.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "Library/LibComm/TextMarks.h"
#include "Library/LibMiniMediaClient/PartialUploads.h"

namespace {

namespace fs = std::filesystem;

class PartialUploadsPlace : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = fs::temp_directory_path() / ("partial-uploads-" + std::to_string(getpid()));
        fs::create_directories(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }
    // A partial holding `text`, as an upload leaves it before it is placed.
    std::string Partial(const std::string& text) {
        const fs::path path = m_folder / ".upload-1.part";
        std::ofstream(path) << text;
        return path.string();
    }
    fs::path m_folder;
};

// Stems of one-byte and three-byte characters, so a cut that would split a character shows.
TEST_F(PartialUploadsPlace, NamesAtTheLimitAreTakenTwiceWithTheirNumberAndExtension) {
    for (const std::string_view unit : {"a", "\xe4\xbd\x9c"}) {
        for (size_t bytes = 252; bytes <= NAME_MAX; ++bytes) {
            std::string stem;
            while (stem.size() + unit.size() + 4 <= bytes) stem += unit;
            stem.append(bytes - 4 - stem.size(), 'b');
            const std::string wanted = (m_folder / (stem + ".txt")).string();
            ASSERT_EQ(fs::path(wanted).filename().string().size(), bytes);
            ASSERT_EQ(mmupload::Place(Partial("first"), wanted), wanted);
            const auto second = mmupload::Place(Partial("second"), wanted);
            ASSERT_TRUE(second) << bytes << " bytes: " << std::strerror(errno);
            const std::string name = fs::path(*second).filename().string();
            EXPECT_LE(name.size(), size_t{NAME_MAX});
            EXPECT_TRUE(name.ends_with(" (2).txt")) << name;
            EXPECT_TRUE(textmarks::IsPlainText(name)) << "a character was cut: " << name;
            EXPECT_TRUE(name.starts_with(stem.substr(0, 200))) << name;
            std::string text;
            std::ifstream(*second) >> text;
            EXPECT_EQ(text, "second");
            fs::remove(wanted);
            fs::remove(*second);
        }
    }
}

}  // namespace
