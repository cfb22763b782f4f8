#pragma once
// Turns the national claim masters (reduced CSV form, CP932) into the clinic's
// own master files, so that tests and benchmarks run on real codes and names
// at real size. Everything is written into folders the caller owns (temporary
// ones): nothing made from the national data belongs in the repository.
#include <filesystem>
#include <functional>
#include <string>

namespace quillet::test {

// The folder of the national masters inside the shared data folder.
std::filesystem::path NationalMastersDir(const std::filesystem::path& sharedData);
// The folder of the payers' full national masters (every column, quoted CSV).
std::filesystem::path FullNationalMastersDir(const std::filesystem::path& sharedData);
// The real-format outpatient claim file inside the shared data folder.
std::filesystem::path RealClaimFile(const std::filesystem::path& sharedData);
// True when every file the builder and the real-data tests read is there.
bool HasNationalData(const std::filesystem::path& sharedData);

// Writes into workDir (created when missing):
// - yak.csv from the drug, procedure and material masters, one row each:
//   name,x0,code,unit code,0 (the unit code found by the unit name);
// - diag.ref from the disease names, then the modifiers, in fixed columns;
// - comment.yak from the comment master, after a "%" heading line;
// - empty drdi.csv and drdisy.csv: the national data hold no indications,
//   and empty tables keep the start-up from reporting them missing.
// Throws std::runtime_error when a national file cannot be read.
// The national files hold no generic category: `category`, when given, gives
// each code of yak.csv its column 5; without it every row has 0.
using GenericCategoryRule = std::function<int(const std::string& code)>;
void BuildNationalMasters(const std::filesystem::path& sharedData, const std::filesystem::path& workDir,
                          const GenericCategoryRule& category = {});

// A rule of our own for tests and benchmarks: the last digit of the code
// modulo 3 (0 neither, 1 generic, 2 brand with generics).
int CategoryByLastDigit(const std::string& code);

// Writes a comment.yak from the national comment master: text,code rows, or
// with withPatterns text,code,pattern,position1,width1,...,position4,width4.
void WriteNationalCommentMaster(const std::filesystem::path& sharedData, const std::filesystem::path& target,
                                bool withPatterns);

// Writes folder/kvz.ini naming the working folder (CP932, as the program reads
// it) and an editor.
void WriteClinicSettings(const std::filesystem::path& folder, const std::string& workPathSjis);

}  // namespace quillet::test
