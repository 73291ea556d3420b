#include "platform/process/FatalError.h"

namespace zintor {

FatalError MakeError(int code, std::string object, std::string routine) {
  const char* message = "Unprintable error";
  switch (code) {
    case err::kBadFileNameOrNumber:
      message = "Bad file name or number";
      break;
    case err::kFileNotFound:
      message = "File not found";
      break;
    case err::kInputPastEnd:
      message = "Input past end of file";
      break;
    case err::kDeviceIoError:
      message = "Device I/O error";
      break;
    case err::kDeviceTimeout:
      message = "Device timeout";
      break;
    case err::kDeviceUnavailable:
      message = "Device unavailable";
      break;
    case err::kCommBufferOverflow:
      message = "Communication-buffer overflow";
      break;
    case err::kOverflow:
      message = "Overflow";
      break;
    case err::kDiskFull:
      message = "Disk full";
      break;
    case err::kBadFileName:
      message = "Bad file name";
      break;
    case err::kPermissionDenied:
      message = "Permission denied";
      break;
    case err::kPathFileAccess:
      message = "Path/File access error";
      break;
    case err::kPathNotFound:
      message = "Path not found";
      break;
  }
  return FatalError(message, code, std::move(object), std::move(routine));
}

}  // namespace zintor
