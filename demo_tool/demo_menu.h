#pragma once
// The demo menu: selections that show something real on this host (a calendar, the folder's
// files, a guide to the demo, the setup program, a selection behind a password), each holding its
// output with PAUSE before MENU brings the menu back, and a line back to the C> prompt. It uses
// only commands that Debian's base system has or that the host is found to have, and never a
// lower-case word that the command shell would take as one of DOS's own.
#include <functional>
#include <string>
#include <string_view>

#include "shared/menu_config.h"

namespace talvero::demo {

inline constexpr std::string_view kDemoPassword = "DEMO";
inline constexpr std::string_view kGuideName = "GUIDE.TXT";

// Whether the host can run a command of this name.
using HasCommand = std::function<bool(std::string_view name)>;

// Which demo: the one for a user's own folder, or the first menu of a login session, where no
// selection may open a way to a host shell: its guide is shown by the shell's own TYPE (a pager
// has shell escapes), and a locked one has no selection that changes the menu.
enum class DemoForm { own, login, locked };

// Whether the demo has a DOS program (HELLO.COM) and its selection: in a user's own folder, where
// DOSBox is installed.
bool hasDosPrograms(const HasCommand& has, DemoForm form);

// The demo menu in the sample's colours, with the sample's prompt and batch files.
MenuConfig demoMenu(const HasCommand& has, DemoForm form = DemoForm::own);

// The guide that selection 3 shows: host text, each line ending in a line feed, one screen long.
std::string demoGuide(const HasCommand& has, DemoForm form = DemoForm::own);

// True when an executable file of this name lies in one of the absolute folders of $PATH.
bool hostHasCommand(std::string_view name);

}  // namespace talvero::demo
