// quillet-cli check: every finding of a claim file, for editors, scripts and
// spreadsheets. Starts like the program (settings and masters of the current
// folder, the same start-up messages on standard error) and writes no file.
#include "check_command.hpp"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "check/file_check.hpp"
#include "check/finding.hpp"
#include "masters/load_masters.hpp"
#include "masters/settings.hpp"
#include "platform/paths.hpp"
#include "receipt/claim_file.hpp"
#include "text/cp932.hpp"
#include "text/number.hpp"

namespace quillet::cli {
namespace {

// Keys in the order a reader expects them, not sorted.
using json = nlohmann::ordered_json;

enum class Format { Text, Json, Csv };

// What every format says about one finding, in UTF-8.
struct Row {
  int Receipt = 0;  // 1-based position in the file
  std::string Chart, Patient, Kind, Record, Code, Name;
  std::int64_t Line = 0;
  std::vector<std::string> Diseases;
  bool Totals = false;    // a points-total finding: the two below count
  std::string Claimed;    // as the line writes it
  std::int64_t Computed = 0;
};

Row MakeRow(const Receipt& receipt, const Finding& f, const Masters& masters) {
  Row row;
  row.Receipt = receipt.Position + 1;
  row.Chart = ToUtf8(receipt.ChartNumber());
  row.Patient = ToUtf8(receipt.PatientName());
  row.Line = f.Line;
  row.Kind = std::string(FindingKindName(f.Kind));
  row.Record = f.Record;
  row.Code = ToUtf8(f.Code);
  row.Name = ToUtf8(f.Name);
  for (const std::string& name : DiseaseNamesOf(f.Kind, f.DiseaseCodes, masters.Diseases))
    row.Diseases.push_back(ToUtf8(name));
  row.Totals = f.OnTotalsRow();
  row.Claimed = ToUtf8(f.Claimed);
  row.Computed = f.Computed;
  return row;
}

// The claimed total as a number when it is one, else as written.
json ClaimedJson(const std::string& claimed) {
  std::int64_t value = 0;
  // Read as wide as the check reads it; an empty total stays empty.
  return !claimed.empty() && ReadCount(claimed, 18, value) ? json(value) : json(claimed);
}

std::string Join(const std::vector<std::string>& parts, const char* separator) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? separator : "") + parts[i];
  return out;
}

// A CSV field, quoted when it holds a comma, a quote or a line end.
std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string out = "\"";
  for (char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

// Bad values listed by name; the rest are counted.
constexpr std::size_t kListedBadValues = 10;

class Writer {
 public:
  Writer(Format format, std::string file, std::ostream& out) : format_(format), file_(std::move(file)), out_(out) {}

  // Findings go out as they are found, so the receipts are counted at the end.
  void Begin() {
    if (format_ == Format::Json) {
      out_ << "{\"file\": " << json(file_).dump() << ", \"findings\": [";
    } else if (format_ == Format::Csv) {
      // The byte-order mark makes spreadsheets read the Japanese text as UTF-8.
      out_ << "\xEF\xBB\xBF" << "receipt,chart,patient,line,kind,record,code,name,diseases,claimed,computed\r\n";
    }
  }

  void Add(const Row& r, FindingKind kind) {
    ++counts_[static_cast<std::size_t>(kind)];
    switch (format_) {
      case Format::Text: {
        out_ << file_ << ":" << r.Line << ": " << r.Kind << " " << r.Record << " " << (r.Code.empty() ? "\"\"" : r.Code);
        if (!r.Name.empty()) out_ << " " << r.Name;
        if (r.Totals) out_ << " claimed " << (r.Claimed.empty() ? "\"\"" : r.Claimed) << " computed " << r.Computed;
        out_ << " (receipt " << r.Receipt << ", chart " << r.Chart << ", " << r.Patient << ")";
        if (!r.Diseases.empty()) out_ << ": " << Join(r.Diseases, ", ");
        out_ << "\n";
        break;
      }
      case Format::Json: {
        json j = {{"receipt", r.Receipt}, {"chart", r.Chart},   {"patient", r.Patient}, {"line", r.Line},
                  {"kind", r.Kind},       {"record", r.Record}, {"code", r.Code},       {"name", r.Name},
                  {"diseases", r.Diseases}};
        if (r.Totals) {
          j["claimed"] = ClaimedJson(r.Claimed);
          j["computed"] = r.Computed;
        }
        out_ << (first_ ? "\n  " : ",\n  ") << j.dump();
        break;
      }
      case Format::Csv: {
        std::vector<std::string> fields = {std::to_string(r.Receipt), r.Chart, r.Patient, std::to_string(r.Line),
                                           r.Kind, r.Record, r.Code, r.Name, Join(r.Diseases, ", "),
                                           r.Totals ? r.Claimed : "", r.Totals ? std::to_string(r.Computed) : ""};
        for (std::string& f : fields) f = CsvField(f);
        out_ << Join(fields, ",") << "\r\n";
        break;
      }
    }
    first_ = false;
  }

  // `bad` are the values of the file that are no numbers where numbers
  // belong: counted, and the first of them listed with their line and field.
  void End(int receipts, const std::vector<BadValue>& bad) {
    receipts_ = receipts;
    const std::size_t listed = std::min(bad.size(), kListedBadValues);
    if (format_ == Format::Json) {
      json counts = json::object();
      for (FindingKind k : kFindingKinds) counts[std::string(FindingKindName(k))] = counts_[static_cast<std::size_t>(k)];
      json badList = json::array();
      for (std::size_t i = 0; i < listed; ++i)
        badList.push_back({{"file", file_}, {"line", bad[i].Line}, {"field", bad[i].Field}, {"message", ToUtf8(bad[i].Message)}});
      out_ << (first_ ? "" : "\n") << "], \"receipts\": " << receipts << ", \"counts\": " << counts.dump()
           << ", \"bad_values\": " << bad.size() << ", \"bad_value_list\": " << badList.dump() << "}\n";
    } else if (format_ == Format::Text) {
      for (std::size_t i = 0; i < listed; ++i)
        out_ << file_ << ":" << bad[i].Line << ": bad-value field " << bad[i].Field << ": " << ToUtf8(bad[i].Message) << "\n";
      std::vector<std::string> parts;
      for (FindingKind k : kFindingKinds)
        parts.push_back(std::string(FindingKindName(k)) + " " + std::to_string(counts_[static_cast<std::size_t>(k)]));
      out_ << file_ << ": " << receipts_ << " receipts, " << Total() << " findings (" << Join(parts, ", ") << ")";
      if (!bad.empty()) out_ << ", " << bad.size() << " bad values";
      out_ << "\n";
    }
    out_.flush();
  }

  long long Total() const {
    long long total = 0;
    for (long long c : counts_) total += c;
    return total;
  }

 private:
  Format format_;
  std::string file_;
  std::ostream& out_;
  int receipts_ = 0;
  bool first_ = true;
  std::array<long long, kFindingKinds.size()> counts_{};
};

void PrintMessages(const std::vector<std::string>& sjisMessages) {
  for (const std::string& m : sjisMessages) std::cerr << ToUtf8(m) << "\n";
}

}  // namespace

int RunCheckCommand(int argc, char** argv) {
  CLI::App app{"Checks every receipt of a claim file; exit status 0 without findings, 1 with, 2 when it cannot check",
               "quillet-cli check"};
  std::string formatName = "text";
  std::string claimFile;
  app.add_option("--format", formatName, "text (FILE:LINE: ...), json or csv")
      ->check(CLI::IsMember({"text", "json", "csv"}));
  app.add_option("CLAIMFILE", claimFile, "the claim file to check");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? 0 : 2;
  }
  const Format format = formatName == "json" ? Format::Json : formatName == "csv" ? Format::Csv : Format::Text;

  // The program's own start-up: the settings and masters of the current
  // folder, with the program's messages.
  MasterFolders folders;
  const Result<ClinicSettings> settings = ReadClinicSettings(folders.Resolve("kvz.ini"));
  if (!settings) {
    std::cerr << "kvz.iniが見つかりません\n";
    return 2;
  }
  folders.WorkPath = settings->WorkPath.value_or("");
  const LoadedMasters loaded = LoadMasters(folders);
  PrintMessages(MasterMessages(loaded.Problems));
  if (!loaded.Complete()) return 2;  // the start-up stopped
  const Masters masters = loaded.View();
  if (claimFile.empty()) {
    std::cerr << "quillet-cli check: no claim file given\n";
    return 2;
  }

  // One pass over the file, without an index: a receipt number the index
  // would refuse does not keep the file from being checked.
  ClaimFile file;
  if (const Status opened = file.Open(NativePath(ToSjis(claimFile))); !opened) {
    std::cerr << "ファイル不明です: " << claimFile << " (" << ToUtf8(opened.Error().Text) << ")\n";
    return 2;
  }
  Writer writer(format, claimFile, std::cout);
  writer.Begin();
  int receipts = 0;
  const Status checked =
      CheckEveryReceipt(file, masters, [&](const Receipt& receipt, const std::vector<Finding>& findings) {
        ++receipts;
        for (const Finding& f : findings) writer.Add(MakeRow(receipt, f, masters), f.Kind);
        return true;
      });
  if (!checked) {
    // A file cut short by a failed read is no checked file: no summary.
    std::cout.flush();
    FileError error = checked.Error();
    error.File = ToSjis(claimFile);
    std::cerr << ToUtf8(Describe(error)) << "\n";
    return 2;
  }
  writer.End(receipts, file.BadValues());
  return writer.Total() > 0 ? 1 : 0;
}

}  // namespace quillet::cli
