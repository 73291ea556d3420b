/*
 * Reports a refused command line as one line on standard error and returns the refusal status.
 */
#include "platform/process/RefuseStart.h"

#include <unistd.h>

#include <string>

#include "platform/process/WriteAll.h"

namespace zintor {

int RefuseStart(std::string_view program, std::string_view why) {
  std::string line(program);
  line.append(": ").append(why).append("\n");
  (void)WriteAll(STDERR_FILENO, line);
  return kRefusedExitStatus;
}

}  // namespace zintor
