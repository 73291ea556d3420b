#include <string>

#include "dispatcher/Dispatcher.h"
#include "dispatcher/Notifier.h"

namespace zintor {
namespace {

// The page's final result, as the modem reported it ("NO CARRIER", "BUSY", ...).
std::string PageResult(const Dispatcher& d) {
  return d.PageResult;
}

}  // namespace

void NotifyPage(Dispatcher& d, int rings, const Caller& caller) {
  if (d.notifier == nullptr) return;
  d.notifier->Page({PageResult(d), d.con.clock.Now(), rings, caller, d.config.Port});
}

}  // namespace zintor
