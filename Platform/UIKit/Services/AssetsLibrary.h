// The older photo-library shape over the same folder as Photos.h: one group, "Saved Photos",
// whose assets are the folder's pictures (and videos, unless filtered), oldest first.
// enumerateGroups answers on a worker queue, as the platform did, and ends with a nullptr
// group; a group's asset enumeration runs on the calling thread and ends with a nullptr asset.
// Assets load their pictures when asked, on any thread.
#pragma once

#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/Image.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

enum ALAssetsGroupType : uint32_t {
    ALAssetsGroupLibrary = 1,
    ALAssetsGroupAlbum = 2,
    ALAssetsGroupEvent = 4,
    ALAssetsGroupFaces = 8,
    ALAssetsGroupSavedPhotos = 16,
    ALAssetsGroupPhotoStream = 32,
    ALAssetsGroupAll = 0xFFFFFFFF,
};
enum ALAssetOrientation : int { ALAssetOrientationUp = 0 };
inline constexpr const char* ALAssetsGroupPropertyName = "ALAssetsGroupPropertyName";
inline constexpr const char* ALAssetsLibraryErrorDomain = "ALAssetsLibraryErrorDomain";
inline constexpr int64_t ALAssetsLibraryAccessUserDeniedError = -3311;
inline constexpr size_t NSNotFoundIndex = static_cast<size_t>(INT64_MAX);

class ALAssetsFilter : public NSObject {
public:
    enum class Kind { Photos, Videos, All };
    static fnd::Ref<ALAssetsFilter> allPhotos() { return fnd::make<ALAssetsFilter>(Kind::Photos); }
    static fnd::Ref<ALAssetsFilter> allVideos() { return fnd::make<ALAssetsFilter>(Kind::Videos); }
    static fnd::Ref<ALAssetsFilter> allAssets() { return fnd::make<ALAssetsFilter>(Kind::All); }
    explicit ALAssetsFilter(Kind k) : m_kind(k) {}
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

class ALAssetRepresentation : public NSObject {
public:
    ALAssetRepresentation(std::string path, bool picture)
        : m_path(std::move(path)), m_picture(picture) {}
    // The picture fitted into the screen (never enlarged); nullptr when it cannot be read.
    fnd::Ref<CGImage> fullScreenImage() const;
    float scale() const { return 1; }
    ALAssetOrientation orientation() const { return ALAssetOrientationUp; }
    std::string filename() const;

private:
    std::string m_path;
    bool m_picture;  // videos have no picture to load
};

class ALAsset : public NSObject {
public:
    static constexpr double kThumbnailSide = 75;
    ALAsset(std::string path, bool picture) : m_path(std::move(path)), m_picture(picture) {}
    // 75×75, covering and cropped around the centre; nullptr for videos and unreadable files.
    fnd::Ref<CGImage> thumbnail() const;
    fnd::Ref<ALAssetRepresentation> defaultRepresentation() const {
        return fnd::make<ALAssetRepresentation>(m_path, m_picture);
    }
    const std::string& path() const { return m_path; }
    bool isPicture() const { return m_picture; }

private:
    std::string m_path;
    bool m_picture;
};

class ALAssetsGroup : public NSObject {
public:
    using AssetBlock = std::function<void(ALAsset* asset, size_t index, bool* stop)>;
    std::string valueForProperty(const std::string& property) const;
    void setAssetsFilter(ALAssetsFilter* filter);
    size_t numberOfAssets() const;
    void enumerateAssetsUsingBlock(const AssetBlock& block) const;

private:
    std::vector<fnd::Ref<ALAsset>> assets() const;
    ALAssetsFilter::Kind m_filter = ALAssetsFilter::Kind::All;
};

class ALAssetsLibrary : public NSObject {
public:
    using GroupBlock = std::function<void(ALAssetsGroup* group, bool* stop)>;
    using FailureBlock = std::function<void(NSError* error)>;
    // Both blocks run on a worker queue; the failure one when the library is not authorised.
    void enumerateGroupsWithTypesUsingBlockFailureBlock(uint32_t types, GroupBlock block,
                                                        FailureBlock failure);
};
