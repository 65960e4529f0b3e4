// The atomic replace: every host operation failed in turn leaves the old bytes whole and no
// temporary file behind; a replace that succeeds keeps the old file's mode and its links.
#include "base/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace talvero {
namespace {

using testing::TempFolder;
using Names = std::vector<std::string>;

int replaceWith(HostFiles& host, const std::filesystem::path& target, std::string_view bytes) {
  AtomicReplace replace(host);
  if (const int error = replace.begin(target.string())) return error;
  if (!host.writeAll(replace.fd(), bytes.data(), bytes.size())) return errno;
  return replace.commit();
}

TEST(AtomicReplace, EveryFailedStepLeavesTheOldFileWhole) {
  int operations = 0;
  {
    TempFolder folder;
    folder.put("DATA", "old");
    HostFiles host;
    ASSERT_EQ(replaceWith(host, folder / "DATA", "new"), 0);
    EXPECT_EQ(folder.get("DATA"), "new");
    operations = host.operations();
  }
  ASSERT_EQ(operations, 5);  // create, write, sync, close, rename
  for (int k = 1; k <= operations; ++k) {
    SCOPED_TRACE("operation " + std::to_string(k));
    TempFolder folder;
    folder.put("DATA", "old");
    HostFiles host;
    host.injectFault(k, EIO);
    EXPECT_EQ(replaceWith(host, folder / "DATA", "new"), EIO);
    EXPECT_EQ(folder.get("DATA"), "old");
    EXPECT_EQ(folder.names(), Names{"DATA"});
  }
}

TEST(AtomicReplace, KeepsTheModeAndReplacesTheFileALinkPointsTo) {
  TempFolder folder;
  folder.put("REAL", "old");
  ASSERT_EQ(::chmod((folder / "REAL").c_str(), 0640), 0);
  std::filesystem::create_symlink("REAL", folder / "LINK");
  ASSERT_EQ(replaceFile(folder / "LINK", "new"), 0);
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "LINK"));
  EXPECT_EQ(folder.get("REAL"), "new");
  struct stat info {};
  ASSERT_EQ(::stat((folder / "REAL").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(folder.names(), (Names{"LINK", "REAL"}));
}

TEST(AtomicReplace, MakesANewFileAndRemovesTheTemporariesOfWritersThatAreGone) {
  TempFolder folder;
  // A process id above any the host hands out, and this process's own unfinished one.
  folder.put(".talvero-999999999-1.tmp", "abandoned");
  const std::string own = ".talvero-" + std::to_string(::getpid()) + "-999999.tmp";
  folder.put(own, "ours");
  folder.put(".talvero-x-1.tmp", "not of ours by name");
  ASSERT_EQ(replaceFile(folder / "NEW", "bytes"), 0);
  EXPECT_EQ(folder.get("NEW"), "bytes");
  EXPECT_EQ(folder.names(), (Names{own, ".talvero-x-1.tmp", "NEW"}));
}

}  // namespace
}  // namespace talvero
