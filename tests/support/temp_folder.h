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
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }
  // Writes the bytes to the file `name`, a path relative to the folder (its folders made first).
  void put(const std::string& name, std::string_view bytes) const;
  void makeFolder(std::string_view name) const { std::filesystem::create_directories(path_ / name); }
  std::string get(const std::string& name) const;  // the file's bytes; "<missing>" when absent
  std::vector<std::string> names() const;          // the folder's entries, sorted

 private:
  std::filesystem::path path_;
};

}  // namespace talvero::testing
