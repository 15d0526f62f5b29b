// The fixture of the upload screens' tests: the cloud widgets' white root over a photo folder
// of the test's own (made empty, removed after), access granted unless a test says otherwise.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "Platform/UIKit/Services/Photos.h"
#include "tests/Cloud/CloudWidgetTestCase.h"
#include "tests/Cloud/PhotoFolderFixture.h"

class PhotoFolderTestCase : public CloudWidgetTestCase {
protected:
    void SetUp() override {
        CloudWidgetTestCase::SetUp();
        m_album = std::filesystem::path(tempRoot()) / "album";
        std::filesystem::create_directories(m_album);
        PHPhotoLibrary::setRootFolder(m_album.string());
        PHPhotoLibrary::setAuthorizationStatusForTesting(PHAuthorizationStatusAuthorized);
    }
    void TearDown() override {
        PHPhotoLibrary::setAuthorizationStatusForTesting(PHAuthorizationStatusAuthorized);
        PHPhotoLibrary::setRootFolder("");
        CloudWidgetTestCase::TearDown();
    }
    std::string inAlbum(const std::string& name) const { return (m_album / name).string(); }
    void picture(const std::string& name, int ageSeconds, uint32_t rgb, int w = 64, int h = 48,
                 photofixture::Codec codec = photofixture::Codec::Png) {
        ASSERT_TRUE(photofixture::writePicture(inAlbum(name), w, h, rgb, codec)) << name;
        photofixture::age(inAlbum(name), ageSeconds);
    }
    void movie(const std::string& name, int ageSeconds) {
        ASSERT_TRUE(photofixture::writeMovie(inAlbum(name))) << name;
        photofixture::age(inAlbum(name), ageSeconds);
    }
    // The colour 0xRRGGBB at the picture's top-left quarter point (away from the band).
    static uint32_t colourOf(const UIImage* image) {
        const CGImage* pixels = image ? image->CGImage() : nullptr;
        if (!pixels || pixels->width() == 0 || pixels->height() == 0) return 0xFFFFFFFF;
        const size_t x = pixels->width() / 4, y = pixels->height() / 4;
        const size_t row = pixels->rowOrder() == RowOrder::TopDown ? y : pixels->height() - 1 - y;
        const uint8_t* p = pixels->bytes() + row * pixels->bytesPerRow() + x * 4;
        const bool bgra = pixels->pixelFormat() == PixelFormat::BGRA8888Premultiplied;
        const uint32_t r = bgra ? p[2] : p[0], g = p[1], b = bgra ? p[0] : p[2];
        return (r << 16) | (g << 8) | b;
    }
    std::filesystem::path m_album;
};
