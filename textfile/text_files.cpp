#include "textfile/text_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <map>

#include "base/atomic_file.h"
#include "base/dos_name.h"
#include "base/unique_fd.h"
#include "textfile/host_errors.h"
#include "base/host_files.h"
#include "textfile/item_reader.h"

namespace talvero {

namespace {

constexpr std::size_t kRecordSize = 128;  // the disk takes a written file record by record
constexpr char kEndOfFile = 26;
constexpr int kLastFileNumber = 15;

struct OpenFile {
  OpenFile(HostFiles& host, Durability durability) : replace(host, durability) {}
  bool writing = false;
  UniqueFd fd;                        // reading
  bool ended = false;                 // writing: replaced or given up
  std::unique_ptr<ByteStream> bytes;  // reading
  AtomicReplace replace;              // writing a file
  std::string target;                 // writing: the file that the written one becomes
  OnWriteFailure onFailure = OnWriteFailure::keepPrevious;
  std::string record;  // bytes not yet handed to the disk

  int writeFd() const { return replace.fd(); }
};

bool holdsOnlyEndByte(HostFiles& host, const std::string& path) {
  const UniqueFd fd(host.open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!fd) return false;
  char bytes[2];
  return host.read(fd.get(), bytes, sizeof bytes) == 1 && bytes[0] == kEndOfFile;
}

// Makes the file hold no line: see TextFiles::emptyQuietly.
bool emptyFileIn(HostFiles& host, const std::filesystem::path& folder, std::string_view name) {
  const std::optional<DosName> dos = parseDosName(name);
  std::vector<std::string> entries;
  if (!dos || !host.listFolder(folder.string(), entries)) return false;
  const std::optional<std::string> entry = matchWithoutCase(entries, dos->asGiven);
  const std::string path = (folder / (entry ? *entry : dos->upper)).string();
  if (!entry) {
    UniqueFd fd(host.open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!fd) return errno != EEXIST;  // no file of that name holds a line
    if (!host.writeAll(fd.get(), &kEndOfFile, 1)) {
      // The new file is empty, which holds no line either, closed well or not.
    }
    return true;
  }
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  // A file that holds only its end byte already is left as it is: emptying it again would only
  // make the disk write the same byte.
  if (info.st_size == 1 && holdsOnlyEndByte(host, path)) return true;
  // The end byte goes first and the rest is cut after it, never to nothing: a file truncated to
  // nothing makes ext4 write it to the disk at its close (its guard for replaces made without a
  // sync). Cut short in between, the file still holds no line: reading stops at the end byte.
  UniqueFd fd(host.open(path, O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!fd) return host.unlink(path) == 0;
  if (host.writeAt(fd.get(), &kEndOfFile, 1, 0) != 1) {
    fd.reset();
    return host.unlink(path) == 0;
  }
  if (::ftruncate(fd.get(), 1) != 0) {
    // The end byte comes first: the file holds no line whatever follows it.
  }
  return true;
}

}  // namespace

struct TextFiles::Impl {
  explicit Impl(Console& c) : console(c) {}

  Console& console;
  HostFiles host;
  std::map<int, std::unique_ptr<OpenFile>> files;
  int failures = 0;
  std::shared_ptr<TextFiles*> self;  // the program-end hook reaches the files through it

  bool raise(int number, Where where) {
    ++failures;
    console.fail(number, where);
    return false;
  }

  // The DOS name of a file to open under a free number from 1 to 15; with a number out of range or
  // in use, or a name DOS cannot hold, the failure is raised and there is none.
  std::optional<DosName> nameToOpen(int fileNumber, std::string_view name, Where where) {
    std::optional<DosName> dos = parseDosName(name);
    if (fileNumber < 1 || fileNumber > kLastFileNumber || files.count(fileNumber) || !dos) {
      raise(kIllegalFunctionCall, where);
      return std::nullopt;
    }
    return dos;
  }

  OpenFile* find(int fileNumber, bool writing) {
    const auto it = files.find(fileNumber);
    if (it == files.end() || it->second->writing != writing) return nullptr;
    return it->second.get();
  }

  // A file of commands that could not be written must hold none: it is emptied to its end byte,
  // or removed when even that fails. Only a plain file is touched (a device or FIFO of its name
  // takes nothing, and a FIFO cannot hold the program).
  void clearTarget(const std::string& path) {
    UniqueFd fd(host.open(path, O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!fd && errno == ENOENT) return;
    struct stat st {};
    if (fd && (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))) return;
    const bool cleared = fd && ::ftruncate(fd.get(), 0) == 0 &&
                         host.writeAll(fd.get(), &kEndOfFile, 1) && host.close(fd) == 0;
    if (!cleared) host.unlink(path);
  }

  // clearTarget for a name found without the folder's entries: only a plain file is touched.
  void clearRegularFile(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) clearTarget(path);
  }

  // Gives up a file being written: the temporary file goes, the previous file stays (or, for a
  // file of commands, is cleared).
  void abandon(OpenFile& file) {
    file.fd.reset();
    if (!file.writing || file.ended) return;
    file.ended = true;
    file.replace.abandon();
    if (file.onFailure == OnWriteFailure::holdNothing) clearTarget(file.target);
  }

  int abandonWith(OpenFile& file, int error, FileStep step = FileStep::other) {
    const int failure = failureForError(error, step);
    abandon(file);
    return failure;
  }

  // Starts the writing of `file.target`; 0 or the failure number.
  int create(OpenFile& file, bool exists) {
    // The programs' files are plain files: a device, FIFO or socket of the name (or a link to
    // one) is never written, and the file cannot be made.
    struct stat old {};
    if (exists && ::stat(file.target.c_str(), &old) == 0 && !S_ISREG(old.st_mode))
      return kDiskMediaError;
    if (const int error = file.replace.begin(file.target)) {
      const int failure = failureForError(error, FileStep::creating);
      if (file.onFailure == OnWriteFailure::holdNothing) clearTarget(file.target);
      return failure;
    }
    file.target = file.replace.target();
    return 0;
  }

  // Ends the writing of a file: its end byte, the last record, then it replaces the old file.
  int finish(OpenFile& file) {
    file.record += kEndOfFile;
    if (!host.writeAll(file.writeFd(), file.record.data(), file.record.size()))
      return abandonWith(file, errno);
    if (const int error = file.replace.commit()) return abandonWith(file, error);
    file.ended = true;
    return 0;
  }

  void closeQuietly(OpenFile& file, bool keepWritten) {
    if (!file.writing)
      file.fd.reset();
    else if (!keepWritten || finish(file) != 0)
      abandon(file);
  }
};

TextFiles::TextFiles(Console& console, std::filesystem::path folder)
    : console_(console),
      folder_(folder.empty() ? std::filesystem::path(".") : std::move(folder)),
      impl_(std::make_unique<Impl>(console)) {
  impl_->self = std::make_shared<TextFiles*>(this);
  console_.addEndHook([alive = std::weak_ptr<TextFiles*>(impl_->self)] {
    if (const std::shared_ptr<TextFiles*> files = alive.lock()) (*files)->closeAllFiles();
  });
}

// Files still open are closed as at the program's end; while an exception unwinds, a file being
// written is given up instead, so a half-written file never replaces a whole one.
TextFiles::~TextFiles() {
  impl_->self.reset();
  const bool keepWritten = std::uncaught_exceptions() == 0;
  for (auto& entry : impl_->files) impl_->closeQuietly(*entry.second, keepWritten);
}

// Each operation that touches the disk first lets the terminal show what has been drawn: the disk
// may take its time, or the operation may not come back.
bool TextFiles::openForReading(int fileNumber, std::string_view name, Where where) {
  Impl& d = *impl_;
  console_.showScreen();
  const std::optional<DosName> dos = d.nameToOpen(fileNumber, name, where);
  if (!dos) return false;
  std::vector<std::string> entries;
  if (!d.host.listFolder(folder_.string(), entries)) return d.raise(failureForError(errno), where);
  const std::optional<std::string> entry = matchWithoutCase(entries, dos->asGiven);
  if (!entry) return d.raise(kFileNotFound, where);
  // Opened without blocking so that a named pipe of that name cannot hang the program.
  UniqueFd opened(
      d.host.open((folder_ / *entry).string(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!opened) return d.raise(failureForError(errno), where);
  const int fd = opened.get();
  // Only a plain file is a file to read: a folder, pipe, socket or device of that name (a link to
  // /dev/zero among them) holds none, so the file is not there.
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return d.raise(kFileNotFound, where);
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  auto file = std::make_unique<OpenFile>(d.host, Durability::kept);
  file->fd = std::move(opened);
  HostFiles* host = &d.host;
  Console* console = &console_;
  // The file ends where it ended when it was opened, so a file that another program keeps
  // growing cannot keep a reader going. A large file still takes its time, so each read of it
  // is a step that shows the screen, and with it heeds a termination signal or a hang-up.
  file->bytes = std::make_unique<ByteStream>(
      [host, console, fd, left = static_cast<std::uint64_t>(info.st_size)](
          unsigned char* buffer, std::size_t size) mutable -> ssize_t {
        if (left == 0) return 0;
        console->showScreen();
        const ssize_t n = host->read(fd, buffer, std::min<std::uint64_t>(size, left));
        if (n > 0) left -= static_cast<std::uint64_t>(n);
        return n;
      });
  d.files[fileNumber] = std::move(file);
  return true;
}

bool TextFiles::openForWriting(int fileNumber, std::string_view name, OnWriteFailure onFailure,
                               Where where) {
  Impl& d = *impl_;
  console_.showScreen();
  const std::optional<DosName> dos = d.nameToOpen(fileNumber, name, where);
  if (!dos) return false;
  std::vector<std::string> entries;
  if (!d.host.listFolder(folder_.string(), entries)) {
    const int failure = failureForError(errno);
    // A file of commands must hold none after a failed write. Without the folder's entries its
    // name is not known in every letter case, so the two it is written under are cleared.
    if (onFailure == OnWriteFailure::holdNothing) {
      d.clearRegularFile((folder_ / dos->asGiven).string());
      if (dos->upper != dos->asGiven) d.clearRegularFile((folder_ / dos->upper).string());
    }
    return d.raise(failure, where);
  }
  // A file replaced keeps the name it has; a new one gets the name in upper case, as DOS stores it.
  const std::optional<std::string> entry = matchWithoutCase(entries, dos->asGiven);
  auto file = std::make_unique<OpenFile>(
      d.host, onFailure == OnWriteFailure::holdNothing ? Durability::thisRun : Durability::kept);
  file->writing = true;
  file->onFailure = onFailure;
  file->target = (folder_ / (entry ? *entry : dos->upper)).string();
  if (const int failure = d.create(*file, entry.has_value())) return d.raise(failure, where);
  d.files[fileNumber] = std::move(file);
  return true;
}

bool TextFiles::writeFileLine(int fileNumber, std::string_view text, Where where) {
  Impl& d = *impl_;
  console_.showScreen();
  OpenFile* file = d.find(fileNumber, true);
  if (!file) return d.raise(kIllegalFunctionCall, where);
  file->record.append(text);
  file->record.append("\r\n");
  std::size_t written = 0;
  while (file->record.size() - written >= kRecordSize) {
    if (!d.host.writeAll(file->writeFd(), file->record.data() + written, kRecordSize)) {
      // The file is closed; the previous one stays.
      const int failure = d.abandonWith(*file, errno);
      d.files.erase(fileNumber);
      return d.raise(failure, where);
    }
    written += kRecordSize;
  }
  file->record.erase(0, written);
  return true;
}

std::optional<std::vector<Item>> TextFiles::readItems(int fileNumber, std::vector<ItemKind> kinds,
                                                      Where where) {
  Impl& d = *impl_;
  OpenFile* file = d.find(fileNumber, false);
  if (!file) {
    d.raise(kIllegalFunctionCall, where);
    return std::nullopt;
  }
  std::vector<Item> values;
  int failure = 0;
  try {
    for (const ItemKind kind : kinds) {
      ItemOutcome item = readItem(*file->bytes, kind);
      if (item.failure != 0) {
        failure = item.failure;
        break;
      }
      values.push_back(std::move(item.value));
    }
  } catch (const ReadFault& fault) {
    failure = failureForError(fault.error);
  }
  if (failure != 0) {
    d.raise(failure, where);
    return std::nullopt;
  }
  return values;
}

std::optional<std::string> TextFiles::readWholeLine(int fileNumber, Where where) {
  Impl& d = *impl_;
  OpenFile* file = d.find(fileNumber, false);
  if (!file) {
    d.raise(kIllegalFunctionCall, where);
    return std::nullopt;
  }
  int failure = 0;
  try {
    return readLine(*file->bytes);
  } catch (const ReadFault& fault) {
    failure = failureForError(fault.error);
  }
  d.raise(failure, where);
  return std::nullopt;
}

bool TextFiles::atEndOfFile(int fileNumber, Where where) {
  Impl& d = *impl_;
  OpenFile* file = d.find(fileNumber, false);
  if (!file) return d.raise(kIllegalFunctionCall, where);
  int failure = 0;
  try {
    return file->bytes->peek() == ByteStream::kEnd;
  } catch (const ReadFault& fault) {
    failure = failureForError(fault.error);
  }
  return d.raise(failure, where);
}

bool TextFiles::closeAllFiles(Where where) {
  Impl& d = *impl_;
  console_.showScreen();
  std::map<int, std::unique_ptr<OpenFile>> files = std::move(d.files);
  d.files.clear();
  int failure = 0;
  for (auto& entry : files) {
    OpenFile& file = *entry.second;
    if (!file.writing) {
      file.fd.reset();
      continue;
    }
    const int result = d.finish(file);
    if (failure == 0) failure = result;
  }
  if (failure != 0) return d.raise(failure, where);
  return true;
}

bool TextFiles::copyFile(std::string_view from, std::string_view to, Where where) {
  Impl& d = *impl_;
  console_.showScreen();
  const std::optional<DosName> source = parseDosName(from);
  const std::optional<DosName> target = parseDosName(to);
  if (!source || !target) return d.raise(kIllegalFunctionCall, where);
  std::vector<std::string> entries;
  if (!d.host.listFolder(folder_.string(), entries)) return d.raise(failureForError(errno), where);
  const std::optional<std::string> sourceEntry = matchWithoutCase(entries, source->asGiven);
  if (!sourceEntry) return d.raise(kFileNotFound, where);
  UniqueFd in(d.host.open((folder_ / *sourceEntry).string(),
                          O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!in) return d.raise(failureForError(errno), where);
  struct stat info {};
  if (::fstat(in.get(), &info) != 0 || !S_ISREG(info.st_mode)) return d.raise(kFileNotFound, where);
  ::fcntl(in.get(), F_SETFL, ::fcntl(in.get(), F_GETFL) & ~O_NONBLOCK);

  const std::optional<std::string> targetEntry = matchWithoutCase(entries, target->asGiven);
  const std::string targetPath = (folder_ / (targetEntry ? *targetEntry : target->upper)).string();
  struct stat old {};
  if (targetEntry && ::stat(targetPath.c_str(), &old) == 0 && !S_ISREG(old.st_mode))
    return d.raise(kIllegalFunctionCall, where);
  AtomicReplace replace(d.host);
  if (const int error = replace.begin(targetPath))
    return d.raise(failureForError(error, FileStep::creating), where);
  // As far as the file reached when it was opened, in bounded pieces.
  std::uint64_t left = static_cast<std::uint64_t>(info.st_size);
  char buffer[16384];
  while (left > 0) {
    console_.showScreen();
    const ssize_t n = d.host.read(in.get(), buffer, std::min<std::uint64_t>(sizeof buffer, left));
    if (n < 0) return d.raise(failureForError(errno), where);
    if (n == 0) break;
    if (!d.host.writeAll(replace.fd(), buffer, static_cast<std::size_t>(n)))
      return d.raise(failureForError(errno), where);
    left -= static_cast<std::uint64_t>(n);
  }
  if (const int error = replace.commit()) return d.raise(failureForError(error), where);
  return true;
}

bool TextFiles::emptyQuietly(std::string_view name) {
  return emptyFileIn(impl_->host, folder_, name);
}

std::optional<std::filesystem::path> resolveDosName(const std::filesystem::path& folder,
                                                    std::string_view name) {
  const std::optional<DosName> dos = parseDosName(name);
  if (!dos) return std::nullopt;
  const std::optional<std::string> found = findWithoutCase(folder, dos->asGiven, EntryKind::any);
  return folder / (found ? *found : dos->upper);
}

bool emptyTextFile(const std::filesystem::path& folder, std::string_view name) {
  HostFiles host;
  return emptyFileIn(host, folder.empty() ? std::filesystem::path(".") : folder, name);
}

void TextFiles::injectFault(int operationIndex, int error) {
  impl_->host.injectFault(operationIndex, error);
}

int TextFiles::hostOperations() const { return impl_->host.operations(); }

int TextFiles::failureCount() const { return impl_->failures; }

}  // namespace talvero
