// Failure handling, the unhandled-failure report and the program end.
#include <string>

#include "console/console.h"

namespace talvero {

void Console::setFailureHandler(Action handler) { handler_ = std::move(handler); }

// Inside a running handler this makes the failure being handled unhandled at once.
void Console::clearFailureHandler() {
  handler_ = nullptr;
  if (handlerRunning_) unhandled(current_);
}

void Console::resumeAt(int step) {
  handlerRunning_ = false;
  throw ResumeAt{step};
}

void Console::resumeNext() { handlerRunning_ = false; }

void Console::fail(int number, Where where) {
  const Failure failure{number, static_cast<int>(where.line())};
  if (!handler_ || handlerRunning_) unhandled(failure);
  current_ = failure;
  handlerRunning_ = true;
  const Action handler = handler_;
  handler();
  // A handler that returns without resuming elsewhere goes on with the next step.
  handlerRunning_ = false;
}

void Console::unhandled(const Failure& failure) {
  handlerRunning_ = false;
  endedByFailure_ = true;
  lineBreak();
  writeRaw(failure.message());
  writeRaw(" in line ");
  writeRaw(std::to_string(failure.line));
  lineBreak();
  endProgram();
}

void Console::endProgram() {
  finishProgram();
  throw ProgramEnd{};
}

void Console::endProgramAfterFailure() {
  handlerRunning_ = false;
  endedByFailure_ = true;
  endProgram();
}

void Console::finishProgram() {
  if (ended_) return;
  ended_ = true;
  lineBreak();
  try {
    for (const Action& hook : endHooks_) hook();
  } catch (const ProgramEnd&) {
    // A hook's failure was reported as unhandled; the remaining steps of the end still run.
  }
  if (beepEndsAt_ > terminal_.monotonicMs()) terminal_.stopTone();
  beepEndsAt_ = 0;
  image_.cursorVisible = true;
  terminal_.programEnded(image_);
}

int runProgram(Console& console, const std::function<void()>& program) {
  try {
    program();
    console.finishProgram();
  } catch (const ProgramEnd&) {
  }
  return console.endedByFailure() ? 1 : 0;
}

}  // namespace talvero
