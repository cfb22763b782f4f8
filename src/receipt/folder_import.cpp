#include "receipt/folder_import.hpp"

#include <algorithm>
#include <cctype>
#include <optional>
#include <system_error>

#include "platform/file_replace.hpp"
#include "platform/paths.hpp"
#include "text/cp932.hpp"

namespace quillet {
namespace {

constexpr std::string_view kPrescriptionPrefix = "Syoho";
constexpr std::string_view kPrescriptionSuffix = ".txt";

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::filesystem::path Resolve(std::string_view sjisPath, const std::filesystem::path& currentFolder) {
  std::filesystem::path p = NativePath(sjisPath);
  if (p.is_relative() && !currentFolder.empty()) return currentFolder / p;
  return p;
}

std::string Utf8Name(const std::filesystem::path& name) {
  const std::u8string u8 = name.u8string();
  return std::string(reinterpret_cast<const char*>(u8.data()), u8.size());
}

// The name the program reads a prescription file by: SyohoMMDD.txt, whatever
// case the records system wrote.
std::string ReadName(std::string_view utf8Name) {
  std::string name(kPrescriptionPrefix);
  name += utf8Name.substr(kPrescriptionPrefix.size(),
                          utf8Name.size() - kPrescriptionPrefix.size() - kPrescriptionSuffix.size());
  name += kPrescriptionSuffix;
  return name;
}

struct SourceFile {
  std::filesystem::path Path;  // in the chosen folder
  std::string Target;          // the name in the working folder (UTF-8)
};

}  // namespace

bool IsPrescriptionFileName(std::string_view name) {
  return name.size() >= kPrescriptionPrefix.size() + kPrescriptionSuffix.size() &&
         EqualsIgnoringCase(name.substr(0, kPrescriptionPrefix.size()), kPrescriptionPrefix) &&
         EqualsIgnoringCase(name.substr(name.size() - kPrescriptionSuffix.size()), kPrescriptionSuffix);
}

ImportSummary ImportReceiptFolder(std::string_view chosenFolder, std::string_view workPath,
                                  const std::filesystem::path& currentFolder) {
  ImportSummary summary;
  if (chosenFolder.empty()) return summary;
  std::string folder(chosenFolder);
  // The dialog may hand a folder with its separator (a drive root "C:\").
  while (folder.size() > 1 && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
  const std::string work(workPath);
  const std::filesystem::path source = Resolve(folder + "\\", currentFolder);

  constexpr std::string_view kClaimFiles[] = {"jcsvs.uke", "jcsvkk.uke"};
  std::optional<std::filesystem::path> claimSources[std::size(kClaimFiles)];
  std::vector<SourceFile> prescriptions;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(source, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = Utf8Name(it->path().filename());
    for (std::size_t i = 0; i < std::size(kClaimFiles); ++i) {
      // The exact name wins over one that differs only in case.
      if (EqualsIgnoringCase(name, kClaimFiles[i]) && (!claimSources[i] || name == kClaimFiles[i]))
        claimSources[i] = it->path();
    }
    if (!IsPrescriptionFileName(name)) continue;
    std::error_code typeError;
    // A link is kept, to be refused by name; a folder is no prescription file.
    if (!it->is_symlink(typeError) && it->is_directory(typeError)) continue;
    prescriptions.push_back({it->path(), ReadName(name)});
  }

  for (std::size_t i = 0; i < std::size(kClaimFiles); ++i) {
    const std::filesystem::path from = claimSources[i].value_or(source / std::string(kClaimFiles[i]));
    const Status copied = ReplaceWithCopy(from, Resolve(work + std::string(kClaimFiles[i]), currentFolder));
    if (copied)
      summary.Copied.emplace_back(kClaimFiles[i]);
    else
      summary.ClaimFileFailures.push_back(copied.Error());
  }

  // Directory order differs between systems; name order is the same everywhere.
  std::sort(prescriptions.begin(), prescriptions.end(),
            [](const SourceFile& a, const SourceFile& b) { return a.Path < b.Path; });
  for (const SourceFile& file : prescriptions) {
    const std::string target = ToSjis(file.Target);
    const Status copied = ReplaceWithCopy(file.Path, Resolve(work + target, currentFolder));
    if (copied)
      summary.Copied.push_back(target);
    else
      summary.PrescriptionFailures.push_back(copied.Error());
  }
  return summary;
}

std::string DescribeImport(const ImportSummary& summary) {
  std::string text;
  auto line = [&](std::string_view utf8) {
    if (!text.empty()) text += "\n";
    text += ToSjis(utf8);
  };
  if (!summary.Copied.empty()) {
    line(std::to_string(summary.Copied.size()) + "件コピーしました");
    for (const std::string& name : summary.Copied) text += "\n  " + name;
  }
  auto failures = [&](std::string_view heading, const std::vector<FileError>& errors) {
    if (errors.empty()) return;
    line(heading);
    for (const FileError& e : errors) text += "\n  " + Describe(e);
  };
  failures("コピーできません", summary.ClaimFileFailures);
  failures("処方ファイルをコピーできません", summary.PrescriptionFailures);
  return text;
}

}  // namespace quillet
