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

// A folder with its links and dot segments resolved, as far as it exists.
std::filesystem::path Settled(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::path settled = std::filesystem::weakly_canonical(folder, ec);
  return ec ? std::filesystem::absolute(folder, ec).lexically_normal() : settled;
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
  if (chosenFolder.empty()) return {};
  std::string folder(chosenFolder);
  // The dialog may hand a folder with its separator (a drive root "C:\").
  while (folder.size() > 1 && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
  return ImportReceiptFolderAt(Resolve(folder + "\\", currentFolder), workPath, currentFolder);
}

ImportSummary ImportReceiptFolderAt(const std::filesystem::path& source, std::string_view workPath,
                                    const std::filesystem::path& currentFolder) {
  ImportSummary summary;
  if (source.empty()) return summary;
  const std::string work(workPath);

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

  // What an import killed before its renames left, whichever files it was copying.
  const std::filesystem::path workFolder = Resolve(work + "x", currentFolder).parent_path();
  RemoveLeftoverCopies(workFolder.empty() ? std::filesystem::path(".") : workFolder);

  // Every copy is made first and put in place only when none failed: an
  // import never leaves this month's files mixed with last month's. A file
  // refused by its kind (missing, a link, a second name) only stays out.
  StagedCopies staged;
  std::vector<std::string> stagedNames;
  std::vector<bool> stagedIsClaim;
  bool failed = false;
  auto stage = [&](const std::filesystem::path& from, const std::filesystem::path& to, std::string sjisName,
                   std::vector<FileError>& failures, bool claim) {
    bool refused = false;
    if (const Status made = staged.Add(from, to, refused); !made) {
      failures.push_back(made.Error());
      failed = failed || !refused;
      return;
    }
    stagedNames.push_back(std::move(sjisName));
    stagedIsClaim.push_back(claim);
  };

  for (std::size_t i = 0; i < std::size(kClaimFiles); ++i) {
    const std::filesystem::path from = claimSources[i].value_or(source / std::string(kClaimFiles[i]));
    stage(from, Resolve(work + std::string(kClaimFiles[i]), currentFolder), std::string(kClaimFiles[i]),
          summary.ClaimFileFailures, true);
  }

  // Directory order differs between systems; name order is the same everywhere.
  std::sort(prescriptions.begin(), prescriptions.end(),
            [](const SourceFile& a, const SourceFile& b) { return a.Path < b.Path; });
  for (std::size_t i = 0; i < prescriptions.size(); ++i) {
    const SourceFile& file = prescriptions[i];
    auto refuse = [&](const std::filesystem::path& named, std::string_view utf8Why) {
      summary.PrescriptionFailures.push_back(FileError{SjisOfPath(named), 0, 0, ToSjis(utf8Why)});
    };
    const std::string target = ToSjis(file.Target);
    // The name becomes part of a path: it must stay one plain name through every conversion.
    std::string problem = ToUtf8(target) == file.Target ? PlainFileNameProblem(target)
                                                         : ToSjis("CP932 で書けない文字があります");
    if (!problem.empty()) {
      refuse(file.Path, "コピーしません（" + ToUtf8(problem) + "）");
      continue;
    }
    // Names that differ only in case are one file where case is ignored: which
    // one the clerk meant is not known, so neither is taken.
    std::string twins;
    for (std::size_t j = 0; j < prescriptions.size(); ++j)
      if (j != i && EqualsIgnoringCase(prescriptions[j].Target, file.Target))
        twins += (twins.empty() ? "" : "、") + Utf8Name(prescriptions[j].Path.filename());
    if (!twins.empty()) {
      refuse(file.Path, "大文字と小文字だけが違う " + twins + " もあるので、どちらもコピーしません");
      continue;
    }
    // The copy replaces the entry in the folder, a link there included: the
    // folder is resolved, the entry itself is not.
    const std::filesystem::path destination = Resolve(work + target, currentFolder);
    if (Settled(destination.parent_path()) != Settled(workFolder)) {
      refuse(destination, "作業フォルダの外になるのでコピーしません");
      continue;
    }
    stage(file.Path, destination, target, summary.PrescriptionFailures, false);
  }

  if (failed) {
    summary.NothingReplaced = !stagedNames.empty();
    staged.DiscardAll();
    return summary;
  }
  const Status placed = staged.PutAllInPlace();
  for (std::size_t i = 0; i < staged.Placed(); ++i) summary.Copied.push_back(stagedNames[i]);
  if (!placed) (stagedIsClaim[staged.Placed()] ? summary.ClaimFileFailures : summary.PrescriptionFailures).push_back(placed.Error());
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
  if (summary.NothingReplaced) line("コピーに失敗したファイルがあるので、どのファイルも置き換えていません");
  return text;
}

}  // namespace quillet
