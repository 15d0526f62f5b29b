// UIImage's bundle lookups, cached per (bundle, name).
#include <map>
#include <mutex>

#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Image.h"
#include "Platform/Foundation/ImageName.h"

namespace {

struct ImageCache {
    std::mutex mutex;  // guards images
    std::map<std::pair<std::string, std::string>, fnd::Ref<UIImage>> images;
};

ImageCache& cache() {
    static auto* c = new ImageCache;
    return *c;
}

}  // namespace

fnd::Ref<UIImage> UIImage::imageNamed(const std::string& name) {
    return imageNamedInBundle(name, NSBundle::mainBundle());
}

fnd::Ref<UIImage> UIImage::imageNamedInBundle(const std::string& name, NSBundle* bundle) {
    if (!bundle || name.empty()) return nullptr;
    const auto key = std::make_pair(bundle->bundlePath(), name);
    {
        std::lock_guard<std::mutex> guard(cache().mutex);
        auto it = cache().images.find(key);
        if (it != cache().images.end()) return it->second;
    }
    // A name with an extension is a file name; otherwise .png, then .jpg.
    std::optional<std::string> path;
    if (!fnd::pathExtension(name).empty()) {
        path = bundle->pathForResourceOfType(name, "");
    } else {
        path = bundle->pathForResourceOfType(name, "png");
        if (!path) path = bundle->pathForResourceOfType(name, "jpg");
    }
    fnd::Ref<UIImage> image = path ? imageWithContentsOfFile(*path) : nullptr;
    if (!image) {
        fnd::diag(fnd::DiagLevel::Warning, "resources", "image '%s' not found in %s", name.c_str(),
                  bundle->bundlePath().c_str());
        return nullptr;
    }
    std::lock_guard<std::mutex> guard(cache().mutex);
    cache().images.emplace(key, image);
    return image;
}

std::string fnd::bundleNameOfImage(const UIImage* image) {
    if (!image) return {};
    std::lock_guard<std::mutex> guard(cache().mutex);
    for (const auto& [key, cached] : cache().images)
        if (cached.get() == image) return key.second;
    return {};
}
