/*
 * Maps the known error numbers to their messages when building a FatalError.
 */
#include "platform/process/FatalError.h"

namespace zintor {

namespace {

// Each error number's message: the dispatcher's report shows the message, the installer's the
// number.
struct ErrorText {
  int code;
  const char* message;
};
constexpr ErrorText kErrorTexts[] = {
    {err::kBadFileNameOrNumber, "Bad file name or number"},
    {err::kFileNotFound, "File not found"},
    {err::kInputPastEnd, "Input past end of file"},
    {err::kDeviceIoError, "Device I/O error"},
    {err::kDeviceTimeout, "Device timeout"},
    {err::kDeviceUnavailable, "Device unavailable"},
    {err::kCommBufferOverflow, "Communication-buffer overflow"},
    {err::kOverflow, "Overflow"},
    {err::kDiskFull, "Disk full"},
    {err::kBadFileName, "Bad file name"},
    {err::kPermissionDenied, "Permission denied"},
    {err::kPathFileAccess, "Path/File access error"},
    {err::kPathNotFound, "Path not found"},
};

}  // namespace

FatalError MakeError(int code, std::string object, std::string routine) {
  const char* message = "Unprintable error";
  // A linear search; a number not in the table keeps "Unprintable error". Example: MakeError(53)
  // gives the message "File not found" with code 53.
  for (const auto& e : kErrorTexts)
    if (e.code == code) message = e.message;
  return FatalError(message, code, std::move(object), std::move(routine));
}

}  // namespace zintor
