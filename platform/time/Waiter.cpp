#include "platform/time/Waiter.h"

#include <poll.h>

#include "platform/SerialLine.h"
#include "platform/time/PollTimeout.h"

namespace zintor {

void Waiter::WaitForSerial(SerialLine& serial, WaitLimit limit) {
  pollfd line{serial.PollFd(), POLLIN, 0};
  // An interrupted wait simply ends early; the caller polls again.
  ::poll(&line, line.fd >= 0 ? 1 : 0, PollTimeout(limit));
}

}  // namespace zintor
