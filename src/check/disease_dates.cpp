#include "check/disease_dates.hpp"

#include <cstdio>
#include <string>

#include "check/receipt_check.hpp"
#include "text/cp932.hpp"
#include "text/number.hpp"
#include "view/dates.hpp"

namespace quillet {
namespace {

// Exactly `count` digits (at most 9).
std::optional<int> Digits(std::string_view s, std::size_t count) {
  if (s.size() != count) return std::nullopt;
  const std::optional<std::int64_t> value = ReadCount(s, count);
  if (!value) return std::nullopt;
  return static_cast<int>(*value);
}

int DaysIn(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// "2021/12/01" and "2021/12" for the clerk.
std::string ShowDate(int yyyymmdd) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d/%02d/%02d", yyyymmdd / 10000, yyyymmdd / 100 % 100, yyyymmdd % 100);
  return text;
}
std::string ShowMonth(int yyyymm) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d/%02d", yyyymm / 100, yyyymm % 100);
  return text;
}

int MonthIndex(int yyyymm) { return yyyymm / 100 * 12 + yyyymm % 100 - 1; }

// The fixed texts of the notes in CP932, converted once: a file may hold many.
struct NoteTexts {
  std::string Birth = ToSjis("生年月日 "), Start = ToSjis("開始日 "), NoDate = ToSjis(" は日付ではありません"),
              AfterMonth = ToSjis(" が診療年月 "), After = ToSjis(" より後です"), BeforeBirth = ToSjis(" が生年月日 "),
              Before = ToSjis(" より前です"), Suspected = ToSjis("疑い病名が開始日 "), From = ToSjis(" から "),
              Open = ToSjis("か月継続中です（"), Limit = ToSjis("か月まで）。確定か中止を確かめてください");
};
const NoteTexts& Texts() {
  static const NoteTexts texts;
  return texts;
}

}  // namespace

std::optional<int> ReadClaimDate(std::string_view field) {
  const std::optional<int> date = Digits(WesternDate(field), 8);
  if (!date) return std::nullopt;
  const int year = *date / 10000, month = *date / 100 % 100, day = *date % 100;
  if (year < 1868 || month < 1 || month > 12 || day < 1 || day > DaysIn(year, month)) return std::nullopt;
  return date;
}

std::optional<int> ReadClaimMonth(std::string_view field) {
  const std::optional<int> month = Digits(WesternYearMonth(field), 6);
  if (!month || *month / 100 < 1868 || *month % 100 < 1 || *month % 100 > 12) return std::nullopt;
  return month;
}

bool IsSuspected(SyLine line) {
  bool suspected = false;
  ForEachModifierGroup(line.Modifiers(), [&](std::string_view group) { suspected |= group == "8002"; });
  if (suspected) return true;
  static const std::string kSuspected = ToSjis("の疑い");
  const std::string_view text = line.Text();
  return text.size() >= kSuspected.size() && text.substr(text.size() - kSuspected.size()) == kSuspected;
}

DiseaseDates::DiseaseDates(ReLine reLine, const CheckSettings& settings)
    : settings_(settings),
      month_(ReadClaimMonth(reLine.TreatmentMonth())),
      birth_(ReadClaimDate(reLine.BirthDate())) {}

void DiseaseDates::CheckBirth(ReLine reLine, std::vector<Finding>& out) const {
  if (!settings_.On(FindingKind::DiseaseDate)) return;
  const std::string_view written = reLine.BirthDate();
  const NoteTexts& t = Texts();
  std::string note;
  if (!birth_ && !written.empty())
    note = t.Birth + std::string(written) + t.NoDate;
  else if (birth_ && month_ && *birth_ / 100 > *month_)
    note = t.Birth + ShowDate(*birth_) + t.AfterMonth + ShowMonth(*month_) + t.After;
  if (note.empty()) return;
  Finding& f = out.emplace_back();
  f.Kind = FindingKind::DiseaseDate;
  f.Line = reLine.LineNumber();
  f.Record = "RE";
  f.Code = std::string(written);
  f.Name = std::string(reLine.PatientName());
  f.Part = FindingPart::Field;
  f.Field = re::BirthDate;
  f.Note = std::move(note);
}

void DiseaseDates::CheckDisease(SyLine line, MasterText masterName,
                                std::vector<Finding>& out) const {
  const std::string_view written = line.StartDate();
  const std::optional<int> start = ReadClaimDate(written);
  const NoteTexts& t = Texts();
  auto add = [&](FindingKind kind, std::string note) {
    Finding& f = out.emplace_back();
    f.Kind = kind;
    f.Line = line.LineNumber();
    f.Record = "SY";
    f.Code = std::string(line.Code());
    f.Name = masterName ? FindingText(masterName) : FindingText(std::string(line.Text()));
    f.Note = std::move(note);
  };
  if (settings_.On(FindingKind::DiseaseDate)) {
    if (!start && !written.empty())
      add(FindingKind::DiseaseDate, t.Start + std::string(written) + t.NoDate);
    else if (start && month_ && *start / 100 > *month_)
      add(FindingKind::DiseaseDate, t.Start + ShowDate(*start) + t.AfterMonth + ShowMonth(*month_) + t.After);
    else if (start && birth_ && *start < *birth_)
      add(FindingKind::DiseaseDate, t.Start + ShowDate(*start) + t.BeforeBirth + ShowDate(*birth_) + t.Before);
  }
  if (settings_.On(FindingKind::SuspectedDisease) && start && month_ && line.Outcome() == "1" &&
      IsSuspected(line)) {
    const int months = MonthIndex(*month_) - MonthIndex(*start / 100);
    if (months > settings_.SuspectedDiseaseMonths)
      add(FindingKind::SuspectedDisease, t.Suspected + ShowDate(*start) + t.From + std::to_string(months) + t.Open +
                                             std::to_string(settings_.SuspectedDiseaseMonths) + t.Limit);
  }
}

}  // namespace quillet
