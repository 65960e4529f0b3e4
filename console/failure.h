#pragma once
// Failures of the Console and file services, and the control transfers of failure handling.
#include <string_view>

namespace talvero {

// The failures the programs can meet, by number.
enum FailureNumber : int {
  kIllegalFunctionCall = 5,
  kOverflow = 6,
  kFileNotFound = 53,
  kDiskFull = 61,
  kInputPastEnd = 62,
  kTooManyFiles = 67,
  kDiskWriteProtect = 70,
  kDiskNotReady = 71,
  kDiskMediaError = 72,
};

// The fixed message of a failure number ("Illegal function call" for 5).
std::string_view failureMessage(int number);

// Why a file could not be written, in plain words for its user ("the disk is full" for 61).
std::string_view writeFailureReason(int number);

// A failure of any service: its number, its message and the program line of the failing step.
struct Failure {
  int number = 0;
  int line = 0;
  std::string_view message() const { return failureMessage(number); }
};

// Thrown by endProgram: unwinds the running program to runProgram, which catches it. The program
// end catches it too around its end hooks, so that a hook whose failure was reported does not
// keep the rest of the end from running.
struct ProgramEnd {};

// Thrown by resumeAt: unwinds to the program's code that continues at the named step.
struct ResumeAt {
  int step = 0;
};

}  // namespace talvero
