// quillet-cli check: every finding of a claim file, for editors, scripts and
// spreadsheets. Starts like the program (settings and masters of the current
// folder, the same start-up messages on standard error) and writes no file.
#include "check_command.hpp"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <filesystem>
#include <system_error>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "check/check_settings.hpp"
#include "check/file_check.hpp"
#include "check/file_findings.hpp"
#include "check/finding.hpp"
#include "masters/load_masters.hpp"
#include "masters/settings.hpp"
#include "platform/paths.hpp"
#include "receipt/claim_file.hpp"
#include "text/cp932.hpp"
#include "text/number.hpp"
#include "text/regular_file.hpp"

namespace quillet::cli {
namespace {

// Keys in the order a reader expects them, not sorted.
using json = nlohmann::ordered_json;

enum class Format { Text, Json, Csv };

// What every format says about one finding, in UTF-8.
struct Row {
  int Receipt = 0;  // 1-based position in the file; 0 for a finding on the file as a whole
  std::string Chart, Patient, Kind, Severity, Record, Code, Name;
  std::int64_t Line = 0;
  std::vector<std::string> Diseases;
  bool Totals = false;    // a points-total or visit-days finding: the two below count
  std::string Claimed;    // as the line writes it
  std::int64_t Computed = 0;
  std::string Note;       // what the clerk reads about it; empty for the older kinds
  std::int32_t EarlierReceipt = 0;  // duplicate-patient: the earlier receipt and its RE line
  std::int64_t EarlierLine = 0;
};

// A text from the file, cut at kTextLimit characters ("…" marks the cut), so
// that one long name cannot multiply into every finding of its receipt.
constexpr std::size_t kTextLimit = 120;
std::string Bounded(const std::string& utf8) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    if ((static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80) continue;  // a continuation byte
    if (++characters > kTextLimit) return utf8.substr(0, i) + "\xE2\x80\xA6";
  }
  return utf8;
}

Row MakeRow(const Receipt* receipt, const Finding& f, const Masters& masters) {
  Row row;
  if (receipt) {
    row.Receipt = receipt->Position + 1;
    row.Chart = Bounded(ToUtf8(receipt->ChartNumber()));
    row.Patient = Bounded(ToUtf8(receipt->PatientName()));
  }
  row.Line = f.Line;
  row.Kind = std::string(FindingKindName(f.Kind));
  row.Severity = std::string(SeverityName(SeverityOf(f.Kind)));
  row.Record = f.Record;
  row.Code = Bounded(ToUtf8(f.Code));
  row.Name = Bounded(ToUtf8(f.Name));
  for (const std::string& name : DiseaseNamesOf(f.Kind, f.DiseaseCodes, masters.Diseases))
    row.Diseases.push_back(Bounded(ToUtf8(name)));
  row.Totals = f.ComparesTotals();
  row.Claimed = Bounded(ToUtf8(f.Claimed));
  row.Computed = f.Computed;
  row.Note = ToUtf8(f.Note);
  row.EarlierReceipt = f.EarlierReceipt;
  row.EarlierLine = f.EarlierLine;
  return row;
}

// The claimed total as a number when it is one, else as written.
json ClaimedJson(const std::string& claimed) {
  // Read as wide as the check reads it; an empty total stays empty.
  const std::optional<std::int64_t> value = ReadCount(claimed, 18);
  return !claimed.empty() && value ? json(*value) : json(claimed);
}

std::string Join(const std::vector<std::string>& parts, const char* separator) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? separator : "") + parts[i];
  return out;
}

// A CSV field, quoted when it holds a comma, a quote or a line end. A text
// from the file that a spreadsheet would take for a formula (=, +, -, @, tab,
// CR first) gets a leading apostrophe, as spreadsheet makers advise.
std::string CsvField(const std::string& text, bool fromFile) {
  std::string cell = text;
  if (fromFile && !cell.empty() && std::string_view("=+-@\t\r").find(cell[0]) != std::string_view::npos)
    cell.insert(0, 1, '\'');
  if (cell.find_first_of(",\"\r\n") == std::string::npos) return cell;
  std::string out = "\"";
  for (char c : cell) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

// Bad values listed by name; the rest are counted.
constexpr std::size_t kListedBadValues = 10;

// Control bytes shown as \xNN, so that one finding is always one line of text
// and nothing from a file reaches the terminal as an escape sequence.
std::string Visible(const std::string& text) {
  std::string out;
  for (char c : text) {
    const unsigned char b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) {
      static const char* const kHex = "0123456789abcdef";
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 15];
    } else {
      out += c;
    }
  }
  return out;
}

// JSON text; bytes that are not UTF-8 (a file name as the system gave it) are
// replaced instead of stopping the output.
std::string Dump(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

class Writer {
 public:
  Writer(Format format, std::string file, std::ostream& out, bool national)
      : format_(format), file_(std::move(file)), out_(out), national_(national) {}

  // Findings go out as they are found, so the receipts are counted at the end.
  void Begin() {
    if (format_ == Format::Json) {
      out_ << "{\"file\": " << Dump(json(file_)) << ", \"findings\": [";
    } else if (format_ == Format::Csv) {
      // The byte-order mark makes spreadsheets read the Japanese text as UTF-8.
      out_ << "\xEF\xBB\xBF"
           << "receipt,chart,patient,line,kind,record,code,name,diseases,claimed,computed,severity,note\r\n";
    }
  }

  void Add(const Row& r, FindingKind kind) {
    ++counts_[static_cast<std::size_t>(kind)];
    ++severities_[static_cast<std::size_t>(SeverityOf(kind))];
    switch (format_) {
      case Format::Text: {
        out_ << Visible(file_) << ":" << r.Line << ": " << r.Severity << ": " << r.Kind << " " << r.Record << " "
             << (r.Code.empty() ? "\"\"" : Visible(r.Code));
        if (!r.Name.empty()) out_ << " " << Visible(r.Name);
        if (r.Totals) out_ << " claimed " << (r.Claimed.empty() ? "\"\"" : Visible(r.Claimed)) << " computed " << r.Computed;
        if (r.Receipt > 0)
          out_ << " (receipt " << r.Receipt << ", chart " << Visible(r.Chart) << ", " << Visible(r.Patient) << ")";
        else
          out_ << " (the file)";
        if (!r.Diseases.empty()) out_ << ": " << Visible(Join(r.Diseases, ", "));
        if (!r.Note.empty()) out_ << ": " << Visible(r.Note);
        out_ << "\n";
        break;
      }
      case Format::Json: {
        json j = {{"receipt", r.Receipt > 0 ? json(r.Receipt) : json(nullptr)}, {"chart", r.Chart},   {"patient", r.Patient}, {"line", r.Line},
                  {"kind", r.Kind},       {"severity", r.Severity}, {"record", r.Record}, {"code", r.Code},
                  {"name", r.Name},       {"diseases", r.Diseases}};
        if (r.Totals) {
          j["claimed"] = ClaimedJson(r.Claimed);
          j["computed"] = r.Computed;
        }
        if (r.EarlierReceipt > 0) j["earlier"] = {{"receipt", r.EarlierReceipt}, {"line", r.EarlierLine}};
        if (!r.Note.empty()) j["note"] = r.Note;
        out_ << (first_ ? "\n  " : ",\n  ") << Dump(j);
        break;
      }
      case Format::Csv: {
        const std::vector<std::string> fields = {
            CsvField(r.Receipt > 0 ? std::to_string(r.Receipt) : "", false), CsvField(r.Chart, true),   CsvField(r.Patient, true),
            CsvField(std::to_string(r.Line), false),    CsvField(r.Kind, false),   CsvField(r.Record, false),
            CsvField(r.Code, true),                     CsvField(r.Name, true),    CsvField(Join(r.Diseases, ", "), true),
            CsvField(r.Totals ? r.Claimed : "", true),  CsvField(r.Totals ? std::to_string(r.Computed) : "", false),
            CsvField(r.Severity, false),                CsvField(r.Note, false)};
        out_ << Join(fields, ",") << "\r\n";
        break;
      }
    }
    first_ = false;
  }

  // `bad` are the values of the file that are no numbers where numbers
  // belong: counted, and the first of them listed with their line and field.
  void End(int receipts, const std::vector<FileError>& bad) {
    receipts_ = receipts;
    const std::size_t listed = std::min(bad.size(), kListedBadValues);
    if (format_ == Format::Json) {
      json counts = json::object();
      for (FindingKind k : kFindingKinds)
        if (Listed(k)) counts[std::string(FindingKindName(k))] = counts_[static_cast<std::size_t>(k)];
      json badList = json::array();
      for (std::size_t i = 0; i < listed; ++i)
        badList.push_back({{"file", file_}, {"line", bad[i].Line}, {"field", bad[i].Field}, {"message", ToUtf8(bad[i].Text)}});
      const json severities = {{"error", severities_[static_cast<std::size_t>(Severity::Error)]},
                               {"warning", severities_[static_cast<std::size_t>(Severity::Warning)]}};
      out_ << (first_ ? "" : "\n") << "], \"receipts\": " << receipts << ", \"counts\": " << Dump(counts)
           << ", \"severities\": " << Dump(severities)
           << ", \"bad_values\": " << bad.size() << ", \"bad_value_list\": " << Dump(badList) << "}\n";
    } else if (format_ == Format::Text) {
      for (std::size_t i = 0; i < listed; ++i)
        out_ << Visible(file_) << ":" << bad[i].Line << ": bad-value field " << bad[i].Field << ": " << ToUtf8(bad[i].Text) << "\n";
      std::vector<std::string> parts;
      for (FindingKind k : kFindingKinds)
        if (Listed(k)) parts.push_back(std::string(FindingKindName(k)) + " " + std::to_string(counts_[static_cast<std::size_t>(k)]));
      out_ << Visible(file_) << ": " << receipts_ << " receipts, " << Total() << " findings ("
           << severities_[static_cast<std::size_t>(Severity::Error)] << " errors, "
           << severities_[static_cast<std::size_t>(Severity::Warning)] << " warnings; " << Join(parts, ", ") << ")";
      if (!bad.empty()) out_ << ", " << bad.size() << " bad values";
      out_ << "\n";
    }
    out_.flush();
  }

  // The kinds of the national masters' rules are counted only when the check
  // ran them: a count of 0 says a rule found nothing, not that it never ran.
  bool Listed(FindingKind k) const { return !NeedsNationalMasters(k) || national_; }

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
  bool national_;  // the national masters' rules ran
  bool first_ = true;
  std::array<long long, kFindingKinds.size()> counts_{};
  std::array<long long, 2> severities_{};  // by Severity
};

// The claim file named on the command line (UTF-8, or the bytes Linux gave):
// a file found as the system names it is taken as it stands, whatever its
// characters; otherwise the name is read the Windows way (drive letters,
// backslashes, CP932) like every path of the clinic's settings.
std::filesystem::path ClaimFilePath(const std::string& argument) {
#ifdef _WIN32
  const std::filesystem::path direct(std::u8string(argument.begin(), argument.end()));
#else
  const std::filesystem::path direct(argument);
#endif
  std::error_code ec;
  if (!argument.empty() && std::filesystem::is_regular_file(direct, ec)) return direct;
  return NativePath(ToSjis(argument));
}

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
    std::cerr << ToUtf8(ClinicSettingsProblem(folders.Resolve("kvz.ini"), settings.Error())) << '\n';
    return 2;
  }
  folders.WorkPath = settings->WorkPath.value_or("");
  const LoadedMasters loaded = LoadMasters(folders);
  PrintMessages(MasterMessages(loaded.Problems));
  if (!loaded.Complete()) return 2;  // the start-up stopped
  const Masters masters = loaded.View();
  // The program's own settings beside kvz.ini; a bad value is told and its default used.
  const LoadedCheckSettings checkSettings =
      ReadCheckSettings(folders.Resolve(kCheckSettingsFile), std::string(kCheckSettingsFile));
  for (const FileError& problem : checkSettings.Problems) std::cerr << Visible(ToUtf8(Describe(problem))) << "\n";
  if (claimFile.empty()) {
    std::cerr << "quillet-cli check: no claim file given\n";
    return 2;
  }

  // One pass over the file, without an index: a receipt number the index
  // would refuse does not keep the file from being checked.
  ClaimFile file;
  if (const Status opened = file.Open(ClaimFilePath(claimFile)); !opened) {
    if (IsReadableFile(ClaimFilePath(claimFile))) {
      FileError error = opened.Error();
      error.File = ToSjis(claimFile);
      std::cerr << Visible(ToUtf8(Describe(error))) << "\n";
      return 2;
    }
    std::cerr << "ファイル不明です: " << Visible(claimFile) << " (" << ToUtf8(opened.Error().Text) << ")\n";
    return 2;
  }
  if (file.Kind() != ClaimKind::Medical) {
    std::cerr << Visible(ToUtf8(Describe(ClaimKindError(ToSjis(claimFile), file.Kind())))) << "\n";
    return 2;
  }
  Writer writer(format, claimFile, std::cout, checkSettings.Settings.National != nullptr);
  writer.Begin();
  int receipts = 0;
  const Status checked =
      CheckEveryReceipt(file, masters, [&](const Receipt& receipt, const std::vector<Finding>& findings) {
        ++receipts;
        for (const Finding& f : findings) writer.Add(MakeRow(&receipt, f, masters), f.Kind);
        return true;
      },
      nullptr, checkSettings.Settings);
  if (!checked) {
    // A file cut short by a failed read is no checked file: no summary.
    std::cout.flush();
    FileError error = checked.Error();
    error.File = ToSjis(claimFile);
    std::cerr << Visible(ToUtf8(Describe(error))) << "\n";
    return 2;
  }
  // The file as a whole, known once it is read to its end.
  for (const Finding& f : CheckFileRecords(file.Records())) writer.Add(MakeRow(nullptr, f, masters), f.Kind);
  writer.End(receipts, file.BadValues());
  // Zeros, random bytes or another kind of file: no receipt is no clean claim file.
  if (receipts == 0) {
    std::cerr << Visible(claimFile) << ": レセプト(RE)がありません。請求ファイルではありません\n";
    return 2;
  }
  return writer.Total() > 0 ? 1 : 0;
}

}  // namespace quillet::cli
