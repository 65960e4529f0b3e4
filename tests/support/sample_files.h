#pragma once
// The sample menu's three files as the setup program saves them, and the data file's framing.
#include <initializer_list>
#include <string>
#include <string_view>

namespace talvero::testing {

// TALVERO.DAT of the sample menu: 16 records, 347 bytes up to the end-of-file mark.
inline const std::string kSampleDataFile =
    " 11 0 0 10 \"                      MAIN MENU\"\r\n"
    " 5 \"1 - Telecommunications\"\r\n"
    " 0 \"basica PC-TALK\"\r\n"
    " 0 \"MENU\"\r\n"
    " 7 \"2 - Spreadsheet\"\r\n"
    " 0 \"CD \\LOTUS\"\r\n"
    " 0 \"123\"\r\n"
    " 0 \"CD \\\"\r\n"
    " 0 \"MENU\"\r\n"
    " 10 \"B - Basic\"\r\n"
    " 0 \"basica\"\r\n"
    " 0 \"MENU\"\r\n"
    " 1 \"KELP\"\r\n"
    " 12 \"R - Return to DOS\"\r\n"
    " 0 \".   (Enter MENU to return to Main Menu)\"\r\n"
    " 99  10 2 14 \"Please enter your selection: \"\r\n"
    "\x1a";
// MENU.BAT and AUTOEXEC.BAT of the sample menu.
inline const std::string kSampleMenuBat = "TALVERO\r\nProcessing your selection . . .\r\n\x1a";
inline const std::string kSampleAutoexecBat = "MENU\r\n\x1a";

// Records joined with CR LF, then the end-of-file byte.
inline std::string dataFile(std::initializer_list<std::string_view> records) {
  std::string bytes;
  for (std::string_view record : records) {
    bytes += record;
    bytes += "\r\n";
  }
  bytes += '\x1a';
  return bytes;
}

}  // namespace talvero::testing
