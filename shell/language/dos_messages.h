#pragma once
// The shell's DOS messages, each written once with its line end: every layer of the shell says
// them from here. A text with "%1" takes a name there (`withName`). Where DOS has two wordings
// for one kind of fault, both are here, each beside the case DOS uses it for.
#include <string>
#include <string_view>

#include "base/setup_refusal.h"
#include "base/terminal_modes.h"

namespace talvero::shell::dos_message {

// A line that names nothing the shell can run (also a host command that cannot be started).
inline constexpr std::string_view kBadCommand = "Bad command or file name\r\n";

// The arguments of a command.
inline constexpr std::string_view kInvalidSwitch = "Invalid switch - %1\r\n";
inline constexpr std::string_view kRequiredParameter = "Required parameter missing\r\n";
inline constexpr std::string_view kTooManyParameters = "Too many parameters\r\n";
inline constexpr std::string_view kTooManyParametersNamed = "Too many parameters - %1\r\n";
inline constexpr std::string_view kInvalidParameter = "Invalid parameter\r\n";
inline constexpr std::string_view kSyntaxError = "Syntax error\r\n";
inline constexpr std::string_view kOnOrOff = "Must specify ON or OFF\r\n";

// Files and folders.
inline constexpr std::string_view kFileNotFound = "File not found\r\n";
inline constexpr std::string_view kFileNotFoundNamed = "File not found - %1\r\n";
inline constexpr std::string_view kAccessDenied = "Access denied\r\n";
inline constexpr std::string_view kFileCreationError = "File creation error\r\n";
inline constexpr std::string_view kDiskFull = "Insufficient disk space\r\n";
inline constexpr std::string_view kWriteFault = "Write fault error writing drive C\r\n";
inline constexpr std::string_view kReadFault = "Read fault error reading drive C\r\n";
inline constexpr std::string_view kGeneralFailure = "General failure error reading drive C\r\n";
inline constexpr std::string_view kDeviceWriteFault = "Write fault error writing device %1\r\n";
inline constexpr std::string_view kDeviceReadFault = "Read fault error reading device %1\r\n";
inline constexpr std::string_view kCopiedOntoItself = "File cannot be copied onto itself\r\n";
inline constexpr std::string_view kFilesCopied = "%1 file(s) copied\r\n";
inline constexpr std::string_view kDuplicateOrNotFound = "Duplicate file name or file not found\r\n";
inline constexpr std::string_view kInvalidDirectory = "Invalid directory\r\n";
inline constexpr std::string_view kInvalidDrive = "Invalid drive specification\r\n";
inline constexpr std::string_view kCannotMakeFolder = "Unable to create directory\r\n";
inline constexpr std::string_view kCannotRemoveFolder =
    "Invalid path, not directory,\r\nor directory not empty\r\n";
inline constexpr std::string_view kDeleteAll =
    "All files in directory will be deleted!\r\nAre you sure (Y/N)?";
inline constexpr std::string_view kOverwrite = "Overwrite %1 (Yes/No/All)?";
inline constexpr std::string_view kChoiceTimeoutKey = "CHOICE: Timeout default not in choice keys\r\n";
inline constexpr std::string_view kFindFormat = "FIND: Parameter format not correct\r\n";
inline constexpr std::string_view kFindRequired = "FIND: Required parameter missing\r\n";
inline constexpr std::string_view kSortTooBig = "SORT: Insufficient memory\r\n";
inline constexpr std::string_view kMoveManyToOne = "Cannot move multiple files to a single file\r\n";
inline constexpr std::string_view kInvalidPath = "Invalid path\r\n";
inline constexpr std::string_view kNoSubfolders = "No subdirectories exist\r\n";
inline constexpr std::string_view kCyclicCopy = "Cannot perform a cyclic copy\r\n";
// DELTREE, MOVE, XCOPY, TREE and FIND.
inline constexpr std::string_view kDeleteTree = "Delete directory \"%1\" and all its subdirectories? [yn] ";
inline constexpr std::string_view kDeleteTreeFile = "Delete file \"%1\"? [yn] ";
inline constexpr std::string_view kDeleting = "Deleting %1...\r\n";
inline constexpr std::string_view kMoved = "%1 [ok]\r\n";
inline constexpr std::string_view kMoveFolderRefused = "%1 [Unable to move directory]\r\n";
inline constexpr std::string_view kMoveNoDestination = "%1 [Unable to create destination]\r\n";
inline constexpr std::string_view kMoveDenied = "%1 [Permission denied]\r\n";
inline constexpr std::string_view kFileOrFolder =
    "Does %1 specify a file name\r\nor directory name on the target\r\n(F = file, D = directory)?";
inline constexpr std::string_view kXcopyCopied = "%1 File(s) copied\r\n";
inline constexpr std::string_view kTreeHeading = "Directory PATH listing\r\n";
inline constexpr std::string_view kFindHeading = "\r\n---------- %1\r\n";
inline constexpr std::string_view kPipeError = "Intermediate file error during pipe\r\n";

// Batch files and the interpreter.
inline constexpr std::string_view kBatchMissing = "Batch file missing\r\n";
inline constexpr std::string_view kTerminateBatch = "Terminate batch job (Y/N)? ";
// PAUSE, and DIR /P after each screenful.
inline constexpr std::string_view kPressAnyKey = "Press any key to continue . . .";
inline constexpr std::string_view kLabelNotFound = "Label not found\r\n";
inline constexpr std::string_view kForNested = "FOR cannot be nested\r\n";
inline constexpr std::string_view kEnvironmentFull = "Out of environment space\r\n";
// The interpreter's own memory: CALL too deep, an allocation refused.
inline constexpr std::string_view kInsufficientMemory = "Insufficient memory\r\n";
// A program that cannot be loaded (the host cannot start its process).
inline constexpr std::string_view kNotEnoughMemory = "Not enough memory\r\n";
inline constexpr std::string_view kInvalidDate = "Invalid date\r\n";
inline constexpr std::string_view kInvalidTime = "Invalid time\r\n";
inline constexpr std::string_view kDosLineEnd = "\r\n";
// The setup program says the same where it refuses itself.
inline constexpr std::string_view kSetupNotAvailable =
    JoinedSequence<kSetupRefusedText, kDosLineEnd>::value;
// A login session without the C> prompt, where the prompt would come.
inline constexpr std::string_view kSessionWithoutPrompt =
    "This session has no C> prompt: it ends here\r\n";
// EDIT: no editor on this host, or none allowed in this session.
inline constexpr std::string_view kNoEditor =
    "No editor found: install nano or vi, or set EDITOR to the one you use\r\n";
inline constexpr std::string_view kEditNotAvailable =
    "EDIT is not available in this session\r\n";

// A DOS program of the drive, which runs in DOSBox.
inline constexpr std::string_view kDosProgramsNotAvailable =
    "DOS programs are not available in this session\r\n";
inline constexpr std::string_view kNoDosbox =
    "DOS programs run in DOSBox, which is not installed: install the package dosbox\r\n";
inline constexpr std::string_view kNoDisplay =
    "DOS programs need a display: DOSBox shows them in a window under X or Wayland\r\n";
inline constexpr std::string_view kNoRoomForDosbox =
    "DOS programs cannot run: no room for DOSBox's files\r\n";
inline constexpr std::string_view kDosboxFailed = "DOSBox could not run the DOS program\r\n";

// The text with its "%1" replaced by `name`.
std::string withName(std::string_view text, std::string_view name);
// The text as the terminal's line mode takes it, written past the interpreter: each CR LF as LF.
std::string forLineMode(std::string_view text);

}  // namespace talvero::shell::dos_message
