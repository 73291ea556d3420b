#pragma once
#include <optional>

#include "dispatcher/Dispatcher.h"
#include "platform/MonotonicTime.h"

namespace zintor {

// Where no keyboard can reach zintor (a service), nobody would see a modem that has stopped
// answering, so the ring watcher watches it itself: the initialisation must be answered within
// 10 s, and after 10 minutes in which nothing came from the modem it is sent "AT", which any byte
// within 5 s answers. A modem that does not answer ends the run with "Device timeout", so that the
// service manager starts it again. With a keyboard nothing is watched and nothing times out.
// The watch costs no wake-up but its deadlines: the watcher sleeps at most until the next one.
class ModemLiveness {
 public:
  explicit ModemLiveness(Dispatcher& d) : d_(d), on_(d.NoKeyboard) {}

  // The modem was just sent its initialisation: its answer is due within 10 s.
  void AwaitInitAnswer();
  // The modem was just heard (bytes came, or a page spoke with it): the silence starts now.
  void Heard();
  // Called in every pass: sends the probe when the silence has lasted its 10 minutes; throws
  // "Device timeout" when an answer due has not come.
  void Check();
  // How long a pass that found nothing may sleep: until the next deadline (none: no limit).
  WaitLimit Limit() const;

 private:
  Dispatcher& d_;
  bool on_;
  std::optional<MonotonicTime> deadline_;
  bool answerDue_ = false;  // at the deadline an answer was due, not the probe
};

}  // namespace zintor
