#pragma once
// The findings report: the problem list's rows as pages to print or to keep
// as a PDF (A4 portrait, the claim file's name, the date and the page number
// on every page). The window prints it and quillet-cli writes it with this
// one code, so that both hand on the same pages.
#include <QString>
#include <QStringList>
#include <vector>

#include "app/problem_list.hpp"

class QPagedPaintDevice;

namespace quillet::report {

struct ReportRow {
  QStringList Cells;  // one text per column of ReportData::Headers
  bool Error = false;  // an error's row (else a warning's or a clean receipt's)
};

struct ReportData {
  QString Title;      // "問題一覧"
  QString FileName;   // the claim file, as the clerk knows it
  QString Date;       // the day it was made, yyyy/MM/dd
  QString Summary;    // the counts, under the title of the first page
  QStringList Headers;
  std::vector<ReportRow> Rows;
};

// The report of the worklist's `rows` (its order and its filters) of the
// claim file `fileName`, as of `date`.
ReportData FromWorklist(const ProblemListModel& list, const std::vector<WorklistRow>& rows,
                        const ReceiptIndex* index, const QString& fileName, const QString& date);

// Lays the report out on `device` (a QPdfWriter or a printer), its page set
// to A4 portrait first. Returns the number of pages.
int Render(QPagedPaintDevice& device, const ReportData& data);

// Writes the report to a PDF file with its fonts embedded; false when the
// file cannot be written.
bool WritePdf(const QString& path, const ReportData& data);

}  // namespace quillet::report
