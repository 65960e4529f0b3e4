/*
 * Translates errno values to failure codes in one stateless switch, where unlisted errors count as
 * media errors.
 */
#include "textfile/host_errors.h"

#include <cerrno>

#include "console/failure.h"

namespace talvero {

int failureForError(int error, FileStep step) {
  switch (error) {
    case ENOENT: return kFileNotFound;
    case ENOSPC:
    // The step matters here alone: ENOSPC is kTooManyFiles while creating, kDiskFull otherwise.
    case EDQUOT: return step == FileStep::creating ? kTooManyFiles : kDiskFull;
    case EFBIG: return kDiskFull;  // past the file-size limit
    case EMFILE:
    case ENFILE: return kTooManyFiles;
    case EROFS:
    case EACCES:
    case EPERM: return kDiskWriteProtect;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM: return kDiskNotReady;
    default: return kDiskMediaError;
  }
}

}  // namespace talvero
