/*
 * Removes only spaces, so a trailing tab or line end stays; all-space input becomes empty.
 */
#include <string>
#include <string_view>

#include "shared/field_editor.h"

namespace talvero {

std::string trimTrailingBlanks(std::string_view text) {
  const std::size_t last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string() : std::string(text.substr(0, last + 1));
}

}  // namespace talvero
