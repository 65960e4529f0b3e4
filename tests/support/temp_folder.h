#pragma once
// A private folder below the system's temporary folder, removed with everything in it.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace talvero::testing {

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  void put(const std::string& name, std::string_view bytes) const;
  std::string get(const std::string& name) const;  // the file's bytes; "<missing>" when absent
  std::vector<std::string> names() const;          // the folder's entries, sorted

 private:
  std::filesystem::path path_;
};

}  // namespace talvero::testing
