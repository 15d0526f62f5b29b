// The movie probe: real small files of each kind, damaged ones and names that are not local
// files; a video track only where the file has pictures.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "Platform/UIKit/Services/AVAsset.h"

namespace {

const std::string kSeeds = std::string(CLASSROOM_SOURCE_DIR) + "/tests/platform/uikit/seeds/asset/";

TEST(AVAsset, TracksOfEachKindOfFile) {
    const std::string notMedia = testing::TempDir() + "/not-media.mp4";
    std::ofstream(notMedia) << "hello, this is text and not a movie";
    struct Case {
        const char* name;
        std::string url;
        size_t video;
        size_t audio;
    } cases[] = {
        {"mp4 movie", kSeeds + "movie.mp4", 1, 0},
        {"file URL", "file://" + kSeeds + "movie.mp4", 1, 0},
        {"MPEG program stream", kSeeds + "movie.mpg", 1, 0},
        {"sound only", kSeeds + "sound.m4a", 0, 1},
        {"cut short", kSeeds + "truncated.mp4", 0, 0},
        {"text", notMedia, 0, 0},
        {"missing", kSeeds + "absent.mp4", 0, 0},
        {"folder", kSeeds, 0, 0},
        {"other scheme", "http://192.0.2.1/movie.mp4", 0, 0},
    };
    for (const Case& c : cases) {
        auto asset = AVAsset::assetWithURL(c.url);
        ASSERT_TRUE(asset) << c.name;
        EXPECT_EQ(asset->tracksWithMediaType(AVMediaTypeVideo).size(), c.video) << c.name;
        EXPECT_EQ(asset->tracksWithMediaType(AVMediaTypeAudio).size(), c.audio) << c.name;
    }
}

}  // namespace
