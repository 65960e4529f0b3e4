#pragma once
// Which of the three files hold changes not yet saved.

namespace talvero {

struct ChangeFlags {
  bool dataChanged = false;     // the menu data file "talvero.dat"
  bool controlChanged = false;  // the control batch file MENU.BAT
  bool startupChanged = false;  // the start-up batch file AUTOEXEC.BAT
  bool any() const { return dataChanged || controlChanged || startupChanged; }
};

}  // namespace talvero
