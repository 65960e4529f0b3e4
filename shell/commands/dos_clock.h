#pragma once
// The date and time as DOS's DATE, TIME and PROMPT show and take them. The clock is local civil
// time in milliseconds since 1970-01-01 (the host's clock plus the system's offset).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace talvero::shell {

// "Sun 12-20-2026".
std::string dosDateText(std::int64_t ms);
// " 8:05:09.27", the hour padded to two places.
std::string dosTimeText(std::int64_t ms);
// TIME's form of the clock: 12 hours and "a" or "p" (" 5:06:54.69p").
std::string dosTimeText12(std::int64_t ms);

// A new date typed as mm-dd-yy or mm-dd-yyyy (separators - / or .) applied to the clock `ms`:
// the clock reading that date at the same time of day (two-digit years as yearOfTwoDigits reads
// them, the dates isSettableDate allows).
// nullopt when invalid.
std::optional<std::int64_t> applyDosDate(std::string_view text, std::int64_t ms);
// A new time typed as hh[:mm[:ss[.cc]]] with an optional a or p (12-hour), separators : or .
std::optional<std::int64_t> applyDosTime(std::string_view text, std::int64_t ms);

}  // namespace talvero::shell
