#include "tform1.hpp"

#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>

#include "fonts.hpp"
#include "qt_services.hpp"
#include "tform2.hpp"
#include "text/cp932.hpp"

namespace quillet::gui {
namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

struct EditRow {
  int Edit;
  const char* Caption;
};

// The labelled edit boxes of the left column, top to bottom.
constexpr EditRow kEditRows[] = {
    {1, "県番号"},   {2, "医療機関ｺｰﾄﾞ"}, {3, "クリニック"}, {15, "請求年月"}, {17, "診療年月"},
    {14, "特記"},    {16, "番号/総数"},    {4, "カルテ番号"}, {5, "患者氏名"},  {6, "性別"},
    {7, "生年月日"}, {18, "給付割合"},     {8, "保険者"},     {9, "記号"},      {19, "番号"},
    {10, "公費１"},  {11, "受給１"},       {12, "公費２"},    {13, "受給２"},   {21, "表示レセ指定"},
};

struct ButtonPlace {
  int Button;
  const char* Caption;
  int X, Y, W, H;
};

// Left column x 4..204, middle column x 208..585, StringGrid1 from x 590.
constexpr int kLeftX = 4, kLabelW = 76, kEditX = 82, kEditW = 122, kRowStep = 28;
constexpr int kMidX = 208, kMidW = 377;
constexpr int kTotalsY = 516, kTotalsW = 233, kTotalsMinH = 81, kTotalsMaxH = 124;

constexpr ButtonPlace kButtons[] = {
    {4, "ｶﾙﾃ番号", kEditX, 566, kEditW, 26},
    {15, "後発品比率", kLeftX, 686, 98, 28},
    {16, "カットオフ値", 106, 686, 98, 28},
    {1, "レセフォルダ指定（ｒ）", kLeftX, 718, 200, 28},
    {2, "前に(ｚ)", 447, kTotalsY, 138, 27},
    {3, "次に(ｘ)", 447, kTotalsY + 29, 138, 27},
    {7, "上下(c)", 447, kTotalsY + 58, 138, 27},
    {14, "日付(v)", 447, kTotalsY + 87, 138, 27},
    {8, "社保", kMidX, 642, 123, 29},
    {9, "国保", kMidX + 127, 642, 123, 29},
    {10, "後期", kMidX + 254, 642, 123, 29},
    {11, "国後", kMidX, 674, 123, 29},
    {17, "処方箋確認(b)", kMidX + 127, 674, 123, 29},
    {5, "エディタ起動（f）", kMidX + 254, 674, 123, 29},
    {6, "当月ファイル（a）", kMidX, 706, 123, 29},
    {12, "先月(s)", kMidX + 127, 706, 123, 29},
    {13, "先々(d)", kMidX + 254, 706, 123, 29},
};

}  // namespace

TForm1::TForm1(Form1Model& model, QWidget* parent) : QWidget(parent), model_(model) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QString::fromLatin1(kAppTitle));
  setFont(JapaneseFont(U("Meiryo UI"), 13));
  resize(1379, 753);
  BuildControls();
  form2_ = std::make_unique<TForm2>(model_, this);
  form2_->AfterEvent = [this] { Render(); };
  // The window sees every key and wheel turn before its controls do.
  qApp->installEventFilter(this);
}

TForm1::~TForm1() { qApp->removeEventFilter(this); }

void TForm1::BuildControls() {
  for (std::size_t i = 0; i < std::size(kEditRows); ++i) {
    const EditRow& row = kEditRows[i];
    const int y = 6 + static_cast<int>(i) * kRowStep;
    auto* label = new QLabel(U(row.Caption), this);
    label->setGeometry(kLeftX, y, kLabelW, 24);
    auto* edit = new QLineEdit(this);
    edit->setGeometry(kEditX, y, kEditW, 24);
    edits_[static_cast<std::size_t>(row.Edit)] = edit;
    label->setBuddy(edit);
    if (row.Edit == 21) {
      label->setObjectName(QStringLiteral("Label14"));
      label->setFont(JapaneseFont(U("メイリオ"), 11));
    }
  }
  for (int n : {4, 5}) {
    QLineEdit* edit = edits_[static_cast<std::size_t>(n)];
    edit->setFont(JapaneseFont(U("メイリオ"), 16));
    edit->setGeometry(edit->x(), edit->y() - 1, kEditW, 26);
  }
  // Results of the generic-drug analyses, above Button15 at the lower left.
  const int resultY[] = {600, 628, 656};
  const int resultEdit[] = {20, 22, 23};
  for (int i = 0; i < 3; ++i) {
    auto* edit = new QLineEdit(this);
    edit->setGeometry(kLeftX, resultY[i], kLabelW + 2 + kEditW, 24);
    edits_[static_cast<std::size_t>(resultEdit[i])] = edit;
  }
  for (int n = 1; n <= Form1Model::kEditCount; ++n) {
    QLineEdit* edit = edits_[static_cast<std::size_t>(n)];
    edit->setObjectName(QStringLiteral("Edit%1").arg(n));
    connect(edit, &QLineEdit::textEdited, this, [this, n](const QString& text) {
      if (!rendering_) model_.Edit(n) = ToSjis(text.toStdString());
    });
  }

  grid3_ = MakeGrid("StringGrid3", model_.StringGrid3, GridKind::Disease, &model_.FDiseaseRowMarks, 22, &delegate3_);
  grid3_.View->setGeometry(kMidX, 6, kMidW, 488);
  grid3_.View->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);

  auto* totalsLabel = new QLabel(U("実日数、請求点、一部負担"), this);
  totalsLabel->setGeometry(kMidX, 497, kMidW, 17);

  grid2_ = MakeGrid("StringGrid2", model_.StringGrid2, GridKind::Totals, nullptr, 18, &delegate2_);
  grid2_.View->setFont(font());
  grid2_.View->verticalHeader()->show();
  grid2_.View->setGeometry(kMidX, kTotalsY, kTotalsW, kTotalsMinH);

  grid1_ = MakeGrid("StringGrid1", model_.StringGrid1, GridKind::Detail, &model_.FDetailRowMarks, 22, &delegate1_);
  delegate1_->SetDayView(&model_.FDayViewShown);
  grid1_.View->setGeometry(590, 6, 785, 680);
  // Receipts can run past the rows on screen: the current row must stay reachable.
  grid1_.View->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  connect(grid1_.View, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
    model_.StringGrid1.Row = index.row() + model_.StringGrid1.FixedRows();
    model_.StringGrid1.Col = index.column() + model_.StringGrid1.FixedCols();
    model_.StringGrid1Click();
    Render();
  });

  for (const ButtonPlace& b : kButtons) {
    auto* button = new QPushButton(U(b.Caption), this);
    button->setObjectName(QStringLiteral("Button%1").arg(b.Button));
    button->setGeometry(b.X, b.Y, b.W, b.H);
    buttons_[static_cast<std::size_t>(b.Button)] = button;
    connect(button, &QPushButton::clicked, this, [this, n = b.Button] { ClickButton(n); });
  }
}

TForm1::Grid TForm1::MakeGrid(const char* name, StringGrid& source, GridKind kind,
                              const std::vector<std::int32_t>* marks, int rowHeight, GridDelegate** delegate) {
  Grid grid;
  grid.Source = &source;
  grid.View = new GridView(this);
  grid.View->setObjectName(QString::fromLatin1(name));
  grid.Model = new GridModel(source, grid.View);
  grid.View->setModel(grid.Model);
  *delegate = new GridDelegate(kind, marks, grid.View);
  grid.View->setItemDelegate(*delegate);
  grid.View->setFont(JapaneseFont(U("Meiryo UI"), 15));
  grid.View->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid.View->setSelectionMode(QAbstractItemView::SingleSelection);
  grid.View->setSelectionBehavior(QAbstractItemView::SelectItems);
  grid.View->setWordWrap(false);
  grid.View->setCornerButtonEnabled(false);
  grid.View->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  grid.View->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grid.View->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

  QHeaderView* rows = grid.View->verticalHeader();
  rows->setSectionResizeMode(QHeaderView::Fixed);
  rows->setMinimumSectionSize(1);
  rows->setDefaultSectionSize(rowHeight);
  rows->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  rows->setHighlightSections(false);
  rows->hide();
  QHeaderView* columns = grid.View->horizontalHeader();
  columns->setSectionResizeMode(QHeaderView::Fixed);
  columns->setMinimumSectionSize(1);
  columns->setFixedHeight(rowHeight);
  columns->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  columns->setHighlightSections(false);
  columns->setSectionsClickable(false);

  // Keyboard moves of the current cell are the model's too.
  connect(grid.View->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this, &source](const QModelIndex& current) {
            if (rendering_ || !current.isValid()) return;
            source.Row = current.row() + source.FixedRows();
            source.Col = current.column() + source.FixedCols();
          });
  return grid;
}

void TForm1::Render() {
  rendering_ = true;
  for (int n = 1; n <= Form1Model::kEditCount; ++n) {
    QLineEdit* edit = edits_[static_cast<std::size_t>(n)];
    const QString text = QString::fromStdString(ToUtf8(model_.Edit(n)));
    // Equal texts stay untouched so that the caret of the box being typed in stays put.
    if (edit->text() != text) edit->setText(text);
  }
  RenderGrid(grid1_);
  RenderGrid(grid3_);
  RenderGrid(grid2_);
  FitTotalsGrid();
  rendering_ = false;
  form2_->Render();
}

void TForm1::RenderGrid(Grid& grid) {
  const StringGrid& source = *grid.Source;
  grid.Model->Refresh();
  for (int c = source.FixedCols(); c < source.ColCount(); ++c)
    grid.View->setColumnWidth(c - source.FixedCols(), source.ColWidth(c));
  if (source.FixedCols() > 0) grid.View->verticalHeader()->setFixedWidth(source.ColWidth(0));
  const QModelIndex current = grid.Model->index(source.Row - source.FixedRows(), source.Col - source.FixedCols());
  if (!current.isValid()) {
    grid.View->selectionModel()->clearCurrentIndex();
    grid.View->clearSelection();
    return;
  }
  if (grid.View->currentIndex() != current) {
    grid.View->selectionModel()->setCurrentIndex(current, QItemSelectionModel::ClearAndSelect);
    grid.View->scrollTo(current);
  }
}

void TForm1::FitTotalsGrid() {
  GridView* view = grid2_.View;
  const int needed = 2 * view->frameWidth() + view->horizontalHeader()->height() + view->verticalHeader()->length();
  view->setVerticalScrollBarPolicy(needed > kTotalsMaxH ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  view->resize(kTotalsW, std::clamp(needed, kTotalsMinH, kTotalsMaxH));
}

void TForm1::ClickButton(int number) {
  {
    BusyCursor busy;
    model_.ClickButton(number);
  }
  Render();
}

std::optional<char> TForm1::KeyChar(const QKeyEvent& event) {
  if (event.key() == Qt::Key_Backspace) return '\x08';
  if (event.key() == Qt::Key_A && (event.modifiers() & Qt::ControlModifier) && !(event.modifiers() & Qt::AltModifier))
    return '\x01';
  const QString text = event.text();
  if (text.size() != 1 || text.at(0).unicode() >= 0x80) return std::nullopt;
  return static_cast<char>(text.at(0).unicode());
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  // While the editor is waited for, the window paints but takes no input.
  if (QtLauncher::Waiting() && QtLauncher::IsUserInput(*event)) return true;
  const bool ourWindow = watched == windowHandle() && windowHandle() != nullptr;
  if (event->type() == QEvent::KeyPress && ourWindow) {
    // Seen at the window before it goes to the focused control, which then
    // still gets the key: a letter typed into Edit21 is also typed.
    if (auto key = KeyChar(*static_cast<QKeyEvent*>(event))) {
      {
        BusyCursor busy;
        model_.FormKeyPress(*key);
      }
      Render();
    }
    return false;
  }
  if (event->type() == QEvent::Wheel) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!ourWindow && !(widget && widget->window() == this)) return false;
    // The wheel moves the detail grid's current row; no control scrolls by itself.
    const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
    if (delta != 0) {
      model_.MouseWheel(delta);
      Render();
    }
    return true;
  }
  return false;
}

void TForm1::closeEvent(QCloseEvent* event) {
  // The handler that waits for the editor still uses the model.
  if (QtLauncher::Waiting()) {
    event->ignore();
    return;
  }
  form2_->close();  // the program ends with the main window
  model_.FormClose();
  event->accept();
}

}  // namespace quillet::gui
