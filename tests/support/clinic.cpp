#include "support/clinic.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace quillet::test {

ClinicFixture& ClinicFixture::Settings(std::string_view workPath, std::string_view editor) {
  return File("kvz.ini", "wpath=" + std::string(workPath) + "\r\neditor=" + std::string(editor) + "\r\n");
}

std::string MissingSettingsMessage(const std::filesystem::path& folder) {
  return "kvz.iniが見つかりません: " + (std::filesystem::absolute(folder) / "kvz.ini").lexically_normal().string() +
         "\nkvz.ini は医院の作業フォルダー（wpath=）とエディタ（editor=）を書いた設定ファイルです。"
         "プログラムを起動するフォルダーに置いてください";
}

std::string MissingMasterMessage(const std::filesystem::path& folder, std::string_view name) {
  const std::filesystem::path full = std::filesystem::absolute(folder).lexically_normal();
  const std::string inWork = (full / "work" / std::string(name)).string();
  const bool inWorkOnly = name == "diag.ref" || name == "comment.yak";
  return std::string(name) + "が見つかりません（探した場所: " +
         (inWorkOnly ? inWork : (full / std::string(name)).string() + "、" + inWork) + "）";
}

std::string WithClosingRecord(std::string_view utf8) {
  std::int64_t count = 0, points = 0;
  bool receipts = false, closed = false;
  std::string mainPoints;  // of the receipt being read: its HO's total, else its first KO's
  bool fromHo = false;
  auto endReceipt = [&] {
    std::int64_t value = 0;
    for (const char c : mainPoints) {
      if (c < '0' || c > '9') return;  // no number: the GO's points cannot match anyway
      value = value * 10 + (c - '0');
    }
    points += value;
  };
  std::size_t start = 0;
  while (start < utf8.size()) {
    std::size_t end = utf8.find('\n', start);
    if (end == std::string_view::npos) end = utf8.size();
    std::string_view line = utf8.substr(start, end - start);
    if (line.ends_with('\r')) line.remove_suffix(1);
    start = end + 1;
    std::vector<std::string_view> fields;
    for (std::size_t from = 0;;) {
      const std::size_t comma = line.find(',', from);
      fields.push_back(line.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from));
      if (comma == std::string_view::npos) break;
      from = comma + 1;
    }
    const std::string_view kind = fields[0];
    if (kind == "GO") closed = true;
    if (kind == "RE") {
      if (receipts) endReceipt();
      receipts = true;
      mainPoints.clear();
      fromHo = false;
    } else if (receipts && (kind == "HO" || kind == "KO")) {
      ++count;
      const std::string total(fields.size() > 5 ? fields[5] : std::string_view());
      if (kind == "HO" && !fromHo) {
        mainPoints = total;
        fromHo = true;
      } else if (kind == "KO" && !fromHo && mainPoints.empty()) {
        mainPoints = total;
      }
    }
  }
  if (!receipts || closed) return std::string(utf8);
  endReceipt();
  std::string text(utf8);
  if (!text.empty() && text.back() != '\n') text += "\r\n";
  return text + "GO," + std::to_string(count) + "," + std::to_string(points) + ",99\r\n";
}

ClinicFixture& ClinicFixture::Claim(std::string_view utf8, std::string_view name) {
  return File("work/" + std::string(name), utf8);
}

ClinicFixture& ClinicFixture::File(std::string_view relative, std::string_view utf8) {
  const bool claim = relative.size() > 4 && (relative.ends_with(".uke") || relative.ends_with(".UKE"));
  WriteSjis(*this / relative, claim ? WithClosingRecord(utf8) : std::string(utf8));
  return *this;
}

ClinicFixture& ClinicFixture::Copy(const std::filesystem::path& from, std::string_view relative) {
  const std::filesystem::path to = *this / relative;
  std::filesystem::create_directories(to.parent_path());
  std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);  // throws when missing
  return *this;
}

}  // namespace quillet::test
