#pragma once

namespace zintor {

// Opens /dev/null as each of standard input, output and error that is closed, so that no file the
// program opens later (a port, a log) takes its number and receives what is meant for it. Called
// first in main(), before anything else is opened.
void OpenClosedStandardDescriptors();

}  // namespace zintor
