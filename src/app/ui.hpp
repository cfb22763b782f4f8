#pragma once
// What the window models need from the outside world. The Qt program implements
// these with dialogs and processes; the headless driver and the tests record.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quillet {

class UserDialogs {
 public:
  virtual ~UserDialogs() = default;
  // A modal message box with an OK button; the text is CP932.
  virtual void ShowMessage(const std::string& sjisText) = 0;
  // The same box with a detail line below the text: the file or chart number
  // the message is about (CP932). The text stays the message as it is.
  virtual void ShowMessageWithDetail(const std::string& sjisText, const std::string& sjisDetail) {
    (void)sjisDetail;
    ShowMessage(sjisText);
  }
  // kvz.ini could not be read: `sjisText` says where it was looked for and
  // what it is (ClinicSettingsProblem). `missing`: no file is there, which
  // the window answers with its first-start window instead of a box.
  virtual void ShowSettingsMissing(const std::string& sjisText, bool missing) {
    (void)missing;
    ShowMessage(sjisText);
  }
  // The folder dialog: the chosen folder (CP932), or nothing when cancelled.
  virtual std::optional<std::string> SelectFolder() = 0;
  // The folder the last SelectFolder chose, as the system names it, when CP932
  // cannot write its name (SelectFolder then has "?" for those characters);
  // empty otherwise.
  virtual std::filesystem::path ChosenFolderOutsideCp932() const { return {}; }
};

class ProcessLauncher {
 public:
  virtual ~ProcessLauncher() = default;
  // Starts `program` (CP932 path as configured, found by ProgramToStart) with
  // `arguments` (CP932), as a list: no shell; on Windows one command line
  // quoted by WindowsArgumentText, handed to the program itself. With `wait`
  // the call returns when the program has ended. False when the program could
  // not be started at all.
  virtual bool Start(const std::string& program, const std::vector<std::string>& arguments, bool wait) = 0;
  // The same with the arguments in UTF-8, as the system names a file CP932
  // cannot write (a claim file named with 𠮷 or Korean): on Windows they reach
  // the program as wide text unchanged. No conversion of drive letters is made.
  virtual bool StartUtf8(const std::string& program, const std::vector<std::string>& utf8Arguments, bool wait) = 0;
};

// Records instead of showing and starting: the headless driver and tests use it.
class RecordingUi : public UserDialogs, public ProcessLauncher {
 public:
  struct Launch {
    std::string Program;
    std::vector<std::string> Arguments;  // CP932, or UTF-8 with Utf8
    bool Wait = false;
    bool Utf8 = false;
  };

  void ShowMessage(const std::string& sjisText) override {
    if (OnMessage) OnMessage();
    Messages.push_back(sjisText);
  }
  void ShowMessageWithDetail(const std::string& sjisText, const std::string& sjisDetail) override {
    ShowMessage(sjisText);
    Details.push_back({Messages.size() - 1, sjisDetail});
  }
  std::optional<std::string> SelectFolder() override {
    if (FolderAnswers.empty()) return std::nullopt;
    auto answer = FolderAnswers.front();
    FolderAnswers.erase(FolderAnswers.begin());
    return answer;
  }
  // Every launch is recorded, also one refused by CanStart.
  bool Start(const std::string& program, const std::vector<std::string>& arguments, bool wait) override {
    Launches.push_back({program, arguments, wait});
    return !CanStart || CanStart(program);
  }
  bool StartUtf8(const std::string& program, const std::vector<std::string>& utf8Arguments, bool wait) override {
    Launches.push_back({program, utf8Arguments, wait, true});
    return !CanStart || CanStart(program);
  }

  std::vector<std::string> Messages;
  // Runs as each message is shown, before it is recorded: what stands on the screen then.
  std::function<void()> OnMessage;
  // Detail lines, each with the index in Messages of its message.
  std::vector<std::pair<std::size_t, std::string>> Details;
  std::vector<Launch> Launches;
  // Answers of the next folder dialogs, in order; nullopt is a cancel.
  std::vector<std::optional<std::string>> FolderAnswers;
  // What ChosenFolderOutsideCp932 gives.
  std::filesystem::path FolderOutsideCp932;
  std::filesystem::path ChosenFolderOutsideCp932() const override { return FolderOutsideCp932; }
  // Whether a program could be started; unset: every program can.
  std::function<bool(const std::string& program)> CanStart;
};

}  // namespace quillet
