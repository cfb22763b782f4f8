#pragma once
// Helpers shared by the core tests: CP932 literals, environment, data folders.
// Temporary folders and fixture files come from tests/support.
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/row_mark.hpp"
#include "receipt/receipt.hpp"
#include "support/files.hpp"
#include "text/cp932.hpp"

namespace quillet {
// Marks print as their numbers in failure messages.
inline void PrintTo(RowMark mark, std::ostream* out) { *out << MarkNumber(mark); }
}  // namespace quillet

namespace quillet::test {

// Marks as the numbers the driver reports, for comparing with a table.
inline std::vector<int> MarkNumbers(const std::vector<RowMark>& marks) {
  std::vector<int> out;
  for (RowMark m : marks) out.push_back(MarkNumber(m));
  return out;
}

// CP932 from a UTF-8 literal, for expected values.
inline std::string S(std::string_view utf8) { return ToSjis(utf8); }

// A receipt of its RE line (line 1) and the lines after it (UTF-8, CR LF,
// numbered from 2), with no file.
Receipt MakeReceipt(std::string_view utf8Re, std::string_view utf8Lines);
// UTF-8 from CP932, for readable assertions.
inline std::string U(std::string_view sjis) { return ToUtf8(sjis); }

// A path as UTF-8 text, on every system.
inline std::string Utf8Path(const std::filesystem::path& p) {
  const std::u8string s = p.u8string();
  return std::string(s.begin(), s.end());
}

// Sets (value in UTF-8) or removes an environment variable of this process.
void SetEnv(const char* name, std::string_view utf8Value);
void UnsetEnv(const char* name);

// Real public data beside the checkout; empty when absent.
std::filesystem::path SharedData();
std::filesystem::path DemoDir();
// The clerk's guide in the source tree (docs/guide).
std::filesystem::path GuideDir();

}  // namespace quillet::test
