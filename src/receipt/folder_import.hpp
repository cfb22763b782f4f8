#pragma once
// Copies a month's files from the records system's folder into the working
// folder: the claim files jcsvs.uke and jcsvkk.uke and every Syoho*.txt.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace quillet {

// `chosenFolder` and `workPath` are CP932 paths written as configured: the
// working folder is a prefix of the destination names (it ends with its own
// separator). Relative paths are taken below `currentFolder` (empty: the
// process's current folder). Existing copies are replaced. Each failure is
// reported at once through `report` (CP932 text), and the copying goes on.
// An empty chosen folder copies nothing: it is no folder the user chose.
void ImportReceiptFolder(std::string_view chosenFolder, std::string_view workPath,
                         const std::function<void(const std::string&)>& report,
                         const std::filesystem::path& currentFolder = {});

// Whether a file name matches Syoho*.txt, whatever the letter case.
bool IsPrescriptionFileName(std::string_view name);

}  // namespace quillet
