#pragma once
// The mark of a row (check/row_mark.hpp) and what a click on a marked drug says.
#include <array>
#include <cstdint>
#include <string>

#include "check/row_mark.hpp"

namespace quillet {

class DiseaseMaster;

// The message a click on a drug marked NotIndicated or Contraindicated shows
// (CP932): the heading and the names of the indicated or contraindicated
// diseases of its drug-disease row.
std::string DiseaseNamesMessage(RowMark mark, const std::array<std::int32_t, 13>& codes,
                                const DiseaseMaster* diseases);

}  // namespace quillet
