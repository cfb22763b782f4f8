// quillet-cli check: every finding of a claim file, for editors, scripts and
// spreadsheets. Starts like the program (settings and masters of the current
// folder, the same start-up messages on standard error) and writes no file.
#include "check_command.hpp"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <array>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <iostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "check/check_settings.hpp"
#include "check/earlier_claims.hpp"
#include "check/file_check.hpp"
#include "check/file_findings.hpp"
#include "check/finding.hpp"
#include "json_writer.hpp"
#include "masters/load_masters.hpp"
#include "masters/settings.hpp"
#include "platform/paths.hpp"
#include "receipt/claim_file.hpp"
#include "text/cp932.hpp"
#include "text/csv.hpp"
#include "text/number.hpp"
#include "text/regular_file.hpp"

namespace quillet::cli {
namespace {

// A text from the file, cut at kTextLimit characters ("…" marks the cut), so
// that one long name cannot multiply into every finding of its receipt.
constexpr std::size_t kTextLimit = 120;

// Appends a text of the file (CP932) in UTF-8, cut at `limit` characters
// before it is converted: a name of 64 KB on every line costs its first
// characters only.
void AppendBounded(std::string& out, std::string_view sjis, std::size_t limit = kTextLimit) {
  const std::string_view kept = FirstChars(sjis, limit);
  AppendUtf8(out, kept);
  if (kept.size() < sjis.size()) out += "\xE2\x80\xA6";
}

// A note is the program's own sentence around values of the file (a date as
// written, a number): bounded like them, with room for the sentence.
constexpr std::size_t kNoteLimit = 4 * kTextLimit;

void AppendInt(std::string& out, std::int64_t value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, static_cast<std::size_t>(end - digits));
}

std::string Join(const std::vector<std::string>& parts, const char* separator) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? separator : "") + parts[i];
  return out;
}

// Bad values listed by name; the rest are counted.
constexpr std::size_t kListedBadValues = 10;

std::string Visible(const std::string& text) {
  std::string out = text;
  VisibleInPlace(out, 0);
  return out;
}


// JSON text of a string; bytes that are not UTF-8 (a file name as the system
// gave it) are replaced instead of stopping the output.
std::string JsonString(std::string_view text) {
  std::string out = "\"";
  AppendJsonEscaped(out, text);
  return out + "\"";
}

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
    if (bytes.size() >= kDirect) {
      // A batch's findings at once: written where they lie, not copied first.
      Drain();
      std::fwrite(bytes.data(), 1, bytes.size(), out_);
      return;
    }
    buffer_.append(bytes);
    if (buffer_.size() >= kSize) Drain();
  }
  void Flush() {
    Drain();
    std::fflush(out_);
  }

 private:
  static constexpr std::size_t kSize = 1 << 20;
  static constexpr std::size_t kDirect = 64 * 1024;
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

  // Findings of one receipt (null: of the file as a whole). A JSON finding
  // starts with the comma that parts it from the one before.
  void Append(std::string& out, const Receipt* receipt, std::span<const Finding> findings) const {
    if (!receipt) return Append(out, static_cast<const Owner*>(nullptr), findings);
    const Owner owner{receipt->Position, receipt->ChartNumber(), receipt->PatientName()};
    Append(out, &owner, findings);
  }
  // What the findings tell of the receipt they belong to.
  struct Owner {
    std::int32_t Position = 0;
    std::string_view ChartNumber, PatientName;  // CP932, as the RE line has them
  };
  void Append(std::string& out, const Owner* receipt, std::span<const Finding> findings) const {
    // The receipt's chart number and patient, made once for all its findings.
    thread_local std::string chart, patient;
    chart.clear();
    patient.clear();
    if (receipt) {
      Field(chart, receipt->ChartNumber);
      Field(patient, receipt->PatientName);
    } else if (format_ == CheckFormat::Json) {
      chart = patient = "\"\"";
    }
    for (const Finding& f : findings) {
      switch (format_) {
        case CheckFormat::Text: Text(out, receipt, f, chart, patient); break;
        case CheckFormat::Json: Json(out, receipt, f, chart, patient); break;
        case CheckFormat::Csv: Csv(out, receipt, f, chart, patient); break;
      }
    }
  }

 private:
  // A text of the file as the format writes it: shown, quoted, or made a field.
  void Field(std::string& out, std::string_view sjis) const {
    if (format_ == CheckFormat::Json) out += '"';
    const std::size_t at = out.size();
    AppendBounded(out, sjis);
    if (format_ == CheckFormat::Text) {
      VisibleInPlace(out, at);
    } else if (format_ == CheckFormat::Json) {
      EscapeJsonInPlace(out, at);
      out += '"';
    } else {
      CsvInPlace(out, at, true);
    }
  }

  // A text of the file as a JSON string.
  static void JsonText(JsonWriter& j, std::string_view sjis) {
    const std::size_t at = j.OpenString();
    AppendBounded(j.Out(), sjis);
    j.CloseString(at);
  }

  std::vector<std::string> Diseases(const Finding& f) const {
    return DiseaseNamesOf(f.Kind, f.DiseaseCodes, masters_.Diseases);
  }

  void Text(std::string& out, const Owner* receipt, const Finding& f, const std::string& chart,
            const std::string& patient) const {
    out += visibleFile_;
    out += ':';
    AppendInt(out, f.Line);
    out += ": ";
    out += SeverityName(SeverityOf(f.Kind));
    out += ": ";
    out += FindingKindName(f.Kind);
    out += ' ';
    out += f.Record;
    out += ' ';
    if (f.Code.empty()) out += "\"\"";
    else Field(out, f.Code);
    if (!f.Name.empty()) {
      out += ' ';
      Field(out, f.Name.View());
    }
    if (f.ComparesTotals()) {
      out += " claimed ";
      if (f.Claimed.empty()) out += "\"\"";
      else Field(out, f.Claimed);
      out += " computed ";
      AppendInt(out, f.Computed);
    }
    if (receipt) {
      out += " (receipt ";
      AppendInt(out, receipt->Position + 1);
      out += ", chart ";
      out += chart;
      out += ", ";
      out += patient;
      out += ')';
    } else {
      out += " (the file)";
    }
    const std::vector<std::string> diseases = Diseases(f);
    if (!diseases.empty()) {
      out += ": ";
      const std::size_t at = out.size();
      for (std::size_t i = 0; i < diseases.size(); ++i) {
        if (i) out += ", ";
        AppendBounded(out, diseases[i]);
      }
      VisibleInPlace(out, at);
    }
    if (!f.Note.empty()) {
      out += ": ";
      const std::size_t at = out.size();
      AppendBounded(out, f.Note, kNoteLimit);
      VisibleInPlace(out, at);
    }
    out += '\n';
  }

  void Json(std::string& out, const Owner* receipt, const Finding& f, const std::string& chart,
            const std::string& patient) const {
    out += ",\n  ";
    JsonWriter j(out);
    j.BeginObject().Key("receipt");
    if (receipt) j.Int(receipt->Position + 1);
    else j.Null();
    j.Key("chart").Raw(chart).Key("patient").Raw(patient).Key("line").Int(f.Line);
    j.Key("kind").String(FindingKindName(f.Kind)).Key("severity").String(SeverityName(SeverityOf(f.Kind)));
    j.Key("record").String(f.Record);
    JsonText(j.Key("code"), f.Code);
    JsonText(j.Key("name"), f.Name.View());
    j.Key("diseases").BeginArray();
    for (const std::string& name : Diseases(f)) JsonText(j, name);
    j.EndArray();
    if (f.ComparesTotals()) {
      // The claimed total as a number when it is one (read as wide as the
      // check reads it), else as written; an empty total stays empty.
      thread_local std::string claimed;
      claimed.clear();
      AppendBounded(claimed, f.Claimed);
      const std::optional<std::int64_t> value = ReadCount(claimed, 18);
      j.Key("claimed");
      if (!claimed.empty() && value) j.Int(*value);
      else j.String(claimed);
      j.Key("computed").Int(f.Computed);
    }
    if (f.EarlierReceipt > 0)
      j.Key("earlier").BeginObject().Key("receipt").Int(f.EarlierReceipt).Key("line").Int(f.EarlierLine).EndObject();
    if (!f.Note.empty()) {
      j.Key("note");
      const std::size_t at = j.OpenString();
      AppendBounded(out, f.Note, kNoteLimit);
      j.CloseString(at);
    }
    j.EndObject();
  }

  void Csv(std::string& out, const Owner* receipt, const Finding& f, const std::string& chart,
           const std::string& patient) const {
    // Fields of the program's own: CsvInPlace(..., false) where they could hold a separator.
    auto own = [&](std::string_view text) {
      const std::size_t at = out.size();
      out += text;
      CsvInPlace(out, at, false);
    };
    if (receipt) AppendInt(out, receipt->Position + 1);
    out += ',';
    out += chart;
    out += ',';
    out += patient;
    out += ',';
    AppendInt(out, f.Line);
    out += ',';
    own(FindingKindName(f.Kind));
    out += ',';
    own(f.Record);
    out += ',';
    Field(out, f.Code);
    out += ',';
    Field(out, f.Name.View());
    out += ',';
    const std::vector<std::string> diseases = Diseases(f);
    const std::size_t at = out.size();
    for (std::size_t i = 0; i < diseases.size(); ++i) {
      if (i) out += ", ";
      AppendBounded(out, diseases[i]);
    }
    CsvInPlace(out, at, true);
    out += ',';
    if (f.ComparesTotals()) {
      Field(out, f.Claimed);
      out += ',';
      AppendInt(out, f.Computed);
    } else {
      out += ',';
    }
    out += ',';
    own(SeverityName(SeverityOf(f.Kind)));
    out += ',';
    const std::size_t note = out.size();
    AppendBounded(out, f.Note, kNoteLimit);
    CsvInPlace(out, note, false);
    out += "\r\n";
  }

  CheckFormat format_;
  std::string visibleFile_;
  const Masters& masters_;
};

// The kinds quillet.ini turned off, by name in the table's order.
std::vector<std::string_view> TurnedOff(const CheckSettings& settings) {
  std::vector<std::string_view> off;
  for (FindingKind k : kFindingKinds)
    if (!settings.On(k)) off.push_back(FindingKindName(k));
  return off;
}

// Puts the formatted findings out in file order, counts them and closes with
// the summary.
class Writer {
 public:
  Writer(CheckFormat format, std::string file, std::FILE* out, const CheckSettings& settings)
      : format_(format), settings_(settings), file_(std::move(file)), out_(out) {
    // A kind is counted only when the check ran it: a count of 0 says a rule
    // found nothing, not that it never ran (the payers' tables' rules run with
    // their tables only, those across months with earlier months; quillet.ini
    // may turn a kind off).
    for (FindingKind k : kFindingKinds) listed_[static_cast<std::size_t>(k)] = KindRuns(settings, k) && settings.On(k);
  }

  // Findings go out as they are found, so the receipts are counted at the end.
  void Begin() {
    if (format_ == CheckFormat::Json) {
      out_.Write("{\"file\": " + JsonString(file_) + ", \"findings\": [");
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

  // Findings as Formatter made them, in file order. Text that follows the
  // text put before it in memory is held, to go out in one piece at the next
  // Release() or at text that does not follow.
  void Put(std::string_view formatted) {
    if (formatted.empty()) return;
    if (first_ && format_ == CheckFormat::Json) formatted.remove_prefix(1);  // no comma before the first
    first_ = false;
    if (held_.data() + held_.size() == formatted.data()) {
      held_ = std::string_view(held_.data(), held_.size() + formatted.size());
      return;
    }
    Release();
    held_ = formatted;
  }
  // Puts out the text held: before the text it views goes.
  void Release() {
    if (!held_.empty()) out_.Write(held_);
    held_ = {};
  }

  // `bad` are the values of the file that are no numbers where numbers
  // belong: counted, and the first of them listed with their line and field.
  void End(int receipts, const std::vector<FileError>& bad, bool returned) {
    Release();
    const std::size_t listed = std::min(bad.size(), kListedBadValues);
    std::string text;
    if (format_ == CheckFormat::Json) {
      std::string counts, severities, badList;
      JsonWriter c(counts);
      c.BeginObject();
      for (FindingKind k : kFindingKinds)
        if (Listed(k)) c.Key(FindingKindName(k)).Int(counts_[static_cast<std::size_t>(k)]);
      c.EndObject();
      // The kinds quillet.ini turned off, after the counts they are missing
      // from; without any, the output is as it always was.
      const std::vector<std::string_view> off = TurnedOff(settings_);
      if (!off.empty()) {
        counts += ", \"off\": ";
        JsonWriter o(counts);
        o.BeginArray();
        for (std::string_view name : off) o.String(name);
        o.EndArray();
      }
      JsonWriter(severities)
          .BeginObject()
          .Key("error")
          .Int(severities_[static_cast<std::size_t>(Severity::Error)])
          .Key("warning")
          .Int(severities_[static_cast<std::size_t>(Severity::Warning)])
          .EndObject();
      JsonWriter b(badList);
      b.BeginArray();
      for (std::size_t i = 0; i < listed; ++i)
        b.BeginObject()
            .Key("file")
            .String(file_)
            .Key("line")
            .Int(bad[i].Line)
            .Key("field")
            .Int(bad[i].Field)
            .Key("message")
            .String(ToUtf8(bad[i].Text))
            .EndObject();
      b.EndArray();
      text = std::string(first_ ? "" : "\n") + "], \"receipts\": " + std::to_string(receipts) + ", \"counts\": " +
             counts + ", \"severities\": " + severities + ", \"bad_values\": " + std::to_string(bad.size()) +
             ", \"bad_value_list\": " + badList + (returned ? ", \"returned\": true" : "") + "}\n";
    } else if (format_ == CheckFormat::Text) {
      const std::string visibleFile = Visible(file_);
      for (std::size_t i = 0; i < listed; ++i)
        text += visibleFile + ":" + std::to_string(bad[i].Line) + ": bad-value field " + std::to_string(bad[i].Field) +
                ": " + Visible(ToUtf8(bad[i].Text)) + "\n";
      std::vector<std::string> parts;
      for (FindingKind k : kFindingKinds)
        if (Listed(k)) parts.push_back(std::string(FindingKindName(k)) + " " + std::to_string(counts_[static_cast<std::size_t>(k)]));
      text += visibleFile + ": " + std::to_string(receipts) + " receipts, " + std::to_string(Total()) + " findings (" +
              std::to_string(severities_[static_cast<std::size_t>(Severity::Error)]) + " errors, " +
              std::to_string(severities_[static_cast<std::size_t>(Severity::Warning)]) + " warnings; " +
              Join(parts, ", ");
      if (const std::vector<std::string_view> off = TurnedOff(settings_); !off.empty()) {
        text += "; off:";
        for (std::string_view name : off) text += " " + std::string(name);
      }
      text += ")";
      if (!bad.empty()) text += ", " + std::to_string(bad.size()) + " bad values";
      text += "\n";
    }
    out_.Write(text);
    out_.Flush();
  }

  void Flush() {
    Release();
    out_.Flush();
  }

  bool Listed(FindingKind k) const { return listed_[static_cast<std::size_t>(k)]; }

  long long Total() const {
    long long total = 0;
    for (long long c : counts_) total += c;
    return total;
  }

 private:
  CheckFormat format_;
  const CheckSettings& settings_;
  std::array<bool, kFindingKinds.size()> listed_{};  // by kind: its rule ran
  std::string file_;
  Output out_;
  std::string_view held_;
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

PdfReport pdfReport = nullptr;

}  // namespace

void SetPdfReport(PdfReport report) { pdfReport = report; }

int RunCheckCommand(int argc, char** argv) {
  CLI::App app{"Checks every receipt of a claim file; exit status 0 without findings, 1 with, 2 when it cannot check",
               "quillet-cli check"};
  std::string formatName = "text";
  std::string claimFile;
  std::string output;
  app.add_option("--format", formatName, "text (FILE:LINE: ...), json, csv or pdf (the printed report; needs --output)")
      ->check(CLI::IsMember({"text", "json", "csv", "pdf"}));
  app.add_option("--output", output, "the file the pdf report is written to");
  app.add_option("CLAIMFILE", claimFile, "the claim file to check");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? 0 : 2;
  }
  const bool pdf = formatName == "pdf";
  if (pdf && output.empty()) {
    std::cerr << "quillet-cli check: --format pdf needs --output FILE\n";
    return 2;
  }
  if (pdf && !pdfReport) {
    std::cerr << "quillet-cli check: this build writes no pdf report (built without Qt)\n";
    return 2;
  }
  if (!pdf && !output.empty()) {
    std::cerr << "quillet-cli check: --output is for --format pdf\n";
    return 2;
  }
  const CheckFormat format = formatName == "json"  ? CheckFormat::Json
                            : formatName == "csv" ? CheckFormat::Csv
                                                  : CheckFormat::Text;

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
  for (const FileError& note : checkSettings.InUse) std::cerr << Visible(ToUtf8(Describe(note))) << "\n";
  for (const FileError& problem : checkSettings.Problems) std::cerr << Visible(ToUtf8(Describe(problem))) << "\n";
  if (const std::vector<std::string_view> off = TurnedOff(checkSettings.Settings); !off.empty()) {
    std::cerr << kCheckSettingsFile << "で止めている確認（数えず、出しません）:";
    for (std::string_view name : off) std::cerr << ' ' << name;
    std::cerr << '\n';
  }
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
  // The earlier months for this file, told before its findings.
  CheckSettings settingsForFile = checkSettings.Settings;
  std::vector<FileError> earlierTold;
  settingsForFile.Earlier = ReadEarlierClaimsFor(file, settingsForFile, earlierTold);
  for (const FileError& told : earlierTold) std::cerr << Visible(ToUtf8(Describe(told))) << "\n";
  if (pdf) return pdfReport(claimFile, ClaimFilePath(claimFile), masters, settingsForFile, output);
  const Result<CheckCounts> counts = WriteCheck(file, masters, settingsForFile, format, claimFile, stdout);
  if (!counts) {
    FileError error = counts.Error();
    error.File = ToSjis(claimFile);
    std::cerr << Visible(ToUtf8(Describe(error))) << "\n";
    return 2;
  }
  // Known once the file is read: its name, or the payer's records in it.
  if (const std::string returned = ReturnedFileNote(file.ReturnedByName(), file.Records()); !returned.empty())
    std::cerr << Visible(claimFile) << ": " << ToUtf8(returned) << "\n";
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
  Writer writer(format, name, out, settings);
  writer.Begin();
  int receipts = 0;
  std::string duplicate;
  const Status checked = CheckAndFormatEveryReceipt(
      file, masters,
      [&](const Receipt& receipt, std::span<const Finding> findings, std::string& text) {
        formatter.Append(text, &receipt, findings);
      },
      [&](const FormattedReceipt& r) {
        ++receipts;
        for (const FindingKind kind : r.Kinds) writer.Count(kind);
        writer.Put(r.Before);
        if (r.Duplicate) {
          writer.Count(r.Duplicate->Kind);
          duplicate.clear();
          const Formatter::Owner owner{r.Position, r.ChartNumber, r.PatientName};
          formatter.Append(duplicate, &owner, std::span<const Finding>(r.Duplicate, 1));
          writer.Put(duplicate);
          writer.Release();  // `duplicate` is made again for the next
        }
        writer.Put(r.After);
        if (r.TextEnds) writer.Release();
        return true;
      },
      nullptr, settings);
  if (!checked) {
    // A file cut short by a failed read is no checked file: no summary.
    writer.Flush();
    return checked.Error();
  }
  // The file as a whole, known once it is read to its end.
  const std::vector<Finding> fileFindings = CheckFileRecords(file.Records());
  std::string text;
  for (const Finding& f : fileFindings) writer.Count(f.Kind);
  formatter.Append(text, static_cast<const Formatter::Owner*>(nullptr), fileFindings);
  writer.Put(text);
  writer.Release();
  writer.End(receipts, file.BadValues(), file.Returned());
  return CheckCounts{receipts, writer.Total()};
}

}  // namespace quillet::cli
