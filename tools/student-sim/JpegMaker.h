// Real JPEG pictures for the simulated students' thumbnails and screen records: a gradient with
// seeded noise, so every student's picture differs and its size follows the noise level.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

// width x height RGB at the given quality (1-100); noise 0-255 adds detail and bytes.
std::vector<uint8_t> MakeTestJpeg(uint32_t width, uint32_t height, uint32_t seed, int quality = 75,
                                  uint32_t noise = 48);
// A JPEG stream of rows with `components` bytes a pixel (1: grey, 3: RGB).
std::vector<uint8_t> EncodeJpeg(std::span<const uint8_t> rows, int width, int height,
                                int components, int quality);
// True when the bytes start with the JPEG start-of-image marker and end with end-of-image.
bool LooksLikeJpeg(const std::vector<uint8_t>& bytes);
