// A student's synthetic desktop for thumbnails: a background in the student's own colour, a
// task bar, a window with lines of "text" and a ball that moves with the tick, so successive
// pictures of one student differ and the wall visibly lives. Plain functions; any thread.
#pragma once

#include <cstdint>
#include <vector>

// width x height RGB pixels of student `seed`'s desktop at moment `tick`.
std::vector<uint8_t> SyntheticDeskPixels(uint32_t width, uint32_t height, uint32_t seed,
                                         uint32_t tick);
// The same picture as a student's thumbnail carries it: a JPEG of the rows bottom-up, each pixel
// blue, green, red (the teacher swaps the channels and mirrors the rows back). Empty for a size
// of 0 or above 4096 on either side.
std::vector<uint8_t> SyntheticDeskThumbnail(uint32_t width, uint32_t height, uint32_t seed,
                                            uint32_t tick, int quality = 80);
