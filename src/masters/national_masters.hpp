#pragma once
// What the checks take from the payers' national masters (the full files as
// the payers publish them: every field quoted, CP932): per procedure its care
// setting, its tie to the visit days, its ages and the day it was abolished,
// the kind of institution it is for, its tie to the add-ons of its notes, the
// judgement fee of its tests, whether it excludes 外来管理加算, and the age
// add-ons it takes by band;
// per drug and per disease the day it was abolished. Codes are kept as
// numbers in tables sorted by code.
//
// A folder holds the masters by their official names, s_ALL<YYYYMMDD>.csv the
// procedures, y_ALL<YYYYMMDD>.csv the drugs, b_<YYYYMMDD>.txt the diseases;
// the newest of each name is read. A master that is missing leaves only its
// rules off.
#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "text/error.hpp"

namespace quillet {

// Columns (1-based) of the procedure master.
namespace national_s {
inline constexpr int Code = 3, CareSetting = 13, VisitDays = 27, DaysOrCount = 28, LowerAge = 41, UpperAge = 42,
                     AbolishedOn = 88;
inline constexpr int Institution = 19, AddOnGroup = 38, AddOnSerial = 39, TestJudgement = 50, TestGroup = 51,
                     ManagementAddition = 56, NoticeKind = 68;
// Four bands of the age add-ons from column 100: lower age, upper age, the
// add-on's code.
inline constexpr int FirstAgeBand = 100, AgeBands = 4;
inline constexpr int MaxCount = 36, MaxCountHandling = 37;  // 上限回数, 上限回数エラー処理
}  // namespace national_s
// Columns of the drug master and of the disease master.
namespace national_y {
inline constexpr int Code = 3, AbolishedOn = 31;
}  // namespace national_y
namespace national_b {
inline constexpr int Code = 3, AbolishedOn = 24;
}  // namespace national_b

// Which receipts may record a procedure (column 13).
enum class CareSetting : std::uint8_t { Any = 0, InpatientOnly = 1, OutpatientOnly = 2 };

// Where a procedure may be billed (column 19); 4 短期滞在手術等基本料３ is
// none of the two.
enum class InstitutionKind : std::uint8_t { Any = 0, HospitalOnly = 1, ClinicOnly = 2 };

// Column 68: how a code is recorded; an add-on (7) belongs to the base of
// the same column 38.
inline constexpr std::uint8_t kNoticeAddOn = 7;
// Column 50: a test or image whose judgement fee is of its group (1), the
// judgement fee itself (2).
inline constexpr std::uint8_t kJudgedTest = 1, kJudgementFee = 2;
// Column 56: a procedure on whose day 外来管理加算 is not billed (1), 外来管理加算 itself (2).
inline constexpr std::uint8_t kExcludesManagement = 1, kManagementAddition = 2;

// The most rows of one file told one by one; the rest are counted.
inline constexpr std::size_t kListedBadRows = 10;

// A last day of use meaning "never abolished".
inline constexpr std::int32_t kNeverAbolished = 99999999;

struct NationalProcedure {
  std::int32_t Code = 0;
  std::int32_t AbolishedOn = kNeverAbolished;  // YYYYMMDD, the last day it may be billed
  CareSetting Setting = CareSetting::Any;
  std::uint8_t VisitDays = 0;    // column 27: 1 at most the visit days, 2 初診・再診 and the like
  std::uint8_t DaysOrCount = 0;  // column 28: with 27 = 2, 1 初診 and 2 再診
  // Columns 41 and 42 as written: two digits of years, or a letter code
  // (AA 生後28日, AE 生後90日, B3 B6 BF BK the first of the month after the
  // 3rd, 6th, 15th, 20th birthday, MG 未就学児); "00" no bound.
  std::array<char, 2> LowerAge{'0', '0'};
  std::array<char, 2> UpperAge{'0', '0'};
  InstitutionKind Institution = InstitutionKind::Any;
  std::uint8_t NoticeKind = 0;          // column 68
  std::uint16_t AddOnGroup = 0;         // column 38 注加算コード, 0 none
  char AddOnSerial = '0';               // column 39 注加算通番: '0' the base, 1-9 A-Z its add-ons
  std::uint8_t TestJudgement = 0;       // column 50
  std::uint8_t TestGroup = 0;           // column 51
  std::uint8_t ManagementAddition = 0;  // column 56
  bool AgeAddOn = false;                // some procedure's bands (columns 100-111) name it
  bool AgeBase = false;                 // its own bands name age add-ons

  // Column 36, the most times it may be billed (0: no limit; the column names
  // no period), and 37: 0 the payer checks the limit, 1 bills the limit.
  std::uint16_t MaxCount = 0;
  std::uint8_t MaxCountHandling = 0;
  bool IsAddOn() const { return NoticeKind == kNoticeAddOn && AddOnGroup != 0 && AddOnSerial != '0'; }
  bool IsBase() const { return NoticeKind != kNoticeAddOn && AddOnGroup != 0 && AddOnSerial == '0'; }
};

// One band of an age add-on (columns 100-111 of its base): the add-on may be
// billed with the base from Lower (at least) to Upper (below), coded as
// columns 41 and 42.
struct NationalAgeBand {
  std::int32_t AddOn = 0;
  std::int32_t Base = 0;
  std::array<char, 2> Lower{'0', '0'};
  std::array<char, 2> Upper{'0', '0'};
};

struct NationalCode {
  std::int32_t Code = 0;
  std::int32_t AbolishedOn = kNeverAbolished;
};

// One master file in use: its name and the date its name carries.
struct NationalFile {
  std::string Name;      // as in the folder (CP932)
  std::int32_t Date = 0; // YYYYMMDD
};

class NationalMasters {
 public:
  // Reads the newest master of each kind in `folder`. `folderName` is the
  // folder as the settings wrote it (CP932), for the messages. Problems() then
  // holds one message per master not found and per row that cannot be read
  // (file, line, column); the rest of the file is used.
  void Load(const std::filesystem::path& folder, std::string_view folderName);
  // The folder written the Windows way (CP932), a relative one below `base`.
  void LoadFrom(std::string_view sjisFolder, const std::filesystem::path& base);

  // Null when the master is not loaded or lacks the code.
  const NationalProcedure* FindProcedure(std::int32_t code) const;
  const NationalCode* FindDrug(std::int32_t code) const;
  const NationalCode* FindDisease(std::int32_t code) const;
  // The bands that name the age add-on `addOn`, by base code.
  std::span<const NationalAgeBand> AgeBandsOf(std::int32_t addOn) const;
  // The base codes of a 注加算コード (column 39 = 0), in code order.
  std::span<const std::int32_t> BasesOf(std::uint16_t addOnGroup) const;
  // Whether the procedure has a 上限回数 (column 36): a search among the few
  // codes that do, before the procedure's row is looked up.
  bool HasMaxCount(std::int32_t code) const {
    return std::binary_search(limited_.begin(), limited_.end(), code);
  }

  bool HasProcedures() const { return procedures_.File.Date != 0; }
  bool HasDrugs() const { return drugs_.File.Date != 0; }
  bool HasDiseases() const { return diseases_.File.Date != 0; }
  // The files in use, procedures, drugs, diseases (those loaded).
  std::vector<NationalFile> Files() const;
  const std::vector<FileError>& Problems() const { return problems_; }

  std::size_t ProcedureCount() const { return procedures_.Rows.size(); }
  std::size_t DrugCount() const { return drugs_.Rows.size(); }
  std::size_t DiseaseCount() const { return diseases_.Rows.size(); }

 private:
  // After the procedures are read: their age bands by add-on, and the bases of each 注加算コード.
  void IndexProcedures(std::vector<NationalAgeBand> bands);

  template <typename Row>
  struct Table {
    NationalFile File;
    std::vector<Row> Rows;  // sorted by Code, one row per code
  };
  Table<NationalProcedure> procedures_;
  Table<NationalCode> drugs_;
  Table<NationalCode> diseases_;
  std::vector<NationalAgeBand> ageBands_;  // by add-on, then base
  // The bases of each 注加算コード, sorted by group then code: two columns.
  std::vector<std::uint16_t> baseGroups_;
  std::vector<std::int32_t> baseCodes_;
  std::vector<FileError> problems_;
  std::vector<std::int32_t> limited_;  // the procedure codes with a 上限回数, sorted
};

// The newest file in `folder` named prefix + YYYYMMDD + suffix ("s_ALL",
// ".csv"); its name is empty when there is none.
NationalFile NewestMasterFile(const std::filesystem::path& folder, std::string_view prefix, std::string_view suffix);

// Whether a procedure may be billed to a patient born `birth` on `date` (both
// YYYYMMDD) by its column 41 or 42 code: `lower` true for 41 (age at least),
// false for 42 (age below). An unknown code sets nothing and gives true.
// Completed years of age on `date` of one born `birth` (YYYYMMDD both): one
// year more on each birthday.
int AgeInYears(std::int32_t birth, std::int32_t date);

bool WithinAgeBound(std::array<char, 2> bound, bool lower, std::int32_t birth, std::int32_t date);

}  // namespace quillet
