#pragma once
#include <string>

namespace zintor {

// zintor's arguments with "--notify PROGRAM" taken out.
struct ZintorArguments {
  std::string commandLine;    // the other arguments, joined by single blanks, for the switches
  std::string notifyProgram;  // empty: no --notify
  std::string refusal;        // why zintor will not start with these; empty: it will
};

// Reads "--notify PROGRAM" or "--notify=PROGRAM" out of the arguments, before the switches are
// looked for, so that nothing in PROGRAM's path can be taken for one. PROGRAM must be an absolute
// path in which `programProblem` finds nothing wrong (it gives back why a path cannot be run).
ZintorArguments ReadZintorArguments(int argc, const char* const* argv,
                                    std::string (*programProblem)(const std::string&));

}  // namespace zintor
