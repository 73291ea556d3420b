#pragma once
#include <functional>
#include <string>

#include "platform/process/FatalError.h"

namespace zintor::fake {

// How `action` fails, as the fatal report names it: "message in routine (object)"; "no error"
// when it does not fail.
inline std::string FailureOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const FatalError& e) {
    std::string text = e.message;
    if (!e.routine.empty()) text += " in " + e.routine;
    if (!e.object.empty()) text += " (" + e.object + ")";
    return text;
  }
  return "no error";
}

}  // namespace zintor::fake
