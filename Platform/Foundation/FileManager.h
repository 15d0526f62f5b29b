// Files and folders: the application's folders (fnd::AppPaths), the platform's file manager,
// path helpers and file URLs. All thread-safe.
#pragma once

#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/Value.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fnd {

// documents = resolveDocuments (the one answer the core, the answer sheets and the views
// share); library = $XDG_CONFIG_HOME/classroom-teacher; caches =
// $XDG_CACHE_HOME/classroom-teacher; tmp = $XDG_RUNTIME_DIR/classroom-teacher or
// /tmp/classroom-teacher-<uid>; photos = --photos-dir, else $XDG_PICTURES_DIR/Classroom.
// Made on first use, all but photos 0700; documents and caches are tightened when found open.
// A tmp folder that is not a real, private folder of ours (another user's, a link, one open
// to others) is never used: a fresh private one beside it is made instead, for the run.
class AppPaths {
public:
    struct Options {
        std::string dataDir;    // --data-dir
        std::string photosDir;  // --photos-dir
    };
    static void configure(const Options& options);
    // Looks up an environment variable; nullopt when unset.
    using Environment = std::function<std::optional<std::string>(const std::string&)>;
    static Environment processEnvironment();
    // The documents folder: the --data-dir option, else $CLASSROOM_DATA_DIR, else
    // $XDG_DATA_HOME/classroom-teacher, else $HOME/.local/share/classroom-teacher; "" when
    // none applies. Empty values count as unset; the variables count only when absolute (a
    // relative one would move with the working folder).
    static std::string resolveDocuments(const std::optional<std::string>& dataDirOption,
                                        const Environment& environment);
    // Every folder under `dir` (Documents, Library, Library/Caches, tmp, Photos).
    static void useTestRoot(const std::string& dir);
    // Test binaries: from now on a folder asked for without a test root (and not given by
    // configure) fails an assertion instead of falling back to the user's own folders.
    static void requireTestRoot();
    static std::string documents();
    static std::string library();
    static std::string caches();
    static std::string tmp();
    static std::string photos();
};

std::string stringByAppendingPathComponent(std::string_view base, std::string_view component);
std::string lastPathComponent(std::string_view path);
std::string pathExtension(std::string_view path);
std::string stringByDeletingPathExtension(std::string_view path);
std::string stringByDeletingLastPathComponent(std::string_view path);
std::string stringByAppendingPathExtension(std::string_view path, std::string_view ext);

}  // namespace fnd

enum NSSearchPathDirectory : int {
    NSLibraryDirectory = 5,
    NSDocumentDirectory = 9,
    NSCachesDirectory = 13,
};
enum NSSearchPathDomainMask : int { NSUserDomainMask = 1 };

std::vector<std::string> NSSearchPathForDirectoriesInDomains(NSSearchPathDirectory directory,
                                                             NSSearchPathDomainMask domains,
                                                             bool expandTilde);
std::string NSTemporaryDirectory();  // with a trailing "/"; "" when none can be made
std::string NSHomeDirectory();

inline constexpr const char* NSFileType = "NSFileType";
inline constexpr const char* NSFileTypeDirectory = "NSFileTypeDirectory";
inline constexpr const char* NSFileTypeRegular = "NSFileTypeRegular";
inline constexpr const char* NSFileTypeSymbolicLink = "NSFileTypeSymbolicLink";
inline constexpr const char* NSFileTypeUnknown = "NSFileTypeUnknown";
inline constexpr const char* NSFileSize = "NSFileSize";
inline constexpr const char* NSFileModificationDate = "NSFileModificationDate";
inline constexpr const char* NSFileCreationDate = "NSFileCreationDate";
inline constexpr const char* NSFilePosixPermissions = "NSFilePosixPermissions";

class NSFileManager {
public:
    static NSFileManager& defaultManager();

    bool fileExistsAtPath(const std::string& path) const;
    bool fileExistsAtPathIsDirectory(const std::string& path, bool* isDirectory) const;
    bool isReadableFileAtPath(const std::string& path) const;
    bool isWritableFileAtPath(const std::string& path) const;

    // attributes: NSFilePosixPermissions is honoured.
    bool createDirectoryAtPathWithIntermediateDirectoriesAttributesError(
        const std::string& path, bool intermediates, const fnd::Dictionary& attributes = {},
        fnd::Ref<NSError>* error = nullptr);
    bool createFileAtPathContentsAttributes(const std::string& path, const fnd::Data& contents,
                                            const fnd::Dictionary& attributes = {});
    bool removeItemAtPathError(const std::string& path, fnd::Ref<NSError>* error = nullptr);
    bool copyItemAtPathToPathError(const std::string& from, const std::string& to,
                                   fnd::Ref<NSError>* error = nullptr);
    bool moveItemAtPathToPathError(const std::string& from, const std::string& to,
                                   fnd::Ref<NSError>* error = nullptr);

    // Names sorted byte-wise; nullopt (and the error) when the folder cannot be read.
    std::optional<std::vector<std::string>> contentsOfDirectoryAtPathError(
        const std::string& path, fnd::Ref<NSError>* error = nullptr) const;
    std::optional<std::vector<std::string>> subpathsOfDirectoryAtPath(
        const std::string& path) const;
    std::optional<fnd::Dictionary> attributesOfItemAtPathError(
        const std::string& path, fnd::Ref<NSError>* error = nullptr) const;
    std::optional<fnd::Data> contentsAtPath(const std::string& path) const;
    std::string displayNameAtPath(const std::string& path) const;
};

class NSURL : public NSObject {
public:
    static fnd::Ref<NSURL> fileURLWithPath(const std::string& path);
    // nullptr for text that is not a URL (empty, or with spaces or control characters).
    static fnd::Ref<NSURL> URLWithString(const std::string& text);
    std::string path() const;  // percent escapes decoded
    const std::string& absoluteString() const { return m_text; }
    std::string scheme() const;
    bool isFileURL() const { return scheme() == "file"; }
    std::string lastPathComponent() const { return fnd::lastPathComponent(path()); }
    std::string description() const override { return m_text; }
    bool isEqual(const NSObject* other) const override;

private:
    std::string m_text;
};
