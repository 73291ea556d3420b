/*
 * Cleans a run's output byte by byte. line_ holds the unended line across calls to Feed, and
 * shown_ counts the lines given out.
 */
#include "dispatcher/NotifyOutput.h"

namespace zintor {

std::vector<std::string> NotifyOutput::Feed(std::string_view bytes) {
  std::vector<std::string> lines;
  for (const char c : bytes) {
    if (c == '\n') {
      EndLine(lines);
    } else if (c == '\r') {
      continue;
    } else if (shown_ < kNotifyLineLimit && line_.size() < kNotifyLineBytes) {
      line_ += c == '\t' ? ' ' : (c >= 0x20 && c <= 0x7E ? c : '?');
    } else if (shown_ >= kNotifyLineLimit) {
      dropped_ = true;
    }
  }
  return lines;
}

std::vector<std::string> NotifyOutput::Finish() {
  std::vector<std::string> lines;
  EndLine(lines);
  return lines;
}

void NotifyOutput::EndLine(std::vector<std::string>& lines) {
  // Empty lines are neither shown nor counted toward kNotifyLineLimit.
  if (line_.empty()) return;
  lines.push_back(std::move(line_));
  line_.clear();
  ++shown_;
}

}  // namespace zintor
