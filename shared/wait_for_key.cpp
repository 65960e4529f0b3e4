/*
 * Reads again for as long as the Console returns an empty string.
 */
#include "shared/wait_for_key.h"

namespace talvero {

std::string waitForKey(Console& console) {
  for (;;) {
    std::string key = console.readKey();
    if (!key.empty()) return key;
  }
}

}  // namespace talvero
