// quillet-cli check --format pdf: the window's report, rendered without a
// window: on Qt's offscreen platform, or on Windows its own (which opens no
// window; the minimal one there has no fonts, so its PDF would have no text).
#include "pdf_report.hpp"

#include <QDate>
#include <QGuiApplication>
#include <algorithm>
#include <iostream>
#include <memory>

#include "app/problem_list.hpp"
#include "check_command.hpp"
#include "report.hpp"
#include "text/cp932.hpp"
#include "text/visible.hpp"

namespace quillet::cli {
namespace {

int WritePdfReport(const std::string& name, const std::filesystem::path& path, const Masters& masters,
                   const CheckSettings& settings, const std::string& output) {
  std::unique_ptr<QGuiApplication> app;
  if (!QGuiApplication::instance()) {
#ifndef _WIN32
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    // Qt's own notes (a runtime folder it would like) are not the command's output.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
      if (type == QtCriticalMsg || type == QtFatalMsg) std::cerr << message.toStdString() << "\n";
    });
    static int argc = 1;
    static char program[] = "quillet-cli";
    static char* argv[] = {program, nullptr};
    app = std::make_unique<QGuiApplication>(argc, argv);
  }
  // Names from the command line and the file reach the terminal with their controls shown, as check's do.
  const auto visible = [](std::string text) {
    VisibleInPlace(text, 0);
    return text;
  };
  ProblemListModel list;
  list.RunNow(ToSjis(name), path, masters, settings);
  if (list.CurrentState() != ProblemListModel::State::Done) {
    std::cerr << visible(name + ": " + ToUtf8(list.Error())) << "\n";
    return 2;
  }
  if (list.CheckedReceipts() == 0) {
    std::cerr << visible(name) << ": レセプト(RE)がありません。請求ファイルではありません\n";
    return 2;
  }
  // The file's own name, whichever way its folders are written.
  const QString given = QString::fromStdString(name);
  const QString shownName = given.mid(std::max(given.lastIndexOf(u'\\'), given.lastIndexOf(u'/')) + 1);
  const report::ReportData data = report::FromWorklist(list, list.Worklist(), nullptr, shownName,
                                                       QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd")));
  if (!report::WritePdf(QString::fromStdString(output), data)) {
    std::cerr << visible(output) << ": 書き込めません\n";
    return 2;
  }
  std::int64_t findings = 0;
  for (auto t : list.Totals()) findings += t;
  return findings > 0 ? 1 : 0;
}

}  // namespace

void RegisterPdfReport() { SetPdfReport(&WritePdfReport); }

}  // namespace quillet::cli
