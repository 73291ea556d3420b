#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "dispatcher/Dispatcher.h"
#include "platform/process/FatalError.h"
#include "tests/fakes/Failure.h"
#include "tests/fakes/Harness.h"
#include "tests/fakes/ScreenText.h"

namespace zintor::fake {

// The dispatcher's working mode over a fake world, with no file yet: settings for a
// modem on COM1 that answers like a well-behaved one, and a record of every line it heard
// together with what the status line and the ring counter showed at that moment.
struct WorkingMode : testing::Test {
  struct Heard {
    double at;
    std::string line, status, counter;
  };

  Harness h;
  Serial& modem = h.world.serial;
  MemoryFileSystem& files = h.world.files;
  Dispatcher d{h.con, h.world.serial, h.world.files, h.world, h.world};
  std::vector<Heard> heard;
  // What the modem sends after hearing a line: (seconds later, bytes).
  std::map<std::string, std::vector<std::pair<double, std::string>>> replies;

  WorkingMode() {
    h.world.keepFrames = true;
    d.config = {"COM1", "2400", "555,,,", "246", "Pager.log", 30, "ATZ"};
    replies["ATZ"] = {{0.05, "ATZ\r\r\nOK\r\n"}};
    replies["ATH"] = {{0.1, "ATH\r\r\nOK\r\n"}, {0.5, "\r\nNO CARRIER\r\n"}};
    modem.onSend = [this](Serial& s, const std::string& line) {
      heard.push_back({h.world.Seconds(), line, Status(), Counter()});
      for (const auto& [delay, bytes] : replies[line]) s.Deliver(delay, bytes);
    };
  }

  // The 41 cells of the status line and the three of the ring counter.
  std::string Status() const { return CellsText(h.con.screen, 3, 4, 44); }
  std::string Counter() const { return CellsText(h.con.screen, 8, 6, 8); }
  // `text` as the status line shows it: padded with blanks to its 41 cells.
  static std::string Line(std::string text) {
    text.resize(41, ' ');
    return text;
  }
  // The times at which the modem heard `line`.
  std::vector<double> TimesOf(const std::string& line) const {
    std::vector<double> times;
    for (const auto& x : heard)
      if (x.line == line) times.push_back(x.at);
    return times;
  }
  // The texts the status line showed, one per change, ending with what it holds now; trailing
  // blanks removed.
  std::vector<std::string> StatusHistory() const {
    std::vector<ScreenImage> images = h.world.frames;
    images.push_back(h.con.screen);
    std::vector<std::string> texts;
    for (const auto& image : images) {
      std::string text = CellsText(image, 3, 4, 44);
      text.erase(text.find_last_not_of(' ') + 1);
      if (texts.empty() || texts.back() != text) texts.push_back(text);
    }
    return texts;
  }
  std::string Log() const { return files.Read("Pager.log"); }
};

// Names a parameterised test's cases by their `name` field.
struct CaseName {
  template <class T>
  std::string operator()(const testing::TestParamInfo<T>& c) const {
    return c.param.name;
  }
};

inline constexpr const char* kWaiting = "Now Waiting For RINGS  ATL-Q to Exit";
inline constexpr const char* kDial = "ATDT555,,,246";
inline const std::string kSeparator = "=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-\r\n";

}  // namespace zintor::fake
