#include "command_line.hpp"

namespace quillet::gui {

CommandLine ParseCommandLine(const QStringList& arguments) {
  CommandLine line;
  bool options = true;
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString& a = arguments[i];
    if (options && a == QLatin1String("--")) {
      options = false;
    } else if (options && (a == QLatin1String("--help") || a == QLatin1String("-h"))) {
      line.Help = true;
    } else if (options && a == QLatin1String("--version")) {
      line.Version = true;
    } else if (options && a == QLatin1String("--open-dialog")) {
      line.OpenDialog = true;
    } else if (options && (a == QLatin1String("--screenshot") || a == QLatin1String("--keys") ||
                           a == QLatin1String("--click"))) {
      if (i + 1 >= arguments.size()) {
        line.Error = QStringLiteral("%1 needs a value").arg(a);
        continue;
      }
      const QString& value = arguments[++i];
      if (a == QLatin1String("--click")) {
        bool number = false;
        const int button = value.startsWith(QLatin1String("Button")) ? value.mid(6).toInt(&number) : 0;
        if (number)
          line.Clicks << button;
        else if (line.Error.isEmpty())
          line.Error = QStringLiteral("--click needs ButtonN, not %1").arg(value);
      } else {
        (a == QLatin1String("--keys") ? line.Keys : line.Screenshot) = value;
      }
    } else if (options && a.size() > 1 && a.startsWith(u'-')) {
      // Never taken for a claim file: "quillet --verison" must not open a file of that name.
      if (line.Error.isEmpty()) line.Error = QStringLiteral("unknown option %1").arg(a);
    } else if (line.ClaimFile.isEmpty()) {
      line.ClaimFile = a;
    }
  }
  return line;
}

QString VersionText() { return QStringLiteral("quillet " QUILLET_VERSION); }

QString HelpText() {
  return QStringLiteral(
      "Usage: quillet [--screenshot FILE [--keys KEYS] [--click ButtonN]...] [--open-dialog] [CLAIMFILE]\n"
      "       quillet --help | --version\n"
      "\n"
      "Shows the receipts of a claim file one at a time: the header, diseases, detail\n"
      "lines and totals, with codes the masters lack and drugs without an indicated\n"
      "disease marked. Start it from the clinic's folder, which holds kvz.ini.\n"
      "\n"
      "  CLAIMFILE          claim file to open at start-up (its first receipt is shown)\n"
      "  --screenshot FILE  draw the window to the PNG file FILE and end; messages go\n"
      "                     to standard error\n"
      "  --keys KEYS        with --screenshot: press these shortcut keys first\n"
      "  --click ButtonN    with --screenshot: then click this button (repeatable)\n"
      "  --open-dialog      without CLAIMFILE: ask for the claim file to open at start\n"
      "  -h, --help         show this help and end\n"
      "  --version          show the version and end\n"
      "\n"
      "Keys: x / z next and previous receipt, c top or end of the detail lines,\n"
      "v day view, b prescriptions, f editor, a / s / d patient file of this month,\n"
      "last month, the month before; Enter in the chart-number box looks the number up;\n"
      "Enter on a coloured detail row names its diseases.\n");
}

}  // namespace quillet::gui
