#include "console/tty/locale_probe.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string_view>

#include "base/cp437.h"

namespace talvero::tty {
namespace {

// The locale name in force for character types: the first of LC_ALL, LC_CTYPE, LANG that is set.
std::string_view ctypeName() {
  for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* v = std::getenv(var);
    if (v && *v) return v;
  }
  return "";
}

bool namesUtf8(std::string_view name) {
  for (std::size_t i = 0; i + 3 < name.size() + 1; ++i) {
    auto lower = [&](std::size_t k) {
      const char c = k < name.size() ? name[k] : '\0';
      return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    };
    if (lower(i) == 'u' && lower(i + 1) == 't' && lower(i + 2) == 'f') {
      std::size_t k = i + 3;
      if (lower(k) == '-' || lower(k) == '_') ++k;
      if (lower(k) == '8') return true;
    }
  }
  return false;
}

}  // namespace

LocaleFacts probeLocale() {
  LocaleFacts facts;
  const std::string_view name = ctypeName();
  // The name tells the character set in nearly every case, and loading a locale costs more than
  // the rest of the start-up; the C library's width tables are the same in every UTF-8 locale.
  if (namesUtf8(name)) {
    facts.utf8 = true;
    return facts;
  }
  if (name.empty() || name == "C" || name == "POSIX") return facts;
  locale_t loc = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (loc == static_cast<locale_t>(0)) return facts;
  facts.utf8 = std::strcmp(nl_langinfo_l(CODESET, loc), "UTF-8") == 0;
  if (facts.utf8) {
    const locale_t previous = uselocale(loc);
    for (int code = 0; code < 256; ++code) {
      const char32_t u = cp437ToUnicode(static_cast<std::uint8_t>(code));
      facts.unsureWidth[code] = wcwidth(static_cast<wchar_t>(u)) != 1;
    }
    uselocale(previous);
  }
  freelocale(loc);
  return facts;
}

}  // namespace talvero::tty
