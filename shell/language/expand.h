#pragma once
// The expansion of a batch line before it is parsed: %0 to %9 are the batch file's name as it was
// called and its parameters (after SHIFT), %% is one percent sign, %NAME% is the variable's value
// (nothing when it is not set). A percent sign that starts none of these goes, as DOS drops it.
// Lines typed at the prompt are not expanded.
#include <string>
#include <string_view>
#include <vector>

#include "shell/language/environment.h"

namespace talvero::shell {

// `parameters` are %0, %1 and so on: the name first; missing ones are empty.
std::string expandBatchLine(std::string_view line, const std::vector<std::string>& parameters,
                            const Environment& environment);

}  // namespace talvero::shell
