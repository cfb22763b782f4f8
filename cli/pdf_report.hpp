#pragma once
// The pdf report of quillet-cli check, in builds that have Qt's Gui module.
namespace quillet::cli {

// Lets `check --format pdf` write the report.
void RegisterPdfReport();

}  // namespace quillet::cli
