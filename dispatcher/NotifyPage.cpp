#include <string>

#include "dispatcher/Dispatcher.h"
#include "dispatcher/Notifier.h"

namespace zintor {
namespace {

// The page's final result, as the modem reported it. CallPager does not hand it over yet, so every
// page is taken to have ended in "NO CARRIER", the normal end of a numeric page.
std::string PageResult(const Dispatcher&) {
  return "NO CARRIER";
}

}  // namespace

void NotifyPage(Dispatcher& d, int rings, const Caller& caller) {
  if (d.notifier == nullptr) return;
  d.notifier->Page({PageResult(d), d.con.clock.Now(), rings, caller, d.config.Port});
}

}  // namespace zintor
