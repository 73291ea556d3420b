#include <chrono>
#include <string>

#include "dispatcher/ColorPairs.h"
#include "dispatcher/DialData.h"
#include "dispatcher/Dispatcher.h"
#include "dispatcher/ModemText.h"
#include "dispatcher/StatusLine.h"
#include "platform/process/FatalError.h"
#include "toolkit/Pause.h"

namespace zintor {
namespace {

using namespace std::chrono_literals;

// How long the reading after the hang-up waits for a final result before going on without one,
// so that a modem that never sends one cannot stop the watcher for good.
constexpr std::chrono::microseconds kResultWait = 60s;

// Reads the modem's output until a final result has come with a carriage return, or the time is
// up. Reads no keys: what the user types waits for the ring watcher.
void AwaitFinalResult(Dispatcher& d) {
  Clock& clock = d.con.clock;
  LineBuffer lines;
  const MonotonicTime deadline = clock.MonotonicNow() + kResultWait;
  for (;;) {
    bool received = false;
    if (d.serial.BytesWaiting() > 0) {
      received = true;
      if (FinalResultArrived(lines, d.serial.TakeBytes())) return;
    }
    const auto left = deadline - clock.MonotonicNow();
    if (left <= 0s) return;
    if (!received) {
      Flush(d.con);
      d.con.waiter.WaitForSerial(d.serial, left);
    }
  }
}

}  // namespace

void CallPager(Dispatcher& d, std::string_view callerNumber) {
  InRoutine("CallPager", [&] {
    Console& con = d.con;
    const PagerConfig& config = d.config;
    SetColor(con, kOrdinaryText);
    ShowStatus(d, "Pausing For " + WholeNumber(config.Delay) + " Seconds", true);
    Pause(con, std::chrono::seconds(config.Delay));

    const std::string dialled = config.PagerNumber + DialData(config.Data, callerNumber);
    ShowStatus(d, "CALLING ; " + dialled);
    d.serial.SendLine("ATDT" + dialled);
    Pause(con, 10s);
    d.serial.SendLine("+++++");
    Pause(con, 2s);
    d.serial.SendLine("ATH");
    AwaitFinalResult(d);

    // Shown whichever result came, and also when none came in time.
    ShowStatus(d, "NO CARRIER");
    Pause(con, 2s);
    LogCall(d);
  });
}

}  // namespace zintor
