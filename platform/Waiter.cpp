#include "platform/Waiter.h"

#include <poll.h>

#include "platform/PollTimeout.h"
#include "platform/SerialLine.h"

namespace zintor {

void Waiter::WaitForSerial(SerialLine& serial, WaitLimit limit) {
  pollfd line{serial.PollFd(), POLLIN, 0};
  // An interrupted wait simply ends early; the caller polls again.
  ::poll(&line, line.fd >= 0 ? 1 : 0, PollTimeout(limit));
}

}  // namespace zintor
