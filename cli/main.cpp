// quillet-cli: the program without a window, for scripts, batch checks and tests.
// Runs the start-up as the program would from the current folder, then each
// --do ACTION as the user would, and with --json prints the final state.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/form1.hpp"
#include "check_command.hpp"
#ifdef QUILLET_PDF_REPORT
#include "pdf_report.hpp"
#endif
#include "platform/command_line.hpp"
#include "platform/paths.hpp"
#include "platform/process_heap.hpp"
#include "text/cp932.hpp"
#include "text/number.hpp"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <shellapi.h>
#endif

using namespace quillet;
using nlohmann::json;

// Under the leak checker the model is torn down as usual, so that a real leak
// still shows; otherwise the system takes the heap back at once.
#if defined(__SANITIZE_ADDRESS__)
#define QUILLET_FREE_AT_EXIT 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define QUILLET_FREE_AT_EXIT 1
#endif
#endif

namespace {

json GridJson(const StringGrid& grid, const std::vector<RowMark>& marks) {
  json cells = json::array();
  json markList = json::array();
  for (int r = 0; r < grid.RowCount(); ++r) {
    json row = json::array();
    for (int c = 0; c < grid.ColCount(); ++c) row.push_back(ToUtf8(grid.Cell(c, r)));
    cells.push_back(std::move(row));
    const auto at = static_cast<std::size_t>(r);
    markList.push_back(MarkNumber(at < marks.size() ? marks[at] : RowMark::None));
  }
  return {{"cells", cells}, {"marks", markList}, {"widths", grid.ColWidths()}, {"row", grid.Row}, {"col", grid.Col}};
}

// The prescription window once a check has made one; null before.
json Form2Json(const PrescriptionSnapshot& f) {
  if (!f.Created) return nullptr;
  json tabs = json::array();
  for (int t = 1; t <= PrescriptionSnapshot::kTabCount; ++t) {
    const PrescriptionSnapshot::Tab& tab = f.TabAt(t);
    json lines = json::array();
    json marks = json::array();
    for (std::size_t i = 0; i < tab.Lines.size(); ++i) {
      lines.push_back(ToUtf8(tab.Lines[i]));
      marks.push_back(MarkNumber(f.LineMark(t, static_cast<int>(i))));
    }
    tabs.push_back({{"caption", ToUtf8(Form2Model::TabCaption(t))}, {"date", ToUtf8(tab.Date)}, {"visible", tab.Visible},
                    {"lines", lines}, {"marks", marks}});
  }
  return {{"visible", f.Visible}, {"caption", ToUtf8(Form2Model::Caption())}, {"title", ToUtf8(f.Title)},
          {"notice", ToUtf8(f.Notice)}, {"tabs", tabs}};
}

json StateJson(const Form1Snapshot& m, const RecordingUi& ui) {
  json edits = json::object();
  for (int e = 1; e <= Form1Snapshot::kBoxCount; ++e) edits["Edit" + std::to_string(e)] = ToUtf8(m.Box(e));
  json messages = json::array();
  for (const auto& text : ui.Messages) messages.push_back(ToUtf8(text));
  json launches = json::array();
  for (const auto& l : ui.Launches) {
    json args = json::array();
    for (const auto& a : l.Arguments) args.push_back(l.Utf8 ? a : ToUtf8(a));
    launches.push_back({{"program", ToUtf8(l.Program)}, {"arguments", args}, {"wait", l.Wait}});
  }
  json prescriptions = json::array();
  for (const auto& name : m.PrescriptionFileNames) prescriptions.push_back(ToUtf8(name));
  // The keys keep the names the contract has always had.
  json state = {
      {"FCurrentReceipt", m.CurrentReceipt},
      {"FReceiptCount", m.ReceiptCount},
      {"FDayViewShown", m.DayViewShown},
      {"FDetailRowCount", m.DetailRowCount},
      {"FTreatmentYear", m.TreatmentYear},
      {"FTreatmentMonth", m.TreatmentMonth},
      {"FPreviousYear", m.PreviousYear},
      {"FPreviousMonth", m.PreviousMonth},
      {"FChartNumber", ToUtf8(m.ChartNumber)},
      {"FPatientName", ToUtf8(m.PatientName)},
      {"FPrescriptionFileNames", prescriptions},
      {"FDiseaseCodes", m.DiseaseCodes},
      {"FWorkPath", ToUtf8(m.WorkPath)},
      {"FEditorPath", ToUtf8(m.EditorPath)},
      {"FReceiptFileName", ToUtf8(m.ReceiptFileName)},
  };
  return {
      {"edits", edits},
      {"grids",
       {{"StringGrid1", GridJson(m.DetailGrid, m.DetailMarks)},
        {"StringGrid2", GridJson(m.TotalsGrid, m.TotalsMarks)},
        {"StringGrid3", GridJson(m.DiseaseGrid, m.DiseaseMarks)}}},
      {"messages", messages},
      {"launches", launches},
      {"state", state},
      {"claim_kind", m.ClaimKindOfFile ? json(std::string(ClaimKindName(*m.ClaimKindOfFile))) : json(nullptr)},
      {"form2", Form2Json(m.Prescriptions)},
  };
}

// A number of the driver's actions: 1 to 9 plain digits.
std::optional<int> ParseNumber(const std::string& text) {
  const std::optional<std::int64_t> n = text.empty() ? std::nullopt : ReadCount(text, 9);
  if (!n) return std::nullopt;
  return static_cast<int>(*n);
}

bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// Runs one action; false when the driver does not understand it.
bool RunAction(Form1Model& m, RecordingUi& ui, const std::string& action) {
  if (StartsWith(action, "key:")) {
    std::string key = action.substr(4);
    if (key == "space") key = " ";
    else if (key == "ctrl-a") key = "\x01";
    else if (key == "backspace") key = "\x08";
    if (key.size() == 1) {
      m.FormKeyPress(key[0]);
      return true;
    }
    // One non-ASCII character: no shortcut acts on it.
    std::string sjis = ToSjis(key);
    return sjis.size() == 2 && IsSjisLeadByte(static_cast<unsigned char>(sjis[0]));
  }
  if (StartsWith(action, "click:Button")) {
    auto n = ParseNumber(action.substr(12));
    return n && m.ClickButton(*n);
  }
  if (StartsWith(action, "text:Edit")) {
    std::string rest = action.substr(9);
    std::size_t eq = rest.find('=');
    if (eq == std::string::npos) return false;
    auto n = ParseNumber(rest.substr(0, eq));
    return n && m.TypeInBox(*n, ToSjis(rest.substr(eq + 1)));
  }
  auto setRow = [&](const std::string& text) {
    auto r = ParseNumber(text);
    return r && m.SelectDetailRow(*r);
  };
  if (StartsWith(action, "row:")) return setRow(action.substr(4));
  if (StartsWith(action, "click:StringGrid1:")) {
    if (!setRow(action.substr(18))) return false;
    m.ClickDetailRow();
    return true;
  }
  if (action == "wheel:up") {
    m.MouseWheel(120);
    return true;
  }
  if (action == "wheel:down") {
    m.MouseWheel(-120);
    return true;
  }
  if (StartsWith(action, "folder:")) {
    std::string path = action.substr(7);
    ui.FolderAnswers.push_back(path.empty() ? std::nullopt : std::optional<std::string>(ToSjis(path)));
    return true;
  }
  for (const char* prefix : {"click:ListBox", "dblclick:ListBox", "explain:ListBox"}) {
    if (!StartsWith(action, prefix)) continue;
    std::string rest = action.substr(std::string(prefix).size());
    std::size_t colon = rest.find(':');
    if (colon == std::string::npos) return false;
    auto n = ParseNumber(rest.substr(0, colon));
    auto i = ParseNumber(rest.substr(colon + 1));
    if (!n || !i || *n < 1 || *n > Form2Model::kTabCount) return false;
    // Only a line the user could click: the window is open and its tab shown.
    const PrescriptionSnapshot shown = m.Snapshot().Prescriptions;
    const PrescriptionSnapshot::Tab& tab = shown.TabAt(*n);
    if (!shown.Visible || !tab.Visible || static_cast<std::size_t>(*i) >= tab.Lines.size()) return false;
    Form2Model& window = m.PrescriptionWindow();
    window.SelectLine(*n, *i);
    if (prefix[0] == 'c')
      window.ListBoxClick(*n);
    else if (prefix[0] == 'e')
      window.ExplainLine(*n);
    else
      window.ListBoxDblClick(*n);
    return true;
  }
  return false;
}

// The arguments in UTF-8. Windows hands `argv` over in the ANSI code page, which
// turns Japanese paths and texts into "?": read the wide command line instead.
std::vector<std::string> Utf8Arguments(int argc, char** argv) {
#ifdef _WIN32
  (void)argc;
  (void)argv;
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> args;
  for (int i = 0; wide && i < count; ++i) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(n > 0 ? n : 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, utf8.data(), n, nullptr, nullptr);
    utf8.resize(utf8.size() - 1);  // the terminating zero
    args.push_back(std::move(utf8));
  }
  LocalFree(wide);
  return args;
#else
  return std::vector<std::string>(argv, argv + argc);
#endif
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  // The bytes as written, as on other systems: no CR added before each LF
  // (CSV rows already end in CR LF).
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  // Both the start-up and the check load the masters first.
  PrepareHeapForMasters();
  std::vector<std::string> args = Utf8Arguments(argc, argv);
  std::vector<char*> argPointers;
  for (std::string& a : args) argPointers.push_back(a.data());
  const int count = static_cast<int>(argPointers.size());
#ifdef QUILLET_PDF_REPORT
  quillet::cli::RegisterPdfReport();
#endif
  if (count >= 2 && args[1] == "check") return quillet::cli::RunCheckCommand(count - 1, argPointers.data() + 1);
  CLI::App app{"Quillet without a window: start-up, actions, and the final state as JSON"};
  std::vector<std::string> actions;
  bool printJson = false;
  std::string claimFile;
  app.add_option("--do", actions, "an action, as the user would do it (repeatable)")
      ->allow_extra_args(false)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  app.add_flag("--json", printJson, "print the final state as one JSON object (UTF-8)");
  app.add_option("CLAIMFILE", claimFile, "the claim file to open at start-up");
  try {
    app.parse(count, argPointers.data());
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? 0 : 2;
  }

  RecordingUi ui;
  // Nothing is started, but a program that this system could not start is
  // refused as a real start would refuse it.
  ui.CanStart = [](const std::string& program) { return CanStartProgram(program); };
  Form1Model form(ui, ui);
  // The driver is an edge like the window: what a handler throws is told as the window tells it.
  form.RunGuarded([&] { form.FormCreate(ToSjis(claimFile), FileNamedOutsideCp932(claimFile)); });
  for (const std::string& action : actions) {
    bool known = true;
    form.RunGuarded([&] { known = RunAction(form, ui, action); });
    if (!known) {
      std::cerr << "quillet-cli: unknown action: " << action << "\n";
      return 2;
    }
  }
  if (printJson) std::cout << StateJson(form.Snapshot(), ui).dump(2) << "\n";
#ifdef QUILLET_FREE_AT_EXIT
  form.FormClose();
  return 0;
#else
  // The masters are tens of thousands of small blocks, and freeing them one by
  // one costs the driver a good part of its start-up: everything written is
  // flushed (the no-code list included) and the process ends as it stands.
  // No thread of the model's may be left running: under wine a process that
  // ends with one is killed, not ended.
  form.StopBackgroundWork();
  std::cout.flush();
  std::fflush(nullptr);
  std::_Exit(0);
#endif
}
