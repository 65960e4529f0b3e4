#pragma once
// Every wait of the programs for a key.
#include <string>

#include "console/console.h"

namespace talvero {

// The Console's key reading, again and again until a key comes; the key.
std::string waitForKey(Console& console);

}  // namespace talvero
