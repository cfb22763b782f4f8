// quillet-cli check: every finding of a claim file, for editors, scripts and
// spreadsheets. Starts like the program (settings and masters of the current
// folder, the same start-up messages on standard error) and writes no file.
#include "check_command.hpp"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <iostream>
#include <nlohmann/json.hpp>
#include <span>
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

// Bytes for standard output, gathered and written in large pieces: a finding
// is a line of a hundred bytes, and a stream call for each would cost more
// than making it.
class Output {
 public:
  explicit Output(std::FILE* out) : out_(out) { buffer_.reserve(kSize + 4096); }
  ~Output() { Flush(); }
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  void Write(std::string_view bytes) {
    buffer_.append(bytes);
    if (buffer_.size() >= kSize) Drain();
  }
  void Flush() {
    Drain();
    std::fflush(out_);
  }

 private:
  static constexpr std::size_t kSize = 1 << 20;
  void Drain() {
    if (!buffer_.empty()) std::fwrite(buffer_.data(), 1, buffer_.size(), out_);
    buffer_.clear();
  }
  std::FILE* out_;
  std::string buffer_;
};

// Makes findings into the finished bytes of the format. Const, so that the
// checking threads share one.
class Formatter {
 public:
  Formatter(CheckFormat format, const std::string& file, const Masters& masters)
      : format_(format), visibleFile_(Visible(file)), masters_(masters) {}

  // One finding; `receipt` is null for a finding on the file as a whole. A
  // JSON finding starts with the comma that parts it from the one before.
  void Append(std::string& out, const Receipt* receipt, const Finding& f) const {
    const Row r = MakeRow(receipt, f, masters_);
    switch (format_) {
      case CheckFormat::Text: {
        out += visibleFile_;
        out += ":" + std::to_string(r.Line) + ": " + r.Severity + ": " + r.Kind + " " + r.Record + " ";
        out += r.Code.empty() ? "\"\"" : Visible(r.Code);
        if (!r.Name.empty()) out += " " + Visible(r.Name);
        if (r.Totals)
          out += " claimed " + (r.Claimed.empty() ? std::string("\"\"") : Visible(r.Claimed)) + " computed " +
                 std::to_string(r.Computed);
        if (r.Receipt > 0)
          out += " (receipt " + std::to_string(r.Receipt) + ", chart " + Visible(r.Chart) + ", " + Visible(r.Patient) +
                 ")";
        else
          out += " (the file)";
        if (!r.Diseases.empty()) out += ": " + Visible(Join(r.Diseases, ", "));
        if (!r.Note.empty()) out += ": " + Visible(r.Note);
        out += "\n";
        break;
      }
      case CheckFormat::Json: {
        json j = {{"receipt", r.Receipt > 0 ? json(r.Receipt) : json(nullptr)}, {"chart", r.Chart},   {"patient", r.Patient}, {"line", r.Line},
                  {"kind", r.Kind},       {"severity", r.Severity}, {"record", r.Record}, {"code", r.Code},
                  {"name", r.Name},       {"diseases", r.Diseases}};
        if (r.Totals) {
          j["claimed"] = ClaimedJson(r.Claimed);
          j["computed"] = r.Computed;
        }
        if (r.EarlierReceipt > 0) j["earlier"] = {{"receipt", r.EarlierReceipt}, {"line", r.EarlierLine}};
        if (!r.Note.empty()) j["note"] = r.Note;
        out += ",\n  " + Dump(j);
        break;
      }
      case CheckFormat::Csv: {
        const std::vector<std::string> fields = {
            CsvField(r.Receipt > 0 ? std::to_string(r.Receipt) : "", false), CsvField(r.Chart, true),   CsvField(r.Patient, true),
            CsvField(std::to_string(r.Line), false),    CsvField(r.Kind, false),   CsvField(r.Record, false),
            CsvField(r.Code, true),                     CsvField(r.Name, true),    CsvField(Join(r.Diseases, ", "), true),
            CsvField(r.Totals ? r.Claimed : "", true),  CsvField(r.Totals ? std::to_string(r.Computed) : "", false),
            CsvField(r.Severity, false),                CsvField(r.Note, false)};
        out += Join(fields, ",") + "\r\n";
        break;
      }
    }
  }

 private:
  CheckFormat format_;
  std::string visibleFile_;
  const Masters& masters_;
};

// Puts the formatted findings out in file order, counts them and closes with
// the summary.
class Writer {
 public:
  Writer(CheckFormat format, std::string file, std::FILE* out) : format_(format), file_(std::move(file)), out_(out) {}

  // Findings go out as they are found, so the receipts are counted at the end.
  void Begin() {
    if (format_ == CheckFormat::Json) {
      out_.Write("{\"file\": " + Dump(json(file_)) + ", \"findings\": [");
    } else if (format_ == CheckFormat::Csv) {
      // The byte-order mark makes spreadsheets read the Japanese text as UTF-8.
      out_.Write("\xEF\xBB\xBF"
                 "receipt,chart,patient,line,kind,record,code,name,diseases,claimed,computed,severity,note\r\n");
    }
  }

  void Count(FindingKind kind) {
    ++counts_[static_cast<std::size_t>(kind)];
    ++severities_[static_cast<std::size_t>(SeverityOf(kind))];
  }

  // Findings as Formatter made them, in file order.
  void Put(std::string_view formatted) {
    if (formatted.empty()) return;
    if (first_ && format_ == CheckFormat::Json) formatted.remove_prefix(1);  // no comma before the first
    out_.Write(formatted);
    first_ = false;
  }

  // `bad` are the values of the file that are no numbers where numbers
  // belong: counted, and the first of them listed with their line and field.
  void End(int receipts, const std::vector<FileError>& bad) {
    const std::size_t listed = std::min(bad.size(), kListedBadValues);
    std::string text;
    if (format_ == CheckFormat::Json) {
      json counts = json::object();
      for (FindingKind k : kFindingKinds) counts[std::string(FindingKindName(k))] = counts_[static_cast<std::size_t>(k)];
      json badList = json::array();
      for (std::size_t i = 0; i < listed; ++i)
        badList.push_back({{"file", file_}, {"line", bad[i].Line}, {"field", bad[i].Field}, {"message", ToUtf8(bad[i].Text)}});
      const json severities = {{"error", severities_[static_cast<std::size_t>(Severity::Error)]},
                               {"warning", severities_[static_cast<std::size_t>(Severity::Warning)]}};
      text = std::string(first_ ? "" : "\n") + "], \"receipts\": " + std::to_string(receipts) +
             ", \"counts\": " + Dump(counts) + ", \"severities\": " + Dump(severities) +
             ", \"bad_values\": " + std::to_string(bad.size()) + ", \"bad_value_list\": " + Dump(badList) + "}\n";
    } else if (format_ == CheckFormat::Text) {
      const std::string visibleFile = Visible(file_);
      for (std::size_t i = 0; i < listed; ++i)
        text += visibleFile + ":" + std::to_string(bad[i].Line) + ": bad-value field " + std::to_string(bad[i].Field) +
                ": " + ToUtf8(bad[i].Text) + "\n";
      std::vector<std::string> parts;
      for (FindingKind k : kFindingKinds)
        parts.push_back(std::string(FindingKindName(k)) + " " + std::to_string(counts_[static_cast<std::size_t>(k)]));
      text += visibleFile + ": " + std::to_string(receipts) + " receipts, " + std::to_string(Total()) + " findings (" +
              std::to_string(severities_[static_cast<std::size_t>(Severity::Error)]) + " errors, " +
              std::to_string(severities_[static_cast<std::size_t>(Severity::Warning)]) + " warnings; " +
              Join(parts, ", ") + ")";
      if (!bad.empty()) text += ", " + std::to_string(bad.size()) + " bad values";
      text += "\n";
    }
    out_.Write(text);
    out_.Flush();
  }

  void Flush() { out_.Flush(); }

  long long Total() const {
    long long total = 0;
    for (long long c : counts_) total += c;
    return total;
  }

 private:
  CheckFormat format_;
  std::string file_;
  Output out_;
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
  const CheckFormat format = formatName == "json"  ? CheckFormat::Json
                            : formatName == "csv" ? CheckFormat::Csv
                                                  : CheckFormat::Text;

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
  const Result<CheckCounts> counts = WriteCheck(file, masters, checkSettings.Settings, format, claimFile, stdout);
  if (!counts) {
    FileError error = counts.Error();
    error.File = ToSjis(claimFile);
    std::cerr << Visible(ToUtf8(Describe(error))) << "\n";
    return 2;
  }
  // Zeros, random bytes or another kind of file: no receipt is no clean claim file.
  if (counts->Receipts == 0) {
    std::cerr << Visible(claimFile) << ": レセプト(RE)がありません。請求ファイルではありません\n";
    return 2;
  }
  return counts->Findings > 0 ? 1 : 0;
}

Result<CheckCounts> WriteCheck(ClaimFile& file, const Masters& masters, const CheckSettings& settings,
                               CheckFormat format, const std::string& name, std::FILE* out) {
  const Formatter formatter(format, name, masters);
  Writer writer(format, name, out);
  writer.Begin();
  int receipts = 0;
  std::string duplicate;
  const Status checked = CheckAndFormatEveryReceipt(
      file, masters,
      [&](const Receipt& receipt, std::span<const Finding> findings, std::string& text) {
        for (const Finding& f : findings) formatter.Append(text, &receipt, f);
      },
      [&](const FormattedReceipt& r) {
        ++receipts;
        for (const Finding& f : *r.Findings) writer.Count(f.Kind);
        writer.Put(r.Before);
        if (r.Duplicate) {
          writer.Count(r.Duplicate->Kind);
          duplicate.clear();
          formatter.Append(duplicate, r.Checked, *r.Duplicate);
          writer.Put(duplicate);
        }
        writer.Put(r.After);
        return true;
      },
      nullptr, settings);
  if (!checked) {
    // A file cut short by a failed read is no checked file: no summary.
    writer.Flush();
    return checked.Error();
  }
  // The file as a whole, known once it is read to its end.
  std::string text;
  for (const Finding& f : CheckFileRecords(file.Records())) {
    writer.Count(f.Kind);
    text.clear();
    formatter.Append(text, nullptr, f);
    writer.Put(text);
  }
  writer.End(receipts, file.BadValues());
  return CheckCounts{receipts, writer.Total()};
}

}  // namespace quillet::cli
