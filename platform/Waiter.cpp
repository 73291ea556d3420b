#include "platform/Waiter.h"

#include <poll.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/SerialLine.h"

namespace zintor {

void Waiter::WaitForSerial(SerialLine& serial, double seconds) {
  pollfd line{serial.PollFd(), POLLIN, 0};
  const int millis =
      seconds < 0 ? -1 : static_cast<int>(std::min(std::ceil(seconds * 1000), double{INT_MAX}));
  // An interrupted wait simply ends early; the caller polls again.
  ::poll(&line, line.fd >= 0 ? 1 : 0, millis);
}

}  // namespace zintor
