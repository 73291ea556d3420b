#include "installer/Installer.h"
#include "platform/CommandLayer.h"
#include "platform/Platform.h"

int main() {
  zintor::RealPlatform platform;
  zintor::Console con(platform.terminal(), platform.clock(), platform.waiter());
  zintor::FdCommandOutput messages;
  zintor::CommandLayer commands(messages, &platform.terminal());
  zintor::Installer installer(con, commands, platform.files());
  zintor::RunInstaller(installer);
  return 0;
}
