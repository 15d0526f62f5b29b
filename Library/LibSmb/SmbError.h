// The SMB layer's error values: domain "com.tessarin.error.qzsmb", a code 0-14 made from
// errno, the code's description and a failure reason naming the operation, path and errno.
// Pure functions; any thread (string-table lookups are thread-safe).
#pragma once

#include <string>

#include "Platform/Foundation/Error.h"

inline constexpr const char* QZSMBErrorDomain = "com.tessarin.error.qzsmb";
inline constexpr const char* NSLocalizedFailureReasonErrorKey = "NSLocalizedFailureReason";

enum QZSMBErrorCode : int64_t {
    QZSMBErrorUnknown = 0,
    QZSMBErrorInvalidArg = 1,
    QZSMBErrorInvalidProtocol = 2,
    QZSMBErrorOutOfMemory = 3,
    QZSMBErrorPermissionDenied = 4,
    QZSMBErrorInvalidPath = 5,
    QZSMBErrorPathIsNotDir = 6,
    QZSMBErrorPathIsDir = 7,
    QZSMBErrorWorkgroupNotFound = 8,
    QZSMBErrorShareDoesNotExist = 9,
    QZSMBErrorItemAlreadyExists = 10,
    QZSMBErrorDirNotEmpty = 11,
    QZSMBErrorFileIO = 12,
    QZSMBErrorConnectionRefused = 13,
    QZSMBErrorOperationNotPermitted = 14,
};

namespace smb {

int64_t errorCodeFromErrno(int err);
// The code's English description (the string-table key).
const char* errorDescriptionKey(int64_t code);
// Error of `code`; the reason is the format (looked up first) with the URL and errno.
fnd::Ref<NSError> makeError(int64_t code, const std::string& reasonFormat, const std::string& url,
                            int err);
// Error from errno for an operation whose reason names only errno ("Unable write:").
fnd::Ref<NSError> makeErrnoOnlyError(int err, const std::string& reasonFormat);

}  // namespace smb
