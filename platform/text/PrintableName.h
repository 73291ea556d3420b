#pragma once
#include <string>
#include <string_view>

namespace zintor {

// A file name as it may be shown on the terminal: control characters (C0, DEL and C1, the last
// both as UTF-8 and as single bytes), the invisible and direction-changing format characters,
// and bytes that are not UTF-8 become '?', so a name can neither steer the terminal nor show as
// another name.
std::string PrintableName(std::string_view name);

}  // namespace zintor
