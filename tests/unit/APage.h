#pragma once
#include <string>

#include "dispatcher/NotifyEnvironment.h"

namespace zintor {

// A caller as caller ID named it: the kind of number, the number as the line gave it, the name.
inline Caller ACaller(Caller::Number kind, std::string number, std::string name) {
  Caller c;
  c.kind = kind;
  c.number = std::move(number);
  c.name = std::move(name);
  return c;
}

// A page made at 2026-12-13 10:06:58.40 (UTC+1) after two rings from `caller`, on `port`, that
// ended in "NO CARRIER".
inline PageEvent APage(Caller caller, std::string port) {
  PageEvent e;
  e.result = "NO CARRIER";
  e.time = DateTime{2026, 12, 13, 10, 6, 58, 40, 60};
  e.rings = 2;
  e.caller = std::move(caller);
  e.port = std::move(port);
  return e;
}

}  // namespace zintor
