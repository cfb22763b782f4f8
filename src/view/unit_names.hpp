#pragma once
// Unit names of the unit codes used by the drug master and by material lines.
#include <string>

namespace quillet {

// CP932 name of a unit code 1..60; the empty text for any other code.
const std::string& UnitName(int code);

}  // namespace quillet
