#pragma once
// The program's command line:
//   quillet [--screenshot FILE [--keys KEYS] [--click ButtonN]...] [--open-dialog] [CLAIMFILE]
//   quillet --help | --version
#include <QList>
#include <QString>
#include <QStringList>

namespace quillet::gui {

struct CommandLine {
  QString ClaimFile;   // the first argument that is not an option; empty: none
  QString Screenshot;  // --screenshot FILE
  QString Keys;        // --keys KEYS
  QList<int> Clicks;   // --click ButtonN, in order: N
  bool OpenDialog = false;  // --open-dialog: without CLAIMFILE, ask for one (the menu entry's start)
  bool Help = false;
  bool Version = false;
  QString Error;  // an option not understood or without its value; empty: none
};

// `arguments` as QCoreApplication::arguments() gives them, the program first.
// After "--" every argument is a file name.
CommandLine ParseCommandLine(const QStringList& arguments);

QString VersionText();  // "quillet 0.1"
QString HelpText();

}  // namespace quillet::gui
