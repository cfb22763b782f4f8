#pragma once
// What a row's mark means, in the clerk's words: the colour, what the check
// found and the code, drug and diseases concerned. The window's legend, its
// status line and a click on a marked row all read these texts (CP932).
#include <cstdint>
#include <string>
#include <vector>

#include "app/row_mark.hpp"
#include "app/window_parts.hpp"
#include "check/finding.hpp"

namespace quillet {

class DiseaseMaster;

// One colour of the window's legend and what it means: the words of the kinds
// of finding the main window shows in it.
struct MarkLegendEntry {
  MarkRole Colour = MarkRole::None;
  std::string Text;  // CP932, "黄: …"
};
// Every colour the main window paints rows and boxes in, in the order the legend shows them.
std::vector<MarkLegendEntry> MarkLegend();

// The colour's name ("黄", "水色", …) of `mark`, on whatever grid (CP932); empty for no mark.
std::string MarkColourName(RowMark mark);

// What one finding says about its row (CP932), with the drug or code and the
// diseases concerned: the indicated diseases and the receipt's own for a drug
// none of them indicates, the receipt's diseases the drug is contraindicated
// with. `receiptDiseases` are the coded diseases the drug was judged against
// (the organ donor's, for a line of a donor part).
std::string FindingExplanation(const Finding& finding, const DiseaseMaster* diseases,
                               const std::vector<std::int32_t>& receiptDiseases);

// A row's note: its colour's name, then what each finding on it says.
std::string RowNote(WindowGrid grid, RowMark mark, const std::vector<std::string>& explanations);

// The totals row's line of the caption under the totals grid: the claimed
// points beside what the lines add up to. `rowName` is the row's header (保険, １ …).
std::string PointsSumLine(const std::string& rowName, const Finding& pointsTotal);

}  // namespace quillet
