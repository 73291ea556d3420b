#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zintor {

// The most lines of one run's output shown, and the most bytes of each.
inline constexpr std::size_t kNotifyLineLimit = 10;
inline constexpr std::size_t kNotifyLineBytes = 200;

// Cuts one run's output into the lines shown as event lines. A line ends at LF; CR is dropped; a
// tab becomes a blank and any other byte that is not printable ASCII becomes '?'; empty lines are
// not shown. A line keeps its first kNotifyLineBytes bytes; after kNotifyLineLimit lines the rest
// of the run's output is dropped. One per run.
class NotifyOutput {
 public:
  // The lines that `bytes` complete.
  std::vector<std::string> Feed(std::string_view bytes);
  // At the end of the run: the last line if it had no line end.
  std::vector<std::string> Finish();
  // Whether output was dropped for going over kNotifyLineLimit lines.
  bool Dropped() const { return dropped_; }

 private:
  void EndLine(std::vector<std::string>& lines);

  std::string line_;
  std::size_t shown_ = 0;
  bool dropped_ = false;
};

}  // namespace zintor
