/*
 * Turns failure numbers into fixed texts for reports; the returned views refer to string literals,
 * so they stay valid throughout the run, and a number without a case still gets a text.
 */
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

}  // namespace talvero
