// Photo-folder fixtures for the upload screens: pictures of one colour (PNG or JPEG through
// the image codecs) and a tiny H.264 movie (libx264 into the MP4 recorder), each given its
// age as the file's modification time, which the library reads as the creation date.
#pragma once

#include <cstdint>
#include <string>

namespace photofixture {

enum class Codec { Png, Jpeg };

// A w x h picture in colour 0xRRGGBB with a lighter band across its middle. False on failure.
bool writePicture(const std::string& path, int w, int h, uint32_t rgb, Codec codec = Codec::Png);
// A w x h PNG of noise that hardly compresses (about 4 bytes a pixel). False on failure.
bool writeNoise(const std::string& path, int w, int h);
// Ten 64 x 48 frames of a moving gradient. False when no encoder or recorder opens.
bool writeMovie(const std::string& path);
// Sets the file's modification time `ageSeconds` before one moment of the process, so files
// keep the order of their ages however long the writes between them take.
void age(const std::string& path, int ageSeconds);

}  // namespace photofixture
