/*
 * Entry point of zinsetup. It answers --help or --version without building anything. Otherwise it
 * assembles the real platform, a console over its terminal, clock and waiter, and a command layer
 * writing through descriptors, then returns the installer's status.
 */
#include "installer/Installer.h"
#include "installer/Usage.h"
#include "platform/Platform.h"
#include "platform/files/CommandLayer.h"
#include "platform/process/StandardDescriptors.h"
#include "platform/terminal/InfoRequest.h"

// Other arguments are not looked at: the installer takes none.
int main(int argc, char** argv) {
  // This comes before InfoRequest, which may write to standard output.
  zintor::OpenClosedStandardDescriptors();
  if (const auto info = zintor::InfoRequest(argc, argv, "zinsetup", zintor::kZinsetupHelp)) {
    return zintor::WriteInfo(*info);
  }
  // Constructing the platform takes the ending signals before any part opens.
  zintor::RealPlatform platform;
  zintor::Console con(platform.terminal(), platform.clock(), platform.waiter());
  zintor::FdCommandOutput messages;
  zintor::CommandLayer commands(messages, &platform.terminal());
  zintor::Installer installer(con, commands, platform.files());
  return zintor::RunInstaller(installer);
}
