#pragma once
#include <optional>
#include <string>

namespace zintor {

// The device behind a port name, without regard to case: COM1-COM4 are /dev/ttyS0-/dev/ttyS3; a
// name that contains '/' is a device path as it stands. Any other name has no device.
std::optional<std::string> SerialDevicePath(const std::string& port);

// The speed field of a line described as port + ":" + speed + ",N,8,1", as it stands (for a
// report); nothing when the description has none.
std::optional<std::string> SerialSpeedText(const std::string& port, const std::string& options);

// The speed in bits per second of a line described as port + ":" + speed + ",N,8,1". Blanks in
// the speed are ignored and an empty speed is 300. Only 75, 110, 150, 300, 600, 1200, 1800, 2400,
// 4800 and 9600 are offered; anything else (other digits, other characters) has no speed.
std::optional<int> SerialLineSpeed(const std::string& port, const std::string& options);

}  // namespace zintor
