#pragma once
// What the checks take from the payers' national masters (the full files as
// the payers publish them: every field quoted, CP932): per procedure its care
// setting, its tie to the visit days, its ages, the disease, drug and quantity
// it needs and the day it was abolished, the kind of institution it is for,
// its tie to the add-ons of its notes, the judgement fee of its tests, whether
// it excludes 外来管理加算, the age add-ons it takes by band and its 上限回数; per drug its kind (麻薬 and the like);
// per disease what it is billed for and whether it may stand alone; per
// material, modifier and comment the day it was abolished. Codes are kept as
// numbers in tables sorted by code, and only the columns the rules read.
//
// A folder holds the masters by their official names, s_ALL<YYYYMMDD>.csv the
// procedures, y_ALL<YYYYMMDD>.csv the drugs, t_ALL<YYYYMMDD>.csv the
// materials, b_<YYYYMMDD>.txt the diseases, z_<YYYYMMDD>.txt the modifiers,
// c_ALL<YYYYMMDD>.csv the comments; the newest of each name is read. A master
// that is missing leaves only its rules off.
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
// データ規格コード (a quantity is needed), 傷病名関連区分, 医薬品関連区分, and of
// the きざみ columns 下限値, きざみ値 and 上下限エラー処理.
inline constexpr int QuantityUnit = 8, DiseaseKind = 25, DrugKind = 29, StepLower = 31, StepSize = 33,
                     StepError = 35;
inline constexpr int Institution = 19, AddOnGroup = 38, AddOnSerial = 39, TestJudgement = 50, TestGroup = 51,
                     ManagementAddition = 56, NoticeKind = 68;
// Four bands of the age add-ons from column 100: lower age, upper age, the
// add-on's code.
inline constexpr int FirstAgeBand = 100, AgeBands = 4;
inline constexpr int LastRead = FirstAgeBand + 3 * AgeBands - 1;  // the last column a rule reads
inline constexpr int MaxCount = 36, MaxCountHandling = 37;  // 上限回数, 上限回数エラー処理
}  // namespace national_s
// Columns of the drug master and of the disease master.
namespace national_y {
// 麻薬・毒薬・覚醒剤原料・向精神薬, 神経破壊剤, 生物学的製剤.
inline constexpr int Code = 3, Narcotic = 14, NerveDestroying = 15, Biological = 16, AbolishedOn = 31;
}  // namespace national_y
namespace national_b {
// 単独使用禁止区分, 保険請求外区分, 特定疾患等対象区分, 難病外来対象区分.
inline constexpr int Code = 3, NeedsModifier = 19, NotPaid = 20, SpecificDisease = 21, AbolishedOn = 24,
                     IntractableDisease = 43;
}  // namespace national_b
// Columns of the material, modifier and comment masters (the comment's code
// stands after its last day of use).
namespace national_t {
inline constexpr int Code = 3, AbolishedOn = 30;
}  // namespace national_t
namespace national_z {
inline constexpr int Code = 3, AbolishedOn = 16;
}  // namespace national_z
namespace national_c {
inline constexpr int AbolishedOn = 22, Code = 23;
}  // namespace national_c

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

// Which receipts may record a procedure (column 13).
enum class CareSetting : std::uint8_t { Any = 0, InpatientOnly = 1, OutpatientOnly = 2 };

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
  // What billing it needs. Column 25: a disease of a kind (3 皮膚科特定疾患
  // (Ⅰ), 4 (Ⅱ), 5 特定疾患, 7 てんかん, 9 難病外来); column 29: a drug of a
  // kind (1 麻薬・毒薬・覚醒剤原料・向精神薬, 3 神経破壊剤, 4 生物学的製剤);
  // column 8: a quantity (its unit; 0 none). Columns 31, 33 and 35: a quantity
  // at or below 下限値 − きざみ値 is not billed where 35 is 2 or 3.
  std::uint8_t DiseaseKind = 0;
  std::uint8_t DrugKind = 0;
  std::uint8_t StepError = 0;
  std::uint16_t QuantityUnit = 0;
  std::int32_t StepLower = 0;
  std::int32_t StepSize = 0;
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
  // Its own age bands as read (columns 100-111), gathered by add-on once the
  // file is read: lower, upper, the add-on's code (0 an unused band).
  struct Band {
    std::array<char, 2> Lower{'0', '0'};
    std::array<char, 2> Upper{'0', '0'};
    std::int32_t AddOn = 0;
  };
  std::array<Band, national_s::AgeBands> Bands{};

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

struct NationalDrug {
  std::int32_t Code = 0;
  std::int32_t AbolishedOn = kNeverAbolished;
  std::uint8_t Narcotic = 0;  // column 14: 1 麻薬, 2 毒薬, 3 覚醒剤原料, 5 向精神薬; 0 none
  bool NerveDestroying = false;  // column 15 = 1
  bool Biological = false;       // column 16 = 1
};

struct NationalDisease {
  std::int32_t Code = 0;
  std::int32_t AbolishedOn = kNeverAbolished;
  // Column 21: the fees it is the disease of (3, 4 皮膚科特定疾患指導管理料
  // (Ⅰ), (Ⅱ); 5 特定疾患療養管理料; 7 てんかん指導料; 8 both 5 and 7); column
  // 43: 9 難病外来指導管理料.
  std::uint8_t SpecificDisease = 0;
  std::uint8_t IntractableDisease = 0;
  bool NeedsModifier = false;  // column 19 = 01: recorded only with a modifier (部位等)
  bool NotPaid = false;        // column 20 = 1: the payer pays for it in no case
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
  const NationalDrug* FindDrug(std::int32_t code) const;
  const NationalDisease* FindDisease(std::int32_t code) const;
  // The same rows for the few diseases the payer pays for in no case or that
  // need a modifier; null for every other code. A small table: the check of
  // every disease line looks here first.
  const NationalDisease* FindMarkedDisease(std::int32_t code) const;
  const NationalCode* FindMaterial(std::int32_t code) const;
  const NationalCode* FindModifier(std::int32_t code) const;
  const NationalCode* FindComment(std::int32_t code) const;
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
  bool HasMaterials() const { return materials_.File.Date != 0; }
  bool HasModifiers() const { return modifiers_.File.Date != 0; }
  bool HasComments() const { return comments_.File.Date != 0; }
  // The files in use, procedures, drugs, materials, diseases, modifiers,
  // comments (those loaded).
  std::vector<NationalFile> Files() const;
  const std::vector<FileError>& Problems() const { return problems_; }

  std::size_t ProcedureCount() const { return procedures_.Rows.size(); }
  std::size_t DrugCount() const { return drugs_.Rows.size(); }
  std::size_t DiseaseCount() const { return diseases_.Rows.size(); }
  std::size_t MaterialCount() const { return materials_.Rows.size(); }
  std::size_t ModifierCount() const { return modifiers_.Rows.size(); }
  std::size_t CommentCount() const { return comments_.Rows.size(); }

 private:
  template <typename Row>
  struct Table {
    NationalFile File;
    std::vector<Row> Rows;  // sorted by Code, one row per code
    // The rows' codes alone, searched instead of the rows: a whole-file check
    // looks up every line, and four bytes a row keep the search in the cache.
    std::vector<std::int32_t> Codes;
    const Row* Find(std::int32_t code) const;
  };
  Table<NationalProcedure> procedures_;
  Table<NationalDrug> drugs_;
  Table<NationalCode> materials_;
  Table<NationalDisease> diseases_;
  Table<NationalDisease> markedDiseases_;  // NotPaid or NeedsModifier
  Table<NationalCode> modifiers_;
  Table<NationalCode> comments_;
  // After the procedures are read: their age bands by add-on, the bases of
  // each 注加算コード and the codes with a 上限回数.
  void IndexProcedures();
  std::vector<NationalAgeBand> ageBands_;  // by add-on, then base
  // The bases of each 注加算コード, sorted by group then code: two columns.
  std::vector<std::uint16_t> baseGroups_;
  std::vector<std::int32_t> baseCodes_;
  std::vector<std::int32_t> limited_;  // the procedure codes with a 上限回数, sorted
  std::vector<FileError> problems_;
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
