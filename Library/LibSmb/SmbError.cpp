#include "Library/LibSmb/SmbError.h"

#include <cerrno>

#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/String.h"

namespace smb {

int64_t errorCodeFromErrno(int err) {
    switch (err) {
        case EINVAL:
            return QZSMBErrorInvalidArg;
        case ENOMEM:
            return QZSMBErrorOutOfMemory;
        case EACCES:
            return QZSMBErrorPermissionDenied;
        case ENOENT:
            return QZSMBErrorInvalidPath;
        case ENOTDIR:
            return QZSMBErrorPathIsNotDir;
        case EISDIR:
            return QZSMBErrorPathIsDir;
        case ENODEV:
            return QZSMBErrorShareDoesNotExist;
        case EEXIST:
            return QZSMBErrorItemAlreadyExists;
        case ENOTEMPTY:
            return QZSMBErrorDirNotEmpty;
        case ECONNREFUSED:
            return QZSMBErrorConnectionRefused;
        case EPERM:
            return QZSMBErrorOperationNotPermitted;
        default:
            return QZSMBErrorUnknown;
    }
}

const char* errorDescriptionKey(int64_t code) {
    switch (code) {
        case QZSMBErrorInvalidArg:
            return "SMB Invalid argument";
        case QZSMBErrorInvalidProtocol:
            return "SMB Invalid protocol";
        case QZSMBErrorOutOfMemory:
            return "SMB Out of memory";
        case QZSMBErrorPermissionDenied:
            return "SMB Access Denied";
        case QZSMBErrorInvalidPath:
            return "SMB No such file or directory";
        case QZSMBErrorPathIsNotDir:
            return "SMB Not a directory";
        case QZSMBErrorPathIsDir:
            return "SMB Is a directory";
        case QZSMBErrorWorkgroupNotFound:
            return "SMB Workgroup not found";
        case QZSMBErrorShareDoesNotExist:
            return "SMB Share does not exist";
        case QZSMBErrorItemAlreadyExists:
            return "SMB Item already exists";
        case QZSMBErrorDirNotEmpty:
            return "SMB Directory not empty";
        case QZSMBErrorFileIO:
            return "SMB File I/O failure";
        case QZSMBErrorConnectionRefused:
            return "SMB Connection refused";
        case QZSMBErrorOperationNotPermitted:
            return "SMB Operation not permitted";
        default:
            return "SMB Error";
    }
}

namespace {
fnd::Ref<NSError> errorWithReason(int64_t code, std::string reason) {
    fnd::Dictionary info;
    info[NSLocalizedDescriptionKey] = fnd::Value(NSLocalizedString(errorDescriptionKey(code)));
    if (!reason.empty()) info[NSLocalizedFailureReasonErrorKey] = fnd::Value(std::move(reason));
    return NSError::errorWithDomainCodeUserInfo(QZSMBErrorDomain, code, std::move(info));
}
}  // namespace

fnd::Ref<NSError> makeError(int64_t code, const std::string& reasonFormat, const std::string& url,
                            int err) {
    return errorWithReason(code, fnd::stringWithFormat(NSLocalizedString(reasonFormat), url, err));
}

fnd::Ref<NSError> makeErrnoOnlyError(int err, const std::string& reasonFormat) {
    return errorWithReason(errorCodeFromErrno(err),
                           fnd::stringWithFormat(NSLocalizedString(reasonFormat), err));
}

}  // namespace smb
