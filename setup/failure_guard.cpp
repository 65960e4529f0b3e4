#include "setup/setup_program.h"

namespace talvero {

// The handler notes the first failure and resumes with the step after it: the failed service
// returns without effect and reports false, so the reader or writer gives up at once.
bool SetupProgram::catchFailures(const std::function<bool()>& step,
                                 std::optional<Failure>* failure) {
  std::optional<Failure> first;
  console_.setFailureHandler([this, &first] {
    if (!first) first = console_.currentFailure();
    console_.resumeNext();
  });
  const bool ok = step();
  console_.clearFailureHandler();
  if (failure) *failure = first;
  return ok && !first;
}

}  // namespace talvero
