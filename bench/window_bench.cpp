// The main window on a large claim file, measured as one process does it:
//   window_bench FOLDER CLAIMFILE first   the file opened, its first receipt shown
//   window_bench FOLDER CLAIMFILE last    the same, then its last receipt shown
//   window_bench FOLDER CLAIMFILE list    the same, then the problem list opened
//                                         and its check run to the end
// It prints the seconds of each step and the process's peak resident memory
// (VmHWM), for the figures of the window's memory and of the duplicate walk.
// FOLDER holds kvz.ini as the bench's hospital folder does
// (QUILLET_HOSPITAL_DIR with QUILLET_HOSPITAL_RECEIPTS).
#include <QApplication>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "app/form1.hpp"
#include "app/problem_list.hpp"
#include "app/ui.hpp"
#include "problem_list_window.hpp"
#include "text/cp932.hpp"
#include "tform1.hpp"

namespace {

std::string StatusLine(const char* key) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(key, 0) == 0) return line.substr(std::string_view(key).size());
  return " (unknown)";
}
std::string PeakResident() { return StatusLine("VmHWM:"); }
// Resident now: what a step keeps, beside the peak it passed through.
std::string Resident() { return StatusLine("VmRSS:"); }

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: window_bench FOLDER CLAIMFILE first|last|list\n";
    return 2;
  }
  QApplication app(argc, argv);
  const std::string mode = argv[3];
  quillet::RecordingUi ui;
  quillet::Form1Model model(ui, ui);
  model.SetCurrentFolder(argv[1]);
  auto start = std::chrono::steady_clock::now();
  model.FormCreate(argv[2]);
  quillet::gui::TForm1 window(model);
  window.Render();
  window.show();
  app.processEvents();
  std::printf("first receipt shown: %.3f s (%d receipts)\n", Seconds(start), model.Snapshot().ReceiptCount);
  std::printf("resident then:%s, peak:%s\n", Resident().c_str(), PeakResident().c_str());
  if (mode == "last") {
    start = std::chrono::steady_clock::now();
    model.ShowReceiptAt(model.Snapshot().ReceiptCount - 1, 1, 1);
    window.Render();
    app.processEvents();
    std::printf("last receipt shown: %.3f s (receipt %d)\n", Seconds(start), model.Snapshot().CurrentReceipt + 1);
  } else if (mode == "list") {
    start = std::chrono::steady_clock::now();
    model.FormKeyPress('p');
    window.Render();
    quillet::gui::ProblemListWindow* list = window.ProblemList();
    if (!list) return 1;
    while (list->List().CurrentState() == quillet::ProblemListModel::State::Running) {
      app.processEvents(QEventLoop::AllEvents, 50);
    }
    app.processEvents();
    std::printf("problem list checked: %.3f s (%zu findings)\n", Seconds(start), list->List().Findings().size());
  }
  for (const std::string& m : ui.Messages) std::printf("message: %s\n", quillet::ToUtf8(m).c_str());
  std::printf("resident at the end:%s\n", Resident().c_str());
  std::printf("peak resident:%s\n", PeakResident().c_str());
  window.close();
  return 0;
}
