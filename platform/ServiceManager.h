#pragma once
#include <string_view>

#include "platform/MonotonicTime.h"

namespace zintor {

// The service manager that started the program, told how it fares: ready, its status, alive (to
// its watchdog), stopping. Where no service manager listens, nothing is sent.
class ServiceManager {
 public:
  virtual ~ServiceManager() = default;
  // The program does what it was started for (zintor: it waits for rings). Told once.
  virtual void Ready() = 0;
  // The status line's text, CP437.
  virtual void Status(std::string_view cp437) = 0;
  // How often the watchdog wants to hear that the program is alive; none: there is no watchdog.
  virtual WaitLimit AliveEvery() const = 0;
  virtual void Alive() = 0;
  // The program is on its way out.
  virtual void Stopping() = 0;
};

// No service manager: nothing to tell, no watchdog.
class NoServiceManager : public ServiceManager {
 public:
  void Ready() override {}
  void Status(std::string_view) override {}
  WaitLimit AliveEvery() const override { return std::nullopt; }
  void Alive() override {}
  void Stopping() override {}
};

inline ServiceManager& NoService() {
  static NoServiceManager none;
  return none;
}

}  // namespace zintor
