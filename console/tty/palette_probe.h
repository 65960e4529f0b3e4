#pragma once
// The terminal's own 16 colours made the PC's while a program runs, where the terminal lets a
// program set them: the questions go out after the first frame and nothing waits for them. A
// terminal that tells its 16 colours (OSC 4) before its device attributes, which every terminal
// answers, may have them set; its colours as found are put back at the end. The set is trusted
// only when the same questions then tell the PC's colours (some terminals answer but ignore a
// set). One that tells nothing keeps its palette and the colours of before.
#include <array>
#include <string>
#include <string_view>

#include "console/tty/key_decoder.h"

namespace talvero::tty {

class PaletteProbe {
 public:
  // waiting, then settable or unanswered; after check(), checking, then taken or refused.
  enum class Outcome { waiting, settable, unanswered, checking, taken, refused };

  // The questions: each of the 16 colours, then the device attributes.
  static std::string questions();
  // The 16 colours set so that each of the terminal's colours shows the PC colour the renderer
  // asks for by it.
  static std::string pcPaletteBytes();
  // The Linux console's own sequences for the same.
  static std::string linuxConsolePaletteBytes();

  // Takes one report; the outcome once the device attributes have come.
  Outcome take(const TerminalReport& report);
  // The PC's colours have been set and the questions sent again: their answers are compared.
  void check();
  Outcome outcome() const { return outcome_; }
  // The colours as the terminal told them.
  std::string restoreBytes() const;

  // Sequences (OSC strings and CSI sequences) passed through GNU screen to the terminal it runs
  // in: each in a DCS string of its own, an OSC string ended by BEL (ST would end the DCS).
  static std::string throughScreen(std::string_view sequences);

 private:
  std::array<std::string, 16> found_{};
  std::array<bool, 16> told_{};  // while checking: each colour told as the PC's
  Outcome outcome_ = Outcome::waiting;
};

}  // namespace talvero::tty
