#pragma once
#include <functional>

#include "tests/fakes/InChild.h"

namespace zintor::fake {

// Runs `body` in a child process as an unprivileged user, so that permissions are enforced even
// when the tests run as root (run by anyone else, the child keeps its user: permissions bind it
// already). Returns what the body returned, or -1 if the child could not run it.
inline int AsUnprivileged(const std::function<int()>& body) {
  const int result = InChild(body, {.unprivileged = true});
  return result < 0 ? -1 : result;
}

}  // namespace zintor::fake
