#include <chrono>
#include <string>

#include "dispatcher/ColorPairs.h"
#include "dispatcher/DialData.h"
#include "dispatcher/Dispatcher.h"
#include "dispatcher/ModemText.h"
#include "dispatcher/SendText.h"
#include "dispatcher/StatusLine.h"
#include "dispatcher/TextMessage.h"
#include "platform/process/FatalError.h"
#include "toolkit/Pause.h"

namespace zintor {
namespace {

using namespace std::chrono_literals;

// How long the reading after the hang-up waits for a final result before going on without one,
// so that a modem that never sends one cannot stop the watcher for good.
constexpr std::chrono::microseconds kResultWait = 60s;
// A line found busy or dead is dialled again after this wait, up to kTries dials in all.
constexpr std::chrono::seconds kRetryWait = 30s;
constexpr int kTries = 3;

// Reads the modem's output until a final result has come with a carriage return, or the time is
// up. Reads no keys: what the user types waits for the ring watcher. Gives the result that came,
// or kNoResult.
std::string AwaitFinalResult(Dispatcher& d) {
  Clock& clock = d.con.clock;
  LineBuffer lines;
  const MonotonicTime deadline = clock.MonotonicNow() + kResultWait;
  for (;;) {
    bool received = false;
    if (d.serial.BytesWaiting() > 0) {
      received = true;
      if (FinalResultArrived(lines, d.serial.TakeBytes())) return std::string(lines.result);
    }
    const auto left = deadline - clock.MonotonicNow();
    if (left <= 0s) return std::string(kNoResult);
    if (!received) {
      Flush(d.con);
      d.con.waiter.WaitForSerial(d.serial, left);
    }
  }
}

// One dial of the paging service: dial, wait, end the call and hang up, then the final result.
std::string Dial(Dispatcher& d, const std::string& dialled) {
  ShowStatus(d, "CALLING ; " + dialled);
  d.serial.SendLine("ATDT" + dialled);
  Pause(d.con, 10s);
  d.serial.SendLine("+++++");
  Pause(d.con, 2s);
  d.serial.SendLine("ATH");
  return AwaitFinalResult(d);
}

// One text message with the page's news.
std::string Text(Dispatcher& d, const std::string& data, std::string_view callerText) {
  const std::string& number = d.config.PagerNumber;
  ShowStatus(d, "SENDING TEXT ; " + number);
  const DateTime now = d.con.clock.Now();
  return SendText(d, number, PageMessage(d.RingsNeeded, now, callerText, data));
}

// The results that say the page never reached the paging service, and that another try may mend.
bool NotReached(const Dispatcher& d, std::string_view result) {
  return d.Sms ? result != kSent : result == kBusy || result == kNoDialTone;
}

}  // namespace

std::string CallPager(Dispatcher& d, std::string_view callerNumber, std::string_view callerText) {
  return InRoutine("CallPager", [&] {
    Console& con = d.con;
    const PagerConfig& config = d.config;
    SetColor(con, kOrdinaryText);
    ShowStatus(d, "Pausing For " + WholeNumber(config.Delay) + " Seconds", true);
    Pause(con, std::chrono::seconds(config.Delay));

    // Nothing is read between the tries: rings that come meanwhile wait in the line's queue and
    // are taken by the next try's reading, as part of this page.
    const std::string data = DialData(config.Data, callerNumber);
    const auto attempt = [&] {
      return d.Sms ? Text(d, data, callerText) : Dial(d, config.PagerNumber + data);
    };
    std::string result = attempt();
    for (int tries = 1; NotReached(d, result) && tries < kTries; ++tries) {
      ShowProblem(d, result + " - again in " + std::to_string(kRetryWait.count()) + " s (" +
                         std::to_string(tries + 1) + " of " + std::to_string(kTries) + ")");
      Pause(con, kRetryWait);
      result = attempt();
    }
    d.PageResult = result;

    // A page that never got through is a problem for whoever reads the journal.
    if (NotReached(d, result)) {
      ShowProblem(d, result);
    } else {
      ShowStatus(d, result);
    }
    Pause(con, 2s);
    LogCall(d, NotReached(d, result) ? std::string_view(result) : std::string_view());
    return result;
  });
}

}  // namespace zintor
