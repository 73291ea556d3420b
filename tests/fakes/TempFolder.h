#pragma once
#include <string>

namespace zintor::fake {

// A fresh temporary folder that is the current folder while the object lives; removed after.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return path_; }
  // Writes `bytes` to `name` in the folder.
  void Write(const std::string& name, const std::string& bytes) const;
  // The bytes of `name` in the folder ("" when it does not exist).
  std::string Read(const std::string& name) const;
  // The names in the folder, sorted.
  std::string List() const;

 private:
  std::string path_;
  std::string previous_;
};

}  // namespace zintor::fake
