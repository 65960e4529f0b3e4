// SORT [/R] [/+n] [name]: the lines of the file (or of its input) in order, upper and lower case
// alike; /R from the last, /+n by the text from column n on. Lines that compare alike keep their
// order. A file is read up to its byte 26. What it sorts is held in memory, up to a limit.
#include <algorithm>

#include "shell/commands/command_registry.h"
#include "shell/commands/file_io.h"

namespace talvero::shell {

namespace {

// DOS's SORT takes 64 KB; this one more, but never all the memory there is.
constexpr std::size_t kMostBytes = std::size_t{16} << 20;

Flow run(CommandContext& call) {
  const Arguments& arguments = call.arguments;
  std::size_t column = 0;  // from 0
  if (const Switch* from = arguments.last('+')) {
    const std::string& value = from->value;
    if (value.empty() || value.size() > 5 || value.find_first_not_of("0123456789") != std::string::npos) {
      call.refuse(dos_message::kInvalidParameter);
      return Flow::next;
    }
    const std::size_t n = std::stoul(value);
    column = n > 0 ? n - 1 : 0;
  }
  std::unique_ptr<Input> file;
  if (!arguments.words.empty()) {
    auto source = call.drive.openForReading(arguments.words[0]);
    if (source.kind == DosDrive::ReadSource::nul) {
      file = std::make_unique<StringInput>("");
    } else if (source.kind != DosDrive::ReadSource::file) {
      call.refuse(dos_message::withName(dos_message::kFileNotFoundNamed, upperAscii(arguments.words[0])));
      return Flow::next;
    } else {
      file = std::make_unique<FileInput>(std::move(source.fd));
    }
  }
  Input& in = file ? *file : call.io.in;
  std::vector<std::string> lines;
  std::size_t bytes = 0;
  while (auto line = in.readLine()) {
    if (call.host.takeInterrupt()) return Flow::interrupted;
    const auto mark = line->find('\x1a');
    if (mark != std::string::npos) line->erase(mark);
    if (mark != std::string::npos && line->empty()) break;
    bytes += line->size() + 2;
    if (bytes > kMostBytes) {
      call.refuse(dos_message::kSortTooBig);
      return Flow::next;
    }
    lines.push_back(std::move(*line));
    if (mark != std::string::npos) break;
  }
  if (in.interrupted()) return Flow::interrupted;  // Ctrl+C while it read: nothing is written
  std::vector<std::string> keys;
  keys.reserve(lines.size());
  for (const std::string& line : lines) keys.push_back(upperAscii(line.size() > column ? line.substr(column) : ""));
  std::vector<std::size_t> order(lines.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  const bool reverse = arguments.has('R');
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const int compared = keys[a].compare(keys[b]);
    return reverse ? compared > 0 : compared < 0;
  });
  for (const std::size_t i : order) call.io.out.write(lines[i] + "\r\n");
  return Flow::next;
}

}  // namespace

constinit const CommandEntry sortCommand{
    .name = "SORT",
    .help = "Shows the lines of a file, or of its input, in order.\r\n\r\n"
            "SORT [/R] [/+n] [[path]name]\r\n"
            "command | SORT\r\n\r\n"
            "  /R   from the last to the first\r\n"
            "  /+n  by the text from column n on (1 is the first)\r\n\r\n"
            "Upper and lower case sort alike.\r\n",
    .run = run,
    .reading = Reading::words,
    .switches = "R+:",
    .most = 1,
};

}  // namespace talvero::shell
