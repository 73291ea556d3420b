#pragma once
#include <string_view>

namespace zintor {

// What `zinsetup --help` writes.
inline constexpr std::string_view kZinsetupHelp =
    R"(Usage: zinsetup
       zinsetup --help | --version
Installs Zintor: asks for the modem's port and speed, the pager number, the digits to
send, the delay and the modem initialisation, writes them to Pager.dat in the current
folder, then copies every file of the current folder to the folder you name.
Run it in the folder that holds the files to install. It takes no other arguments.

See zinsetup(1).
)";

}  // namespace zintor
