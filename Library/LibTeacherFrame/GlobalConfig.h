// CGlobalConfig: the three process-wide names every file path of the teacher's session is
// built from (the documents folder, the teacher's name, the class name), the per-teacher
// paths made from them, and the choice of the documents folder at start-up.
// MakeDirTree makes a folder and its missing parents; CSystemInfo reads the hardware
// address of the classroom interface (CNetworkInterface).
//
// Static, no instance. The names are set by the teacher core on the main thread and read on
// any thread (the media server's thread builds submission paths); a lock guards them.
// A name or relative path that could lead outside the documents folder is refused.
#pragma once

#include <functional>
#include <optional>
#include <string>

class CGlobalConfig {
public:
    static void SetInternalFilesPath(const std::string& path);
    static std::string GetInternalFilesPath();
    // Refused (false, the old name kept) when empty, ".", "..", or holding '/' or NUL.
    static bool SetTeacherName(const std::string& name);
    static bool SetClassName(const std::string& name);
    static std::string GetClassName();

    // root + "/" + name, where name is a relative path ("Quiz/AnswerSheet/Temp") without
    // empty, "." or ".." components. With create set the folder is made (MakeDirTree).
    // "" when the root is unset, the name is refused or the folder cannot be made.
    static std::string GetUserFilePath(const std::string& name, bool create);
    // root + "/" + teacher name + "/" + name; "" as above, or when no teacher name is set.
    static std::string GetTeacherUserFilePath(const std::string& name, bool create);

    // Looks up an environment variable; nullopt when unset.
    using Environment = std::function<std::optional<std::string>(const std::string&)>;
    static Environment ProcessEnvironment();
    // The documents folder, as fnd::AppPaths::resolveDocuments answers it (one rule for the
    // core, the answer sheets and the views).
    static std::string ResolveDocumentsFolder(const std::optional<std::string>& dataDirOption,
                                              const Environment& environment);
};

// Makes path a writable directory, making missing parents first; true on success.
bool MakeDirTree(const std::string& path);

class CSystemInfo {
public:
    // Copies the 6-byte hardware address of the classroom interface to out and prints it:
    // 0. -1 when length is below 6 (out untouched); 0 with out untouched when there is none.
    static int getHWAddress(unsigned char* out, int length);
};
