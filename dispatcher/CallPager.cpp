#include <cstdint>

#include "dispatcher/DialData.h"
#include "dispatcher/Dispatcher.h"
#include "dispatcher/ModemText.h"
#include "dispatcher/StatusLine.h"
#include "platform/FatalError.h"
#include "toolkit/Pause.h"

namespace zintor {
namespace {

// How long the reading after the hang-up waits for a final result before going on without one,
// so that a modem that never sends one cannot stop the watcher for good.
constexpr std::int64_t kResultWaitMicros = 60'000'000;

// Reads the modem's output until a final result has come with a carriage return, or the time is
// up. Reads no keys: what the user types waits for the ring watcher.
void AwaitFinalResult(Dispatcher& d) {
  Clock& clock = d.con.clock;
  LineBuffer lines;
  const std::int64_t deadline = clock.MonotonicMicros() + kResultWaitMicros;
  for (;;) {
    bool received = false;
    if (d.serial.BytesWaiting() > 0) {
      received = true;
      if (FinalResultArrived(lines, d.serial.TakeBytes())) return;
    }
    const std::int64_t left = deadline - clock.MonotonicMicros();
    if (left <= 0) return;
    if (!received) {
      Flush(d.con);
      d.con.waiter.WaitForSerial(d.serial, static_cast<double>(left) / 1e6);
    }
  }
}

}  // namespace

void CallPager(Dispatcher& d, std::string_view callerNumber) {
  InRoutine("CallPager", [&] {
    Console& con = d.con;
    const PagerConfig& config = d.config;
    SetColor(con, 14, 1);
    ShowStatus(d, "Pausing For " + WholeNumber(config.Delay) + " Seconds", true);
    Pause(con, config.Delay);

    const std::string dialled = config.PagerNumber + DialData(config.Data, callerNumber);
    ShowStatus(d, "CALLING ; " + dialled);
    d.serial.SendLine("ATDT" + dialled);
    Pause(con, 10);
    d.serial.SendLine("+++++");
    Pause(con, 2);
    d.serial.SendLine("ATH");
    AwaitFinalResult(d);

    // Shown whichever result came, and also when none came in time.
    ShowStatus(d, "NO CARRIER");
    Pause(con, 2);
    LogCall(d);
  });
}

}  // namespace zintor
