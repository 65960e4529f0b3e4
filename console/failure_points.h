#pragma once
// The failure points: the steps of the programs where what a user's files hold can make a service
// fail with no handler set, each with the number that the unhandled-failure report shows as its
// "in line N". The numbers are the system's own and never change or come back for another step
// (the menu program's manual page lists them, as kFailurePoints says); a new point takes a free
// number. A failure anywhere else is a fault of the program, reported with the line of its call in
// its source file (source files stay far below 1000 lines, so the two never meet).
#include <string_view>

namespace talvero {

enum class FailurePoint : unsigned {
  menuDataOpen = 1000,
  menuDataTitle = 1010,
  menuDataRecord = 1020,
  menuScreenColors = 1030,
  menuTitleColor = 1040,
  menuLineRow = 1050,
  menuPromptColor = 1060,
  menuHelpColor = 1070,
  notFoundBatchOpen = 1100,
  notFoundBatchClose = 1110,
};

struct FailurePointText {
  FailurePoint point;
  std::string_view step;
};

inline constexpr FailurePointText kFailurePoints[] = {
    {FailurePoint::menuDataOpen, "opening TALVERO.DAT"},
    {FailurePoint::menuDataTitle, "reading its first record, the colours and the title"},
    {FailurePoint::menuDataRecord,
     "reading a record after it: a menu line, a command, a password or the end record"},
    {FailurePoint::menuScreenColors, "setting the foreground, background and border colours"},
    {FailurePoint::menuTitleColor, "setting the title colour"},
    {FailurePoint::menuLineRow, "putting a menu line on its row"},
    {FailurePoint::menuPromptColor, "setting the prompt colour"},
    {FailurePoint::menuHelpColor, "setting the help colour of the help or notice box"},
    {FailurePoint::notFoundBatchOpen, "without TALVERO.DAT, making PROCESSI.BAT empty"},
    {FailurePoint::notFoundBatchClose, "without TALVERO.DAT, closing PROCESSI.BAT"},
};

}  // namespace talvero
