#include "receipt/folder_import.hpp"

#include <algorithm>
#include <cctype>
#include <system_error>
#include <vector>

#include "platform/paths.hpp"
#include "text/cp932.hpp"

namespace quillet {
namespace {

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

std::string FileNameInSjis(const std::filesystem::path& name) {
#ifdef _WIN32
  // Native names are UTF-16 there; CP932 is the program's own text.
  const std::u8string u8 = name.u8string();
  return ToSjis(std::string_view(reinterpret_cast<const char*>(u8.data()), u8.size()));
#else
  return ToSjis(name.native());
#endif
}

}  // namespace

bool IsPrescriptionFileName(std::string_view name) {
  constexpr std::string_view prefix = "syoho";
  constexpr std::string_view suffix = ".txt";
  return name.size() >= prefix.size() + suffix.size() && EqualsIgnoringCase(name.substr(0, prefix.size()), prefix) &&
         EqualsIgnoringCase(name.substr(name.size() - suffix.size()), suffix);
}

void ImportReceiptFolder(std::string_view chosenFolder, std::string_view workPath,
                         const std::function<void(const std::string&)>& report,
                         const std::filesystem::path& currentFolder) {
  if (chosenFolder.empty()) return;
  std::string folder(chosenFolder);
  // The dialog may hand a folder with its separator (a drive root "C:\").
  while (folder.size() > 1 && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
  const std::string work(workPath);

  for (const char* name : {"jcsvs.uke", "jcsvkk.uke"}) {
    if (!CopyFileReplacing(Resolve(folder + "\\" + name, currentFolder), Resolve(work + name, currentFolder)))
      report(ToSjis("コピーできません"));
  }

  std::error_code ec;
  const std::filesystem::path source = Resolve(folder + "\\", currentFolder);
  std::vector<std::filesystem::path> found;
  for (std::filesystem::directory_iterator it(source, ec), end; !ec && it != end; it.increment(ec)) {
    const std::filesystem::path name = it->path().filename();
    const std::u8string u8 = name.u8string();
    if (!IsPrescriptionFileName(std::string_view(reinterpret_cast<const char*>(u8.data()), u8.size()))) continue;
    std::error_code typeError;
    if (it->is_directory(typeError)) continue;
    found.push_back(name);
  }
  // Directory order differs between systems; name order is the same everywhere.
  std::sort(found.begin(), found.end());
  for (const std::filesystem::path& name : found) {
    if (!CopyFileReplacing(source / name, Resolve(work + FileNameInSjis(name), currentFolder)))
      report(ToSjis("処方ファイルをコピーできません"));
  }
}

}  // namespace quillet
