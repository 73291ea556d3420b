/*
 * Splits zintor's arguments into the --notify program and the other words, and checks the program
 * before the run starts. Reading stops at the first refusal: a second --notify, an empty or
 * relative path, or a problem that programProblem reports.
 */
#include "dispatcher/NotifyOption.h"

#include <string_view>

namespace zintor {
namespace {

constexpr std::string_view kOption = "--notify";

// Why `program` cannot be the notify program; empty when it can.
std::string ProgramRefusal(const std::string& program,
                           std::string (*programProblem)(const std::string&)) {
  if (program.empty()) return "--notify needs a program: --notify /path/to/program";
  if (program.front() != '/') {
    return "the notify program must be given as an absolute path, not " + program;
  }
  const std::string problem = programProblem(program);
  if (!problem.empty()) return "cannot run the notify program " + program + ": " + problem;
  return {};
}

}  // namespace

ZintorArguments ReadZintorArguments(int argc, const char* const* argv,
                                    std::string (*programProblem)(const std::string&)) {
  ZintorArguments out;
  bool given = false;
  int kept = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    if (word == kOption || word.starts_with(std::string(kOption) + "=")) {
      // A second --notify is refused even when it names the same program.
      if (given) {
        out.refusal = "--notify is given more than once";
        return out;
      }
      given = true;
      if (word == kOption) {
        // A trailing "--notify" gives an empty program, which ProgramRefusal refuses. Advancing i
        // keeps the program's path out of commandLine.
        out.notifyProgram = i + 1 < argc ? argv[++i] : "";
      } else {
        // "--notify=/bin/x" leaves "/bin/x", the text after the '='.
        out.notifyProgram = std::string(word.substr(kOption.size() + 1));
      }
      out.refusal = ProgramRefusal(out.notifyProgram, programProblem);
      if (!out.refusal.empty()) return out;
      continue;
    }
    // kept counts the words already joined, so only the first goes in without a blank before it.
    if (kept++ > 0) out.commandLine += ' ';
    out.commandLine += word;
  }
  return out;
}

}  // namespace zintor
