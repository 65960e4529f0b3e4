// The shell's own help: one short screen per command (its first line is HELP's summary) and HELP's
// list. Aliases share their command's text.
#include <array>

#include "shell/commands/commands.h"

namespace talvero::shell {

namespace {

// One entry of the help table. The name is in upper case, since helpOf compares it exactly, and
// the text must hold a CR LF after its summary, since runHelp cuts there. Both views point at
// string literals, so a text handed out by helpOf stays valid for the whole run.
struct HelpText {
  std::string_view name;
  std::string_view text;
};

// The count is written by hand and has to follow the entries. One too small does not compile; one
// too large does, and leaves an empty entry that runHelp would list as nine blanks without a line
// end. HELP lists the commands in the order they stand here.
constexpr std::array<HelpText, 31> kHelp{{
    {"BREAK", "Shows or sets BREAK (kept, changes nothing here).\r\n\r\nBREAK [ON | OFF]\r\n"},
    {"CALL", "Runs a batch file and goes on after it.\r\n\r\nCALL [path]name [parameters]\r\n"},
    {"CD", "Shows or changes the current folder.\r\n\r\nCD [path]    CHDIR [path]\r\nCD ..        the folder above\r\n"},
    {"CLS", "Clears the screen.\r\n\r\nCLS\r\n"},
    {"COPY", "Copies files, or joins them into one.\r\n\r\nCOPY [/A | /B] source [destination]\r\n"
             "COPY [/A | /B] a+b[+...] destination\r\n\r\n  /A  as text (up to the end-of-file byte)\r\n"
             "  /B  as bytes\r\n"},
    {"COMMAND", "Starts a second command interpreter.\r\n\r\n"
                "COMMAND [/C line | /K line]\r\n\r\n"
                "  /C line  runs the line, then ends and goes back to the first\r\n"
                "  /K line  runs the line, then reads lines until EXIT\r\n\r\n"
                "Without /C it reads lines until EXIT. Its batch files, ECHO and output are\r\n"
                "its own: the batch file that started it goes on with its next line.\r\n"},
    {"DATE", "Shows or sets the date.\r\n\r\nDATE [mm-dd-yy]\r\n"},
    {"DEL", "Deletes files.\r\n\r\nDEL [path]name    ERASE [path]name\r\n\r\n"
            "Wildcards * and ? allowed; *.* asks first.\r\n"},
    {"DIR", "Lists the files and folders of a folder.\r\n\r\nDIR [path][name] [/W] [/P] [/B]\r\n\r\n"
            "  /W  wide    /P  a screenful at a time    /B  names only\r\n"},
    {"ECHO", "Shows a message, or turns the showing of batch lines on or off.\r\n\r\n"
             "ECHO [ON | OFF]\r\nECHO message\r\nECHO.        an empty line\r\n"},
    {"EXIT", "Ends the shell.\r\n\r\nEXIT\r\n"},
    {"FOR", "Runs a command for each item of a set.\r\n\r\nFOR %V IN (set) DO command\r\n\r\n"
            "In a batch file write %%V. A name with wildcards stands for the files it\r\n"
            "matches, without their path.\r\n"},
    {"GOTO", "Goes on at a label of the batch file.\r\n\r\nGOTO label\r\n"},
    {"HELP", "Lists the shell's commands.\r\n\r\nHELP\r\ncommand /?   one command's help\r\n"},
    {"IF", "Runs a command when a condition holds.\r\n\r\nIF [NOT] EXIST name command\r\n"
           "IF [NOT] text1==text2 command\r\nIF [NOT] ERRORLEVEL number command\r\n"},
    {"LH", "Runs a program (there is no upper memory to load it into).\r\n\r\n"
           "LH program    LOADHIGH program\r\n"},
    {"MD", "Makes a folder.\r\n\r\nMD [path]name    MKDIR [path]name\r\n"},
    {"MORE", "Shows its input a screenful at a time.\r\n\r\ncommand | MORE\r\nMORE < name\r\n"},
    {"PATH", "Shows or sets the folders searched for batch files and programs.\r\n\r\n"
             "PATH [folder[;...]]\r\nPATH ;       no folders\r\n"},
    {"PAUSE", "Waits for a key.\r\n\r\nPAUSE\r\n"},
    {"PROMPT", "Sets the prompt.\r\n\r\nPROMPT [text]\r\n\r\n"
               "  $P folder  $G >  $L <  $B |  $Q =  $$ $\r\n"
               "  $N drive  $D date  $T time  $V version  $E Esc  $H back  $_ a new line\r\n"},
    {"RD", "Removes an empty folder.\r\n\r\nRD [path]name    RMDIR [path]name\r\n"},
    {"REM", "A remark in a batch file.\r\n\r\nREM [text]\r\n"},
    {"REN", "Renames files.\r\n\r\nREN [path]name newname    RENAME [path]name newname\r\n"},
    {"SET", "Shows, sets or removes variables.\r\n\r\nSET [name=[value]]\r\n"},
    {"SHIFT", "Moves the batch file's parameters one place down (%1 becomes %0).\r\n\r\nSHIFT\r\n"},
    {"TIME", "Shows or sets the time.\r\n\r\nTIME [hh:mm[:ss[.hh]]][a | p]\r\n"},
    {"TYPE", "Shows the contents of a file.\r\n\r\nTYPE [path]name\r\n"},
    {"VER", "Shows the shell's version.\r\n\r\nVER\r\n"},
    {"VERIFY", "Shows or sets VERIFY (kept, changes nothing here).\r\n\r\nVERIFY [ON | OFF]\r\n"},
    {"VOL", "Shows the drive's label.\r\n\r\nVOL\r\n"},
}};

// The command whose text an alias shares.
std::string_view helpName(std::string_view name) {
  // Aliases have no entry of their own, so HELP lists each text once, and a new alias needs its
  // line here to get help.
  if (name == "CHDIR") return "CD";
  if (name == "ERASE") return "DEL";
  if (name == "MKDIR") return "MD";
  if (name == "RMDIR") return "RD";
  if (name == "RENAME") return "REN";
  if (name == "LOADHIGH") return "LH";
  // Any other name goes back as it came, known or not; helpOf finds out whether it has a text.
  return name;
}

}  // namespace

// ERASE becomes DEL and then matches the DEL entry; a name in lower case matches nothing, so the
// caller has to pass upper case.
std::string_view helpOf(std::string_view name) {
  const std::string_view key = helpName(name);
  for (const HelpText& help : kHelp) {
    if (help.name == key) return help.text;
  }
  // A name without an entry gives an empty view, not an error.
  return {};
}

Flow runHelp(Interpreter&, const Invocation& call) {
  std::string out;
  for (const HelpText& help : kHelp) {
    std::string line(help.name);
    // The summaries line up in the tenth column: CD gets seven blanks and COMMAND, the longest
    // name, two. A name of nine letters would touch its summary and a longer one would be cut.
    line.resize(9, ' ');
    // The 2 keeps the CR LF, which ends the list line as well. Without a CR LF in the text, npos +
    // 2 would wrap round to 1 and leave one character and no line end.
    out += line + std::string(help.text.substr(0, help.text.find("\r\n") + 2));
  }
  out += "\r\nType a command and /? for its help.\r\n";
  call.io.out.write(out);
  return Flow::next;
}

}  // namespace talvero::shell
