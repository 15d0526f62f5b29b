// The image operation of Utilities: it encodes through Graphics, so it lives over that layer.
#include "Library/LibComm/Log.h"
#include "Library/LibOcUtils/Utilities.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Graphics/ImageIO.h"

namespace {
constexpr unsigned kLogLevel = 3;
constexpr unsigned kLogModule = 10;
constexpr double kStrongestCompression = 0.0;
}  // namespace

bool Utilities::saveImageToFileAtPath(const UIImage* image, const std::string& path) {
    if (!image || path.empty()) return false;
    try {
        const fnd::Data data = fnd::pathExtension(path) == "png"
                                   ? UIImagePNGRepresentation(image)
                                   : UIImageJPEGRepresentation(image, kStrongestCompression);
        if (data.empty()) return false;
        return data.writeToFileAtomically(path);
    } catch (const std::exception&) {
        ORV_LOG(kLogLevel, kLogModule, "create thumbnail exception.");
        return false;
    }
}
