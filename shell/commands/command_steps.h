#pragma once
// Steps more than one command takes: an ON/OFF setting (BREAK, VERIFY), setting the clock (DATE,
// TIME), a file read to its end-of-file byte (TYPE, COPY).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "shell/commands/command.h"

namespace talvero::shell {

// NAME alone shows "NAME is on" or "NAME is off"; ON or OFF sets it; else "Must specify ON or OFF".
Flow onOffSetting(CommandContext& call, std::string_view name, bool& setting);

// Shows `current`, asks `question` until an answer `apply` takes (an empty answer keeps the
// clock); `invalid` answers the others. A text after the command is the first answer.
using ApplyToClock = std::optional<std::int64_t> (*)(std::string_view, std::int64_t);
Flow setClock(CommandContext& call, const std::string& current, std::string_view question,
              std::string_view invalid, ApplyToClock apply);

}  // namespace talvero::shell
