#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "dispatcher/ColorPairs.h"
#include "dispatcher/Dispatcher.h"
#include "dispatcher/ModemLiveness.h"
#include "dispatcher/ModemText.h"
#include "dispatcher/RingSeries.h"
#include "dispatcher/ServiceWatch.h"
#include "dispatcher/StatusLine.h"
#include "platform/process/FatalError.h"
#include "toolkit/Pause.h"
#include "toolkit/ReadKey.h"

namespace zintor {
namespace {

using namespace std::chrono_literals;

constexpr std::string_view kWaitingText = "Now Waiting For RINGS  ATL-Q to Exit";

enum class InitAnswer { Accepted, Rejected, Abandoned };

// Waits for the modem to answer the initialisation, looking at the port before the keyboard.
// Esc is the way out; without a keyboard the answer is due within a time (ModemLiveness).
InitAnswer AwaitInitAnswer(Dispatcher& d, ResponseBuffer& response, ModemLiveness& liveness) {
  liveness.AwaitInitAnswer();
  for (;;) {
    bool received = false;
    if (d.serial.BytesWaiting() > 0) {
      received = true;
      AppendResponse(response, d.serial.TakeBytes());
      if (ResponseHas(response, "OK")) return InitAnswer::Accepted;
      if (ResponseHas(response, "ERROR")) return InitAnswer::Rejected;
      LimitResponse(response);
    }
    const KeyCode k = ReadKey(d.con);
    if (k == key::kEsc) return InitAnswer::Abandoned;
    liveness.Check();
    if (!received && k == key::kNone) Idle(d.con, &d.serial, liveness.Limit());
  }
}

// Pages for the ring series with the caller it named, tells the notify program, and ends the
// series; the page itself was word from the modem.
void PageForSeries(Dispatcher& d, RingSeries& series, int rings, ModemLiveness& liveness) {
  const Caller& caller = SeriesCaller(series);
  CallPager(d, caller.digits, CallerText(caller));
  NotifyPage(d, rings, caller);
  EndSeries(series);
  liveness.Heard();
}

// Counts rings until the user leaves, looking at the keyboard before the port. At most one ring
// is counted in a pass, and only in a pass that received bytes. The caller-ID reader looks at the
// same bytes; whoever it names belongs to this series of rings (RingSeries.h). Without a keyboard
// the modem's silence is watched (ModemLiveness).
void CountRings(Dispatcher& d, ResponseBuffer& response, ModemLiveness& liveness) {
  Console& con = d.con;
  liveness.Heard();
  std::int16_t rings = 0;
  RingSeries series;
  for (;;) {
    const KeyCode k = ReadKey(con);
    const MonotonicTime now = con.clock.MonotonicNow();
    EndQuietSeries(series, now);
    if (k == key::kEsc || k == key::kAltQ) {
      SetColor(con, kOrdinaryText);
      WriteStatusLine(d, d.StatusText);
      d.serial.Close();
      return;
    }
    if (k == key::kUp) {
      PageForSeries(d, series, rings, liveness);
      SetColor(con, kOrdinaryText);
      WriteStatusLine(d, d.StatusText);
      WriteStatusLine(d, kWaitingText);
    }
    bool received = false;
    if (d.serial.BytesWaiting() > 0) {
      received = true;
      liveness.Heard();
      const std::string chunk = d.serial.TakeBytes();
      AppendResponse(response, ReadCallerId(series.callerId, chunk));
      if (TakeRing(response)) {
        ++rings;
        RingHeard(series, now);
        ShowRingCounted(d, rings, CallerText(SeriesCaller(series)));
        if (rings >= d.RingsNeeded) {
          PageForSeries(d, series, rings, liveness);
          rings = 0;
          ShowRingCount(con, rings);
          SetColor(con, kOrdinaryText);
          WriteStatusLine(d, kWaitingText);  // the call leaves only a shorter text there
        }
      }
      LimitResponse(response);
    }
    liveness.Check();
    if (!received && k == key::kNone) IdleInRingWait(d, liveness.Limit());
  }
}

}  // namespace

void WaitForCalls(Dispatcher& d) {
  InRoutine("WaitForCalls", [&] {
    Console& con = d.con;
    const PagerConfig& config = d.config;
    // Nothing on the screen changes before the port is open (which may take up to 10 s).
    d.serial.Open(config.Port, config.Port + ":" + config.Baud + ",N,8,1");
    ShowRingCount(con, 0);
    ResponseBuffer response;
    SetColor(con, kOrdinaryText);
    ShowStatus(d, "Sending;" + config.Init);
    d.serial.SendLine(config.Init);

    ModemLiveness liveness(d);
    switch (AwaitInitAnswer(d, response, liveness)) {
      case InitAnswer::Abandoned:
        d.serial.Close();
        Pause(con, 2s);
        return;
      case InitAnswer::Rejected:
        // The port stays open: the main menu's closing ends it.
        Beep(con);
        ShowProblem(d, config.Init + " CASUED AN ERROR");
        Pause(con, 4s);
        ShowStatus(d, d.StatusText);
        return;
      case InitAnswer::Accepted:
        break;
    }
    // Whatever came with or after the "OK" is dropped.
    ClearStatusLine(con);
    ClearResponse(response);
    Pause(con, 1s);
    ShowStatus(d, kWaitingText);
    d.service.Ready();
    CountRings(d, response, liveness);
  });
}

}  // namespace zintor
