// The bad-input corpus run through the driver: for every case the program ends,
// says what it should, and leaves every input file byte for byte as it was.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli_runner.hpp"
#include "support/clinic.hpp"
#include "support/files.hpp"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

const fs::path kCorpus = QUILLET_BAD_INPUT_DIR;

using quillet::test::ReadBytes;
using quillet::test::WriteBytes;

// Every regular file below the folder (links not followed), with its bytes.
std::map<fs::path, std::string> Snapshot(const fs::path& dir) {
  std::map<fs::path, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.symlink_status().type() == fs::file_type::regular) files[e.path()] = ReadBytes(e.path());
  return files;
}

// Stands in a case's messages for the message of a missing kvz.ini or
// master, which names the places looked at in the folder of the run.
constexpr std::string_view kMissing = "(missing) ";
std::string Missing(const char* file) { return std::string(kMissing) + file; }
std::string Utf8Path(const fs::path& p) {
  const std::u8string u8 = p.u8string();
  return std::string(u8.begin(), u8.end());
}
// And for the warning that no_code.txt cannot be written, which names it in full.
constexpr std::string_view kNoList = "(no list)";
std::string ExpectedMessage(const std::string& m, const fs::path& dir) {
  if (m == kNoList)
    return "no_code.txtに書けません: " + Utf8Path(fs::absolute(dir / "no_code.txt").lexically_normal()) +
           "\n未登録コードの一覧は作られませんが、レセは表示します";
  if (m.rfind(kMissing, 0) != 0) return m;
  const std::string file = m.substr(kMissing.size());
  return file == "kvz.ini" ? quillet::test::MissingSettingsMessage(dir) : quillet::test::MissingMasterMessage(dir, file);
}

struct Case {
  const char* name;
  // Changes the copied clinic; the claim file argument is work/<claim>.
  std::function<void(const fs::path& dir)> arrange;
  std::string argument;
  std::vector<std::string> messages;
  int receipts;
  std::function<void(const json& state, const fs::path& dir)> more = nullptr;
};

// The corpus fixture `name` as the claim file work/<name>.
std::function<void(const fs::path&)> Claim(const std::string& name) {
  return [name](const fs::path& d) { fs::copy_file(kCorpus / name, d / "work" / name); };
}

std::string NoCodeList(const fs::path& dir) { return ReadBytes(dir / "no_code.txt"); }

std::string Good() { return ReadBytes(kCorpus / "good.uke"); }

TEST(BadInputCorpus, EndsSaysWhyAndChangesNoInput) {
#ifdef _WIN32
  // Taking the read permission away is a POSIX notion; a read-only file stays readable.
  const bool root = true;
#else
  const bool root = ::geteuid() == 0;
#endif
  const std::string twenty = std::string(20, '9');
  const std::vector<Case> cases = {
      {"good file", Claim("good.uke"), "work/good.uke", {}, 2},
      {"CR-only line ends", Claim("cr_only_line_ends.uke"), "work/cr_only_line_ends.uke", {}, 2,
       [](const json& s, const fs::path&) { EXPECT_EQ(s["state"]["FDetailRowCount"], 3); }},
      {"one lone CR in a CR LF file", Claim("one_lone_cr.uke"), "work/one_lone_cr.uke", {}, 2,
       [](const json& s, const fs::path&) {
         EXPECT_EQ(s["grids"]["StringGrid1"]["cells"][1][3], "初診料");
         EXPECT_EQ(s["state"]["FDetailRowCount"], 3);
       }},
      {"receipt numbers that are no integers", Claim("bad_receipt_numbers.uke"), "work/bad_receipt_numbers.uke",
       {"bad_receipt_numbers.uke 6行目: '2A' は有効な整数値ではありません",
        "bad_receipt_numbers.uke 10行目: '" + twenty + "' は有効な整数値ではありません",
        "bad_receipt_numbers.uke 11行目: '' は有効な整数値ではありません"},
       4},
      {"detail field 8 that is no number", Claim("bad_detail_fields.uke"), "work/bad_detail_fields.uke",
       {"bad_detail_fields.uke 3行目: 'ABC' は有効な整数値ではありません",
        "bad_detail_fields.uke 4行目: 'ABC' は有効な整数値ではありません",
        "bad_detail_fields.uke 5行目: 'ABC' は有効な整数値ではありません"},
       2,
       [](const json& s, const fs::path&) {
         EXPECT_EQ(s["grids"]["StringGrid1"]["cells"][1][7], "ABC");
         EXPECT_EQ(s["grids"]["StringGrid1"]["cells"][5][3], "アムロジピン錠５ｍｇ");
         EXPECT_EQ(s["state"]["FDetailRowCount"], 6);
       }},
      {"NUL byte in a field", Claim("nul_in_field.uke"), "work/nul_in_field.uke",
       {"nul_in_field.uke 3行目: '1\\x002' は有効な整数値ではありません"}, 2},
      {"invalid CP932 and lone lead bytes", Claim("invalid_cp932.uke"), "work/invalid_cp932.uke", {}, 2,
       [](const json& s, const fs::path& d) {
         EXPECT_EQ(s["edits"]["Edit5"], " \xEF\xBF\xBD'\xEF\xBF\xBD\xEF\xBF\xBD");
         EXPECT_EQ(s["grids"]["StringGrid1"]["cells"][1][3], "\xEF\xBF\xBD");
         EXPECT_EQ(NoCodeList(d).substr(0, 9), "IY:\x81 1001");
       }},
      {"missing fields", Claim("missing_fields.uke"), "work/missing_fields.uke",
       {"missing_fields.uke 2行目: '' は有効な整数値ではありません"}, 2},
      // No receipt is no claim file: said, naming the file.
      {"a file of only IR", Claim("only_ir.uke"), "work/only_ir.uke",
       {"only_ir.uke: レセプト(RE)がありません。請求ファイルではありません"}, 0,
       [](const json& s, const fs::path&) { EXPECT_EQ(s["edits"]["Edit3"], "テスト医院"); }},
      // An editor's byte-order mark before CP932 text: refused, and named as what it is.
      {"CP932 behind a UTF-8 byte-order mark",
       [](const fs::path& d) { WriteBytes(d / "work/marked.uke", "\xEF\xBB\xBF" + Good()); }, "work/marked.uke",
       {"work/marked.uke 1行目: CP932 (Shift_JIS) のファイルですが、先頭に UTF-8 の印 (BOM: EF BB BF) が付いています。"
        "印を除いて保存し直してください。読み込みません"},
       0},
      // Its bundle stands on GT: the HO total is no sum of the lines, and no total is marked.
      {"a DPC receipt", Claim("dpc.uke"), "work/dpc.uke", {}, 1,
       [](const json& s, const fs::path&) {
         EXPECT_EQ(s["grids"]["StringGrid2"]["cells"][1][2], "30288");
         EXPECT_EQ(s["grids"]["StringGrid2"]["marks"], json::array({0, 0, 0, 0}));
       }},
      // A returned file: said once, the payer's record shown under the totals, the repeated HO no finding.
      {"a returned file", Claim("RECEIPTC.HEN"), "work/RECEIPTC.HEN",
       {"RECEIPTC.HEN: 審査支払機関から返戻されたファイルです（名前が .HEN か .SAH、請求にない記録 HR 6行目ほか 1 行）。"
        "審査支払機関の記録はレセプトごとにそのまま示し、HO・KOの繰り返しは確かめていません"},
       1,
       [](const json& s, const fs::path&) {
         EXPECT_EQ(s["grids"]["StringGrid2"]["marks"], json::array({0, 0, 0, 0}));
         EXPECT_EQ(s["state"]["FDetailRowCount"], 2);
       }},
      {"random bytes", [](const fs::path& d) { WriteBytes(d / "work/random.uke", "\x93\xfa\x96\x7b\x01\x02\xff\xfe x\n"); },
       "work/random.uke", {"random.uke: レセプト(RE)がありません。請求ファイルではありません"}, 0},
      // Names CP932 cannot write, as the system gives them: the file is found.
      {"claim file named with an emoji", [](const fs::path& d) {
         fs::copy_file(kCorpus / "good.uke", d / "work" / fs::path(u8"claim-\U0001F600.uke"));
       },
       "work/claim-\xF0\x9F\x98\x80.uke", {}, 2,
       [](const json& s, const fs::path&) { EXPECT_EQ(s["state"]["FReceiptFileName"], "work/claim-?.uke"); }},
      {"claim file named in Korean and with a character beyond the BMP", [](const fs::path& d) {
         fs::copy_file(kCorpus / "good.uke", d / "work" / fs::path(u8"\uD55C\U00020BB7.uke"));
       },
       "work/\xED\x95\x9C\xF0\xA0\xAE\xB7.uke", {}, 2},
#ifndef _WIN32
      {"claim file name that is no UTF-8", [](const fs::path& d) { fs::copy_file(kCorpus / "good.uke", d / "work/odd\xff.uke"); },
       "work/odd\xff.uke", {}, 2},
#endif
      {"body-site comment with many missing codes", Claim("body_site_many_codes.uke"),
       "work/body_site_many_codes.uke", {}, 1,
       [](const json&, const fs::path& d) {
         const std::string list = NoCodeList(d);
         EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), 1);
       }},
      // Lines up to 64 KB are read; a longer one (here 1 MB) is refused with its line.
      {"line at the length limit", [](const fs::path& d) {
         std::string good = Good();
         const std::string head = "SI,11,1,111000110,,288,1,";
         const std::string big = head + std::string(65536 - head.size(), '7') + "\r\n";
         WriteBytes(d / "work/big.uke", good.insert(good.find("IY,"), big));
       },
       "work/big.uke", {}, 2},
      {"1 MB line", [](const fs::path& d) {
         std::string good = Good();
         const std::string big = "SI,11,1,111000110,,288,1," + std::string(1 << 20, '7') + ",\r\n";
         WriteBytes(d / "work/big.uke", good.insert(good.find("IY,"), big));
       },
       "work/big.uke", {"work/big.uke 5行目: 行が長すぎます（上限65536バイト）"}, 0},
      {"a file of zeros", [](const fs::path& d) { WriteBytes(d / "work/zeros.uke", std::string(1 << 20, '\0')); },
       "work/zeros.uke", {"work/zeros.uke 1行目: 行が長すぎます（上限65536バイト）"}, 0},
      // Generated, not stored: a receipt of 100,001 lines.
      {"receipt of more lines than the limit", [](const fs::path& d) {
         std::string claim = "RE,1,1112,202610,a,1,19600101,70,,,,,,1001,\r\n";
         for (int i = 0; i < 100000; ++i) claim += "CO,1,\r\n";
         WriteBytes(d / "work/long.uke", Good() + claim);
       },
       "work/long.uke", {"work/long.uke 100011行目: レセプトの行が多すぎます（上限100000行、11行目からのレセプト）"}, 0},
      {"huge patient name with many unknown codes", [](const fs::path& d) {
         std::string claim = "RE,1,1112,202610," + std::string(60000, 'N') + ",1,19600101,70,,,,,,1001,\r\n";
         for (int i = 0; i < 300; ++i) claim += "IY,21,1,9" + std::to_string(10000000 + i) + ",1,10,1,\r\n";
         WriteBytes(d / "work/name.uke", claim + "GO,0,0,99\r\n");
       },
       "work/name.uke", {}, 1,
       [](const json&, const fs::path& d) { EXPECT_LT(fs::file_size(d / "no_code.txt"), 300u * 700u); }},
      {"yak.csv row with a bad number", [](const fs::path& d) {
         fs::copy_file(kCorpus / "bad_yak.csv", d / "work/yak.csv", fs::copy_options::overwrite_existing);
         Claim("good.uke")(d);
       },
       "work/good.uke", {"yak.csv 2行目: 'ABC' は有効な整数値ではありません"}, 2},
      {"drdi.csv with a heading line", [](const fs::path& d) {
         fs::copy_file(kCorpus / "bad_drdi.csv", d / "work/drdi.csv", fs::copy_options::overwrite_existing);
         Claim("good.uke")(d);
       },
       "work/good.uke", {"drdi.csv 1行目: 'コード' は有効な整数値ではありません"}, 2},
#ifndef _WIN32  // FIFOs, devices and symbolic links: POSIX only
      {"claim file a FIFO without a writer", [](const fs::path& d) { ASSERT_EQ(mkfifo((d / "work/fifo.uke").c_str(), 0600), 0); },
       "work/fifo.uke", {"ファイル不明です"}, 0},
      {"claim file /dev/zero", [](const fs::path&) {}, "/dev/zero", {"ファイル不明です"}, 0},
#endif
      {"claim file a folder", [](const fs::path&) {}, "work", {"ファイル不明です"}, 0},
      {"drdi.csv a folder", [](const fs::path& d) {
         fs::remove(d / "work/drdi.csv");
         fs::create_directory(d / "work/drdi.csv");
         Claim("good.uke")(d);
       },
       "work/good.uke", {Missing("drdi.csv")}, 2},
      {"drdisy.csv a folder", [](const fs::path& d) {
         fs::remove(d / "work/drdisy.csv");
         fs::create_directory(d / "work/drdisy.csv");
         Claim("good.uke")(d);
       },
       "work/good.uke", {}, 2},
#ifndef _WIN32
      // A master that cannot be loaded is told, and the receipts are shown without it.
      {"yak.csv a FIFO", [](const fs::path& d) {
         fs::remove(d / "work/yak.csv");
         ASSERT_EQ(mkfifo((d / "work/yak.csv").c_str(), 0600), 0);
         Claim("good.uke")(d);
       },
       "work/good.uke", {Missing("yak.csv")}, 2},
      {"kvz.ini a link to /dev/zero", [](const fs::path& d) {
         fs::remove(d / "kvz.ini");
         fs::create_symlink("/dev/zero", d / "kvz.ini");
       },
       "work/good.uke", {Missing("kvz.ini")}, 0},
#endif
      {"comment.yak missing", [](const fs::path& d) {
         fs::remove(d / "work/comment.yak");
         Claim("good.uke")(d);
       },
       "work/good.uke", {Missing("comment.yak")}, 2},
      {"diag.ref unreadable", [](const fs::path& d) {
         fs::permissions(d / "work/diag.ref", fs::perms::none);
         Claim("good.uke")(d);
       },
       "work/good.uke", {Missing("diag.ref")}, 2},
      {"claim file named no_code.txt", [](const fs::path& d) { WriteBytes(d / "no_code.txt", Good()); }, "no_code.txt",
       {std::string(kNoList)}, 2},
#ifndef _WIN32
      {"no_code.txt a link to the claim file", [](const fs::path& d) {
         Claim("good.uke")(d);
         fs::create_symlink(d / "work/good.uke", d / "no_code.txt");
       },
       "work/good.uke", {std::string(kNoList)}, 2},
      {"no_code.txt a link to a master", [](const fs::path& d) {
         Claim("good.uke")(d);
         fs::create_symlink(d / "work/yak.csv", d / "no_code.txt");
       },
       "work/good.uke", {std::string(kNoList)}, 2},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (root && std::string(c.name) == "diag.ref unreadable") continue;  // root reads it all the same
    const quillet::test::TempDir scratch;
    const fs::path dir = scratch.path();
    fs::copy(kCorpus / "clinic", dir, fs::copy_options::recursive);
    c.arrange(dir);
    const auto before = Snapshot(dir);
    quillet::test::CliResult r = quillet::test::RunCli(dir, {"--json", c.argument});
    ASSERT_EQ(r.Status, 0) << "124: did not end";
    ASSERT_TRUE(r.State.is_object());
    json expected = json::array();
    for (const std::string& m : c.messages)
      expected.push_back(ExpectedMessage(m, dir));
    EXPECT_EQ(r.State["messages"], expected);
    EXPECT_EQ(r.State["state"]["FReceiptCount"], c.receipts);
    if (c.more) c.more(r.State, dir);
    const auto after = Snapshot(dir);
    for (const auto& [path, bytes] : before) {
      auto it = after.find(path);
      ASSERT_NE(it, after.end()) << path;
      if (path.filename() != "no_code.txt" || c.messages == std::vector<std::string>{std::string(kNoList)}) {
        EXPECT_TRUE(it->second == bytes) << "changed: " << path;
      }
    }
    if (fs::is_regular_file(dir / "no_code.txt")) {
      EXPECT_LT(fs::file_size(dir / "no_code.txt"), 1u << 20);
    }
    // Readable again, so that the folder can be removed.
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
    if (fs::exists(dir / "work/diag.ref")) fs::permissions(dir / "work/diag.ref", fs::perms::owner_all);
  }
}

}  // namespace
