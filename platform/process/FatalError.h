#pragma once
#include <stdexcept>
#include <string>

namespace zintor {

// A failure the programs do not recover from: it ends the program with the fatal error report.
// `message` is the dispatcher's wording ("File not found"), `code` the installer's error number
// (53), `routine` where it happened and `object` the file or device involved, if any.
struct FatalError : std::runtime_error {
  FatalError(std::string message_, int code_, std::string object_ = {}, std::string routine_ = {})
      : std::runtime_error(message_),
        message(std::move(message_)),
        code(code_),
        object(std::move(object_)),
        routine(std::move(routine_)) {}

  std::string message;
  int code;
  std::string object;
  std::string routine;
};

// Error numbers of the installer's report; the dispatcher's message for each is in the table
// MakeError reads (FatalError.cpp).
namespace err {
inline constexpr int kBadFileNameOrNumber = 52;
inline constexpr int kFileNotFound = 53;
inline constexpr int kInputPastEnd = 62;
inline constexpr int kDeviceIoError = 57;
inline constexpr int kDeviceTimeout = 24;
inline constexpr int kDeviceUnavailable = 68;
inline constexpr int kCommBufferOverflow = 69;
inline constexpr int kOverflow = 6;
inline constexpr int kDiskFull = 61;
inline constexpr int kBadFileName = 64;
inline constexpr int kPermissionDenied = 70;
inline constexpr int kPathFileAccess = 75;
inline constexpr int kPathNotFound = 76;
}  // namespace err

// Builds the error for a known number, with its standard message.
FatalError MakeError(int code, std::string object = {}, std::string routine = {});

// Runs `body`; a FatalError escaping it without a routine gets `routine` as its place.
template <class F>
decltype(auto) InRoutine(const char* routine, F&& body) {
  try {
    return body();
  } catch (FatalError& e) {
    if (e.routine.empty()) e.routine = routine;
    throw;
  }
}

}  // namespace zintor
