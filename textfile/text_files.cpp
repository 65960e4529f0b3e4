#include "textfile/text_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <exception>
#include <map>

#include "textfile/dos_name.h"
#include "textfile/host_errors.h"
#include "textfile/host_files.h"
#include "textfile/item_reader.h"

namespace talvero {

namespace {

constexpr std::size_t kRecordSize = 128;  // the disk takes a written file record by record
constexpr char kEndOfFile = 26;
constexpr int kLastFileNumber = 15;

struct OpenFile {
  bool writing = false;
  int fd = -1;
  std::unique_ptr<ByteStream> bytes;  // reading
  std::string target;                 // writing: the file that the written one becomes
  std::string temporary;              // writing: empty when a device is written in place
  OnWriteFailure onFailure = OnWriteFailure::keepPrevious;
  std::string record;  // bytes not yet handed to the disk
};

void syncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  if (::fsync(fd) != 0) {
    // The file is in place already; a folder that cannot be flushed changes nothing about that.
  }
  ::close(fd);
}

std::string parentFolder(const std::string& path) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  return parent.empty() ? std::string(".") : parent.string();
}

// The temporary file that a save writes before it replaces the file saved: named after the
// writing process, so that one left behind by a writer that is gone can be told from any other.
constexpr std::string_view kTemporaryPrefix = ".talvero-";
constexpr std::string_view kTemporarySuffix = ".tmp";

std::string temporaryName(const std::string& folder, pid_t writer, unsigned count) {
  return folder + "/" + std::string(kTemporaryPrefix) + std::to_string(writer) + "-" +
         std::to_string(count) + std::string(kTemporarySuffix);
}

// The writer's process id of a temporary file's name (.talvero-<pid>-<count>.tmp), else 0.
pid_t temporaryWriter(std::string_view name) {
  if (!name.starts_with(kTemporaryPrefix) || !name.ends_with(kTemporarySuffix)) return 0;
  name.remove_prefix(kTemporaryPrefix.size());
  name.remove_suffix(kTemporarySuffix.size());
  const std::size_t dash = name.find('-');
  if (dash == 0 || dash > 9 || dash + 1 >= name.size()) return 0;
  const auto digits = [](std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (!digits(name.substr(0, dash)) || !digits(name.substr(dash + 1))) return 0;
  return static_cast<pid_t>(std::stol(std::string(name.substr(0, dash))));
}

// Removes the temporary files of saves that never finished, in the folder of a new save: only
// plain files of ours by name and owner whose writer is gone. Best effort, without failures.
void removeAbandonedTemporaries(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  std::vector<std::string> abandoned;
  while (const dirent* entry = ::readdir(dir)) {
    const pid_t writer = temporaryWriter(entry->d_name);
    // A writer that still runs (or that we may not signal) may still finish its save.
    if (writer <= 0 || writer == ::getpid() || ::kill(writer, 0) == 0 || errno != ESRCH) continue;
    abandoned.emplace_back(folder + "/" + entry->d_name);
  }
  ::closedir(dir);
  for (const std::string& path : abandoned) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid())
      ::unlink(path.c_str());
  }
}

bool holdsOnlyEndByte(HostFiles& host, const std::string& path) {
  const int fd = host.open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return false;
  char bytes[2];
  const bool only = host.read(fd, bytes, sizeof bytes) == 1 && bytes[0] == kEndOfFile;
  ::close(fd);
  return only;
}

// Makes the file hold no line: see TextFiles::emptyQuietly.
bool emptyFileIn(HostFiles& host, const std::filesystem::path& folder, std::string_view name) {
  const std::optional<DosName> dos = parseDosName(name);
  std::vector<std::string> entries;
  if (!dos || !host.listFolder(folder.string(), entries)) return false;
  const std::optional<std::string> entry = matchDosName(entries, *dos);
  const std::string path = (folder / (entry ? *entry : dos->upper)).string();
  if (!entry) {
    const int fd = host.open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return errno != EEXIST;  // no file of that name holds a line
    if (!host.writeAll(fd, &kEndOfFile, 1)) {
      // The new file is empty, which holds no line either.
    }
    ::close(fd);
    return true;
  }
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  // A file that holds only its end byte already is left as it is: emptying it again would only
  // make the disk write the same byte.
  if (info.st_size == 1 && holdsOnlyEndByte(host, path)) return true;
  const int fd = host.open(path, O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return host.unlink(path) == 0;
  if (!host.writeAll(fd, &kEndOfFile, 1)) {
    // Once truncated the file holds no line, with its end byte or without.
  }
  ::close(fd);
  return true;
}

}  // namespace

struct TextFiles::Impl {
  explicit Impl(Console& c) : console(c) {}

  Console& console;
  HostFiles host;
  std::map<int, std::unique_ptr<OpenFile>> files;
  int failures = 0;
  unsigned temporaries = 0;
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
  // or removed when even that fails.
  void clearTarget(const std::string& path) {
    const int fd = host.open(path, O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY);
    if (fd < 0 && errno == ENOENT) return;
    const bool cleared = fd >= 0 && host.writeAll(fd, &kEndOfFile, 1);
    if (fd >= 0) ::close(fd);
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
    if (file.fd >= 0) ::close(file.fd);
    file.fd = -1;
    if (file.temporary.empty()) return;
    host.unlink(file.temporary);
    file.temporary.clear();
    if (file.onFailure == OnWriteFailure::holdNothing) clearTarget(file.target);
  }

  int abandonWith(OpenFile& file, int error, FileStep step = FileStep::other) {
    const int failure = failureForError(error, step);
    abandon(file);
    return failure;
  }

  // Starts the writing of `file.target`; 0 or the failure number.
  int create(OpenFile& file, bool exists) {
    struct stat old {};
    const bool replacing = exists && ::stat(file.target.c_str(), &old) == 0;
    if (replacing && !S_ISREG(old.st_mode)) {
      // A device or another special file is written in place; it holds no file to keep.
      const int fd = host.open(file.target, O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
      if (fd < 0) return failureForError(errno);
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
      file.fd = fd;
      return 0;
    }
    if (replacing) {
      // Through a link to a file, the file linked to is replaced and the link stays.
      if (char* real = ::realpath(file.target.c_str(), nullptr)) {
        file.target = real;
        std::free(real);
      }
    }
    const std::string folder = parentFolder(file.target);
    removeAbandonedTemporaries(folder);
    for (int attempt = 0;; ++attempt) {
      const std::string temporary = temporaryName(folder, ::getpid(), ++temporaries);
      const int fd = host.open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd >= 0) {
        file.fd = fd;
        file.temporary = temporary;
        break;
      }
      if (errno != EEXIST || attempt == 100) {
        const int failure = failureForError(errno, FileStep::creating);
        if (file.onFailure == OnWriteFailure::holdNothing) clearTarget(file.target);
        return failure;
      }
    }
    if (replacing) {
      // The new file takes the place of the old one with its permissions and owner.
      if (::fchmod(file.fd, old.st_mode & 07777) != 0 ||
          ::fchown(file.fd, old.st_uid, old.st_gid) != 0) {
        // As far as the host allows; the content is what matters.
      }
    }
    return 0;
  }

  // Ends the writing of a file: its end byte, the last record, then it replaces the old file.
  int finish(OpenFile& file) {
    file.record += kEndOfFile;
    if (!host.writeAll(file.fd, file.record.data(), file.record.size()))
      return abandonWith(file, errno);
    if (!file.temporary.empty() && host.fsync(file.fd) != 0 && errno != EINVAL && errno != ENOTSUP)
      return abandonWith(file, errno);
    ::close(file.fd);
    file.fd = -1;
    if (file.temporary.empty()) return 0;
    if (host.rename(file.temporary, file.target) != 0) return abandonWith(file, errno);
    file.temporary.clear();
    syncFolder(parentFolder(file.target));
    return 0;
  }

  void closeQuietly(OpenFile& file, bool keepWritten) {
    if (!file.writing)
      ::close(file.fd);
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
  const std::optional<std::string> entry = matchDosName(entries, *dos);
  if (!entry) return d.raise(kFileNotFound, where);
  // Opened without blocking so that a named pipe of that name cannot hang the program.
  const int fd =
      d.host.open((folder_ / *entry).string(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return d.raise(failureForError(errno), where);
  // Only a plain file is a file to read: a folder, pipe, socket or device of that name (a link to
  // /dev/zero among them) holds none, so the file is not there.
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return d.raise(kFileNotFound, where);
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  auto file = std::make_unique<OpenFile>();
  file->fd = fd;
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
  const std::optional<std::string> entry = matchDosName(entries, *dos);
  auto file = std::make_unique<OpenFile>();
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
    if (!d.host.writeAll(file->fd, file->record.data() + written, kRecordSize)) {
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
      ::close(file.fd);
      continue;
    }
    const int result = d.finish(file);
    if (failure == 0) failure = result;
  }
  if (failure != 0) return d.raise(failure, where);
  return true;
}

bool TextFiles::emptyQuietly(std::string_view name) {
  return emptyFileIn(impl_->host, folder_, name);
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
