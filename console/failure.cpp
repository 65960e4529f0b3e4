#include "console/failure.h"

namespace talvero {

std::string_view failureMessage(int number) {
  switch (number) {
    case kIllegalFunctionCall: return "Illegal function call";
    case kOverflow: return "Overflow";
    case kFileNotFound: return "File not found";
    case kDiskFull: return "Disk full";
    case kInputPastEnd: return "Input past end";
    case kTooManyFiles: return "Too many files";
    case kDiskWriteProtect: return "Disk Write Protect";
    case kDiskNotReady: return "Disk not Ready";
    case kDiskMediaError: return "Disk Media Error";
    default: return "Unprintable error";
  }
}

std::string_view writeFailureReason(int number) {
  switch (number) {
    // No room for a new file is on this system a full disk (or quota), not a full directory.
    case kDiskFull:
    case kTooManyFiles: return "the disk is full";
    case kDiskWriteProtect: return "the folder is read-only";
    case kDiskNotReady: return "the disk is not ready";
    case kFileNotFound: return "the folder is gone";
    default: return "the disk reports an error";
  }
}

}  // namespace talvero
