/*
 * Turns the worklist into a printed A4 table and writes it as a PDF. FromWorklist flattens the
 * model's rows into plain texts, Render lays those texts out and paints them on a paged device,
 * and WritePdf runs Render on a PDF writer. Render works in two passes: it first measures every
 * row and fixes the page breaks, then draws, so both passes have to use the same fonts, widths and
 * padding.
 */
#include "report.hpp"

#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>

#include "text/cp932.hpp"

namespace quillet::report {
namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }
QString FromUtf8(const std::string& utf8) { return QString::fromStdString(utf8); }

// Japanese fonts of the systems the program runs on, so that kana and kanji
// never fall back to a font without them; the PDF embeds the ones used.
QFont ReportFont(double points, bool bold = false) {
  QFont font;
  font.setFamilies({U("IPAGothic"), U("IPAPGothic"), U("Noto Sans CJK JP"), U("Meiryo"), U("Yu Gothic"),
                    U("MS Gothic"), U("ＭＳ ゴシック"), U("VL Gothic"), U("TakaoGothic")});
  font.setPointSizeF(points);
  font.setBold(bold);
  return font;
}

// Share of the page's width each column takes, by the worklist's columns
// (No., chart, patient, kind, severity, line, note).
constexpr double kWidths[] = {0.07, 0.10, 0.14, 0.10, 0.07, 0.06, 0.46};

// Measured once per Render and read by both the page breaking and the drawing. Columns and
// ColumnWidths get one entry per header, and cells past the last header are neither measured nor
// drawn.
struct Layout {
  double Width = 0, Height = 0;  // the page's area inside its margins, device units
  double Pad = 0;                // a cell's inner margin
  double HeadHeight = 0;         // the title band of every page, with the column headers
  // Kept free of rows at the bottom of each page: 1.6 lines of the small font, of which the foot's
  // text takes the lowest.
  double FootHeight = 0;
  std::vector<double> Columns;   // left edge of each column
  std::vector<double> ColumnWidths;
};

}  // namespace

// The order of the cells has to match the headers and kWidths, and Render tints column 4 for
// errors, which is the severity here. Rows without a finding are still listed; they are only left
// out of the summary's last count.
ReportData FromWorklist(const ProblemListModel& list, const std::vector<WorklistRow>& rows, const ReceiptIndex* index,
                        const QString& fileName, const QString& date) {
  ReportData data;
  data.Title = U("問題一覧");
  data.FileName = fileName;
  data.Date = date;
  data.Headers = {U("No."), U("カルテ番号"), U("患者氏名"), U("種類"), U("重要度"), U("行"), U("内容")};
  std::int64_t findings = 0;
  for (const WorklistRow& row : rows)
    if (list.FindingOf(row)) ++findings;
  data.Summary = U("%1件中 %2件に問題（%3項目）　この一覧: %4項目")
                     .arg(list.CheckedReceipts())
                     .arg(list.ReceiptsWithProblems())
                     .arg([&] {
                       std::int64_t all = 0;
                       for (auto t : list.Totals()) all += t;
                       return all;
                     }())
                     .arg(findings);
  // Appended after the numbers are filled in, so that a "%1" inside the note is not taken for a
  // placeholder.
  const QString fileNote = QString::fromStdString(ToUtf8(list.FileNote()));
  if (!fileNote.isEmpty()) data.Summary += U("\nファイル全体: ") + fileNote;
  data.Rows.reserve(rows.size());
  for (const WorklistRow& row : rows) {
    const WorklistCells c = list.Cells(row, index);
    // Receipt 12 with the number 345, already seen, becomes "済 12 (345)".
    QString number = QString::number(c.Receipt);
    if (!c.ReceiptNumber.empty()) number += U(" (") + FromUtf8(c.ReceiptNumber) + U(")");
    if (c.Seen) number = U("済 ") + number;  // seen by the clerk
    data.Rows.push_back({{number, FromUtf8(c.Chart), FromUtf8(c.Patient), FromUtf8(c.KindText),
                          FromUtf8(c.SeverityText), FromUtf8(c.Line), FromUtf8(c.Note)},
                         c.Error});
  }
  return data;
}

// Returns the number of pages, or 0 when the painter can't begin on the device. An empty list
// still gives one page, so 0 means nothing but that failure. The page size and margins are set
// before painting begins, because the width and height read below depend on them.
int Render(QPagedPaintDevice& device, const ReportData& data) {
  device.setPageSize(QPageSize(QPageSize::A4));
  device.setPageOrientation(QPageLayout::Portrait);
  device.setPageMargins(QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);
  QPainter painter;
  if (!painter.begin(&device)) return 0;

  const QFont body = ReportFont(7.5);
  const QFont head = ReportFont(7.5, true);
  const QFont title = ReportFont(12, true);
  const QFont small = ReportFont(7);
  Layout l;
  l.Width = device.width();
  l.Height = device.height();
  painter.setFont(body);
  // Measured against the device, not the screen, so that heights come out in the units the painter
  // draws in.
  const QFontMetricsF bodyMetrics(body, &device);
  l.Pad = bodyMetrics.height() * 0.25;
  double x = 0;
  for (int c = 0; c < data.Headers.size(); ++c) {
    // The seven shares add up to 1, so the worklist's table fills the width exactly. A header
    // beyond them gets a tenth of the width.
    const double share = c < static_cast<int>(std::size(kWidths)) ? kWidths[c] : 0.1;
    l.Columns.push_back(x);
    l.ColumnWidths.push_back(share * l.Width);
    x += share * l.Width;
  }
  const QFontMetricsF titleMetrics(title, &device);
  const QFontMetricsF smallMetrics(small, &device);
  const double headerRow = bodyMetrics.height() + 2 * l.Pad;
  l.HeadHeight = titleMetrics.height() * 1.4 + headerRow;
  l.FootHeight = smallMetrics.height() * 1.6;
  const int flags = Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop;

  // Each row's height with its texts wrapped in their columns.
  auto rowHeight = [&](const QStringList& cells) {
    double h = bodyMetrics.height();
    // The rectangle is practically endless downwards, so only the column's width decides where the
    // text wraps. The flags are those used for drawing; other flags would wrap differently from
    // what was measured.
    for (int c = 0; c < cells.size() && c < static_cast<int>(l.ColumnWidths.size()); ++c)
      h = std::max(h, bodyMetrics.boundingRect(QRectF(0, 0, l.ColumnWidths[c] - 2 * l.Pad, 1e9), flags, cells[c]).height());
    return h + 2 * l.Pad;
  };
  // The summary's height on the first page.
  const double summaryHeight =
      data.Summary.isEmpty() ? 0
                             : bodyMetrics.boundingRect(QRectF(0, 0, l.Width, 1e9), flags, data.Summary).height() + l.Pad * 2;

  // Page breaks first, so that every page can say how many there are.
  std::vector<double> heights;
  heights.reserve(data.Rows.size());
  for (const ReportRow& row : data.Rows) heights.push_back(rowHeight(row.Cells));
  // The index of the first row on each page. It starts with row 0, so there is a first page even
  // without rows.
  std::vector<std::size_t> pageStarts{0};
  {
    const double room = l.Height - l.HeadHeight - l.FootHeight;
    double used = summaryHeight;
    for (std::size_t i = 0; i < heights.size(); ++i) {
      const double h = std::min(heights[i], room);
      // With room 1000, a summary of 100 and rows of 500, 300 and 200, the first two rows bring
      // the page to 900; the third would make 1100, so it starts page two. The last condition
      // keeps a page from being left without rows: the row that opens a page never moves on to the
      // next.
      if (used + h > room && used > 0 && i > pageStarts.back()) {
        pageStarts.push_back(i);
        used = 0;
      }
      used += h;
    }
  }
  const int pages = static_cast<int>(pageStarts.size());

  const QColor rule(150, 150, 150);
  const QColor errorFill(255, 215, 215);
  const QColor headerFill(230, 230, 230);
  for (int page = 0; page < pages; ++page) {
    if (page > 0) device.newPage();
    // The band at the top: the title and the file, the date at the right.
    painter.setFont(title);
    painter.setPen(Qt::black);
    const QRectF titleRect(0, 0, l.Width, titleMetrics.height());
    painter.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter, data.Title + U("　") + data.FileName);
    painter.setFont(body);
    painter.drawText(titleRect, Qt::AlignRight | Qt::AlignVCenter, data.Date);
    double y = titleMetrics.height() * 1.4;
    if (page == 0 && summaryHeight > 0) {
      painter.drawText(QRectF(0, y - titleMetrics.height() * 0.2, l.Width, summaryHeight), flags, data.Summary);
    }
    // The column headers on every page.
    const double headerTop = page == 0 ? y + summaryHeight : y;
    painter.fillRect(QRectF(0, headerTop, l.Width, headerRow), headerFill);
    painter.setFont(head);
    for (int c = 0; c < data.Headers.size(); ++c)
      painter.drawText(QRectF(l.Columns[c] + l.Pad, headerTop + l.Pad, l.ColumnWidths[c] - 2 * l.Pad, headerRow - 2 * l.Pad),
                       Qt::AlignLeft | Qt::AlignVCenter, data.Headers[c]);
    painter.setPen(rule);
    painter.drawLine(QPointF(0, headerTop + headerRow), QPointF(l.Width, headerTop + headerRow));
    y = headerTop + headerRow;
    painter.setFont(body);
    // One past the page's last row: where the next page starts, or the end of the rows on the last
    // page.
    const std::size_t end = page + 1 < pages ? pageStarts[static_cast<std::size_t>(page) + 1] : data.Rows.size();
    for (std::size_t i = pageStarts[static_cast<std::size_t>(page)]; i < end; ++i) {
      const ReportRow& row = data.Rows[i];
      // The row's measured height, cut where the foot begins, so that neither its fill nor its
      // rule runs into the foot.
      const double h = std::min(heights[i], l.Height - l.FootHeight - y);
      // Filled before the texts are drawn, as it would cover them otherwise.
      if (row.Error && row.Cells.size() > 4) painter.fillRect(QRectF(l.Columns[4], y, l.ColumnWidths[4], h), errorFill);
      // Set again for each row, because the rule under the row before left the pen grey.
      painter.setPen(Qt::black);
      for (int c = 0; c < row.Cells.size() && c < static_cast<int>(l.Columns.size()); ++c)
        painter.drawText(QRectF(l.Columns[c] + l.Pad, y + l.Pad, l.ColumnWidths[c] - 2 * l.Pad, h - 2 * l.Pad), flags,
                         row.Cells[c]);
      y += h;
      painter.setPen(rule);
      painter.drawLine(QPointF(0, y), QPointF(l.Width, y));
    }
    if (data.Rows.empty() && page == 0) {
      painter.setPen(Qt::black);
      painter.drawText(QRectF(0, y + l.Pad, l.Width, bodyMetrics.height() * 2), flags, U("問題はありません"));
    }
    // The foot of every page: the file, the date and the page.
    painter.setFont(small);
    painter.setPen(Qt::black);
    const QRectF foot(0, l.Height - smallMetrics.height(), l.Width, smallMetrics.height());
    painter.drawText(foot, Qt::AlignLeft | Qt::AlignVCenter, data.FileName + U("　") + data.Date);
    painter.drawText(foot, Qt::AlignRight | Qt::AlignVCenter, U("%1 / %2 ページ").arg(page + 1).arg(pages));
  }
  painter.end();
  return pages;
}

// True once Render has painted at least one page.
bool WritePdf(const QString& path, const ReportData& data) {
  QPdfWriter writer(path);
  // Set before Render, which takes its whole layout from the device's units. At 300 dpi the 186 mm
  // between the margins are about 2197 units, and the note column gets about 1010 of them.
  writer.setResolution(300);
  writer.setTitle(data.Title + U(" ") + data.FileName);
  writer.setCreator(U("Quillet"));
  return Render(writer, data) > 0;
}

}  // namespace quillet::report
