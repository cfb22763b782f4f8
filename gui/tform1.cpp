#include "tform1.hpp"

#include <QApplication>
#include <QGuiApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QStyleOptionFrame>
#include <QToolTip>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>

#include "app/actions.hpp"
#include "app/day_view.hpp"
#include "app/mark_notes.hpp"
#include "app_icon.hpp"
#include "fonts.hpp"
#include "problem_list_window.hpp"
#include "qt_services.hpp"
#include "tform2.hpp"
#include "text/cp932.hpp"

namespace quillet::gui {
namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

struct LabelledBox {
  int Box;  // box::
  const char* Caption;
};

// The labelled boxes of the left column, top to bottom.
constexpr LabelledBox kLabelledBoxes[] = {
    {box::Prefecture, "県番号"},       {box::InstitutionCode, "医療機関ｺｰﾄﾞ"}, {box::ClinicName, "クリニック"},
    {box::ClaimMonth, "請求年月"},     {box::TreatmentMonth, "診療年月"},      {box::SpecialNotes, "特記"},
    {box::ReceiptOfCount, "番号/総数"}, {box::ChartNumber, "カルテ番号"},        {box::PatientName, "患者氏名"},
    {box::Sex, "性別"},                {box::BirthDate, "生年月日"},           {box::BenefitRatio, "給付割合"},
    {box::Insurer, "保険者"},           {box::InsuranceSymbol, "記号"},          {box::InsuranceNumber, "番号"},
    {box::FirstPublicPayer, "公費１"},  {box::FirstRecipient, "受給１"},         {box::SecondPublicPayer, "公費２"},
    {box::SecondRecipient, "受給２"},   {box::ChartSearch, "表示レセ指定"},
};

// The boxes at the lower left, top to bottom, and what each shows.
struct ResultBox {
  int Box;  // box::
  const char* Placeholder;
};
constexpr ResultBox kResultBoxes[] = {
    {box::GenericRatio, "後発品比率"}, {box::DrugLines, "薬剤総数"}, {box::CutOffValue, "カットオフ値"}};

constexpr int kLabelW = 76, kEditW = 122;
constexpr int kMidMinW = 340;
// The detail grid's narrowest; beside the side panel narrower (it scrolls sideways).
constexpr int kDetailMinW = 300, kDetailMinWDocked = 200;
constexpr int kTotalsW = 233, kTotalsMinH = 81, kTotalsMaxH = 124;
// Viewport widths the grids' column widths were made for (grid less its frame).
constexpr int kDetailBaseW = 783, kDiseaseBaseW = 375;
// A window manager's frame, about: placing a window before it is shown.
constexpr QMargins kFrameGuess(4, 32, 4, 4);
constexpr const char* kGeometryKey = "window/geometry";

QString FromSjis(const std::string& sjis) { return QString::fromStdString(ToUtf8(sjis)); }

}  // namespace

TForm1::TForm1(Form1Model& model, QWidget* parent) : QWidget(parent), model_(model), shown_(model.Snapshot()) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QString::fromLatin1(kAppTitle));
  setWindowIcon(AppIcon());
  setFont(JapaneseFont(U("Meiryo UI"), 13));
  resize(kDesignWidth, kDesignHeight);
  BuildControls();
  form2_ = std::make_unique<TForm2>(model_, this);
  form2_->AfterEvent = [this] { Render(); };
  form2_->Place = [this] {
    PrepareSideWindow();
    return SideWindowPlaces().Prescriptions;
  };
  panel_->Adopt(*form2_, QStringLiteral("PrescriptionsDock"), kSideWindowFlags);
  panel_->Undock = [this] { ChooseSidePanel(SidePanelChoice::Windows); };
  // x and z move both windows to the next receipt, p opens the problem list, from here too.
  form2_->MainWindowKey = [this](const QKeyEvent& event) {
    const std::optional<char> key = KeyChar(event);
    if (!key || (*key != 'x' && *key != 'z' && *key != 'p')) return false;
    const WindowAction* action = ActionOfKey(*key);
    Act(action ? action->Follow : ActionFollow::Nothing, [this, key] { model_.FormKeyPress(*key); });
    return true;
  };
  SetUpKeyboard();
  AskForClaimFile = [this](const QString& folder) { return ChooseClaimFileInDialog(this, folder); };
  // A claim file dropped anywhere on the window is opened.
  setAcceptDrops(true);
  // The window sees every key and wheel turn before its controls do.
  qApp->installEventFilter(this);
}

TForm1::~TForm1() {
  qApp->removeEventFilter(this);
  // The grids read shown_, which goes before the window's children would.
  for (Grid* grid : {&detailGrid_, &totalsGrid_, &diseaseGrid_}) delete grid->View;
}

// Three columns: the receipt's boxes, the diseases, totals and buttons, and
// the detail grid. The grids take what the window has beyond its smallest
// size. On a short screen (a laptop at double scale) the boxes' column
// scrolls by itself; a window smaller still scrolls as a whole, so that
// nothing is ever out of reach.
void TForm1::BuildControls() {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  menuBar_ = BuildMenuBar();
  outer->setMenuBar(menuBar_);
  // Above everything while a master is missing: which, and what is left unmarked.
  mastersBanner_ = new QLabel(this);
  mastersBanner_->setObjectName(QStringLiteral("MastersBanner"));
  mastersBanner_->setWordWrap(true);
  mastersBanner_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  mastersBanner_->setContentsMargins(8, 4, 8, 4);
  mastersBanner_->setStyleSheet(QStringLiteral("QLabel#MastersBanner { background: #fff3c4; color: black; "
                                               "border-bottom: 2px solid #d9a400; }"));
  mastersBanner_->hide();
  outer->addWidget(mastersBanner_);
  // The grids, with the side panel at their right when the side windows dock.
  panel_ = new SidePanel(this);
  auto* scroll = new QScrollArea(panel_);
  scroll->setObjectName(QStringLiteral("Form1Scroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setFocusPolicy(Qt::NoFocus);
  scroll->setWidgetResizable(true);
  panel_->setCentralWidget(scroll);
  outer->addWidget(panel_);
  outer->addWidget(BuildStatusBar());

  auto* content = new QWidget(scroll);
  auto* columns = new QHBoxLayout(content);
  columns->setContentsMargins(4, 4, 4, 4);
  columns->setSpacing(4);
  auto* left = new QScrollArea(content);
  left->setObjectName(QStringLiteral("LeftColumnScroll"));
  left->setFrameShape(QFrame::NoFrame);
  left->setFocusPolicy(Qt::NoFocus);
  left->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  left->setMinimumHeight(200);
  left->setWidget(BuildLeftColumn());
  leftScroll_ = left;
  FitLeftColumn();
  columns->addWidget(left, 0);
  columns->addWidget(BuildMiddleColumn(), 1);

  detailGrid_ = MakeGrid("StringGrid1", shown_.DetailGrid, WindowGrid::Detail, GridKind::Detail, &shown_.DetailMarks, 22,
                    &detailDelegate_);
  detailDelegate_->SetDayView(&shown_.DayViewShown);
  // A coloured row's note as its tip, as the status line says it: no box on a click.
  detailDelegate_->SetTips(&shown_.DetailNotes, -1);
  detailGrid_.View->setParent(content);
  detailGrid_.View->setMinimumSize(kDetailMinW, 200);
  detailGrid_.View->SetStretch(kDetailBaseW);
  // Receipts can run past the rows and columns on screen: all must stay reachable.
  detailGrid_.View->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  detailGrid_.View->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  connect(detailGrid_.View, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
    model_.SelectCell(WindowGrid::Detail, index.row() + shown_.DetailGrid.FixedRows(),
                      index.column() + shown_.DetailGrid.FixedCols());
    model_.RunGuarded([this] { model_.ClickDetailRow(); });
    Render();
  });
  columns->addWidget(detailGrid_.View, 2);
  scroll->setWidget(content);
}

QWidget* TForm1::BuildLeftColumn() {
  auto* column = new QWidget;
  auto* form = new QGridLayout(column);
  form->setContentsMargins(0, 0, 0, 0);
  form->setHorizontalSpacing(4);
  // Tight enough that the column fits a 1280 x 720 screen under the menu bar.
  form->setVerticalSpacing(1);
  int row = 0;
  for (const LabelledBox& r : kLabelledBoxes) {
    auto* label = new QLabel(U(r.Caption), column);
    // At least the designed width, and what the caption needs in the font on screen.
    label->setMinimumWidth(kLabelW);
    auto* edit = new QLineEdit(column);
    edit->setFixedWidth(kEditW);
    boxes_[static_cast<std::size_t>(r.Box)] = edit;
    label->setBuddy(edit);
    form->addWidget(label, row, 0);
    form->addWidget(edit, row++, 1);
    if (r.Box == box::ChartSearch) {
      label->setObjectName(QStringLiteral("Label14"));
      label->setFont(JapaneseFont(U("メイリオ"), 11));
      form->addWidget(MakeButton(ActionOf(&Form1Model::ShowReceiptOfChart), column), row++, 1);
    }
  }
  for (int n : {box::ChartNumber, box::PatientName}) boxes_[static_cast<std::size_t>(n)]->setFont(JapaneseFont(U("メイリオ"), 16));
  // Results of the generic-drug analyses; their texts are long, so they take the whole width.
  form->setRowMinimumHeight(row++, 4);
  for (const ResultBox& result : kResultBoxes) {
    // A caption that stays once the box is filled: the figures alone do not say what they are.
    auto* caption = new QLabel(U(result.Placeholder), column);
    caption->setObjectName(QStringLiteral("Caption%1").arg(result.Box));
    auto* edit = new QLineEdit(column);
    edit->setPlaceholderText(U(result.Placeholder));
    edit->setAccessibleName(U(result.Placeholder));
    caption->setBuddy(edit);
    boxes_[static_cast<std::size_t>(result.Box)] = edit;
    form->addWidget(caption, row++, 0, 1, 2);
    form->addWidget(edit, row++, 0, 1, 2);
  }
  auto* analyses = new QHBoxLayout;
  analyses->setSpacing(4);
  analyses->addWidget(MakeButton(ActionOf(&Form1Model::ComputeGenericRatio), column));
  analyses->addWidget(MakeButton(ActionOf(&Form1Model::ComputeCutOffValue), column));
  form->addLayout(analyses, row++, 0, 1, 2);
  form->addWidget(MakeButton(ActionOf(&Form1Model::ImportClaimFolder), column), row++, 0, 1, 2);
  form->setRowStretch(row, 1);

  for (int n = 1; n <= Form1Model::kBoxCount; ++n) {
    QLineEdit* edit = boxes_[static_cast<std::size_t>(n)];
    edit->setObjectName(QStringLiteral("Edit%1").arg(n));
    // A file dropped on a box is one to open, not a text to insert.
    edit->setAcceptDrops(false);
    connect(edit, &QLineEdit::textEdited, this, [this, n](const QString& text) {
      if (!rendering_) model_.TypeInBox(n, ToSjis(text.toStdString()));
    });
  }
  column->setMinimumWidth(kLabelW + 4 + kEditW);
  return column;
}

QWidget* TForm1::BuildMiddleColumn() {
  auto* column = new QWidget;
  column->setMinimumWidth(kMidMinW);
  auto* stack = new QVBoxLayout(column);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(3);

  diseaseGrid_ = MakeGrid("StringGrid3", shown_.DiseaseGrid, WindowGrid::Disease, GridKind::Disease, &shown_.DiseaseMarks, 22,
                    &diseaseDelegate_);
  diseaseDelegate_->SetTips(&shown_.DiseaseTips, -1);
  diseaseGrid_.View->setParent(column);
  diseaseGrid_.View->setMinimumHeight(120);
  diseaseGrid_.View->SetStretch(kDiseaseBaseW);
  diseaseGrid_.View->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  diseaseGrid_.View->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  stack->addWidget(diseaseGrid_.View, 1);

  stack->addWidget(new QLabel(U("実日数、請求点、一部負担"), column));

  auto* totalsRow = new QHBoxLayout;
  totalsRow->setSpacing(4);
  totalsGrid_ = MakeGrid("StringGrid2", shown_.TotalsGrid, WindowGrid::Totals, GridKind::Totals, &shown_.TotalsMarks, 18,
                    &totalsDelegate_);
  totalsDelegate_->SetTips(&shown_.TotalsPointsTips, kTotalsPointsColumn);
  totalsDelegate_->SetTips(&shown_.TotalsDaysTips, kTotalsDaysColumn);
  totalsGrid_.View->setParent(column);
  totalsGrid_.View->setFont(font());
  totalsGrid_.View->verticalHeader()->show();
  totalsGrid_.View->setFixedSize(kTotalsW, kTotalsMinH);
  totalsRow->addWidget(totalsGrid_.View, 0, Qt::AlignTop);
  auto* walk = new QVBoxLayout;
  walk->setSpacing(2);
  for (auto handler : {&Form1Model::ShowPreviousReceipt, &Form1Model::ShowNextReceipt, &Form1Model::JumpDetailTopOrBottom,
                       &Form1Model::ToggleDayView, &Form1Model::OpenProblemList})
    walk->addWidget(MakeButton(ActionOf(handler), column));
  walk->addStretch(1);
  totalsRow->addLayout(walk, 1);
  stack->addLayout(totalsRow);
  // A wrong total's lines' sum, in sight without a hover.
  pointsSums_ = new QLabel(column);
  pointsSums_->setObjectName(QStringLiteral("PointsSums"));
  // Texts of the file stand in it (a returned file's records): never read as markup.
  pointsSums_->setTextFormat(Qt::PlainText);
  pointsSums_->setStyleSheet(QStringLiteral("QLabel { color: rgb(176, 0, 0); }"));
  pointsSums_->hide();
  stack->addWidget(pointsSums_);

  auto* files = new QGridLayout;
  files->setSpacing(3);
  // The month's four claim files, then the patient's prescriptions and files.
  using Handler = void (Form1Model::*)();
  constexpr int kFileColumns = 3;
  const Handler fileButtons[] = {
      &Form1Model::OpenSocialInsuranceFile, &Form1Model::OpenNationalInsuranceFile, &Form1Model::OpenLateElderlyFile,
      &Form1Model::OpenNationalLateElderlyFile, &Form1Model::CheckPrescriptions, &Form1Model::OpenClaimFileInEditor,
      &Form1Model::OpenTreatmentMonthFile, &Form1Model::OpenLastMonthFile, &Form1Model::OpenMonthBeforeLastFile};
  for (int i = 0; i < static_cast<int>(std::size(fileButtons)); ++i)
    files->addWidget(MakeButton(ActionOf(fileButtons[i]), column), i / kFileColumns, i % kFileColumns);
  stack->addLayout(files);
  // An action given no place above still has its button, below the walk's.
  for (const WindowAction& action : WindowActions())
    if (std::none_of(buttons_.begin(), buttons_.end(), [&](const auto& made) { return made.first == &action; }))
      walk->insertWidget(walk->count() - 1, MakeButton(action, column));
  return column;
}

QPushButton* TForm1::MakeButton(const WindowAction& action, QWidget* parent) {
  auto* button = new QPushButton(U(action.Caption), parent);
  button->setObjectName(QString::fromLatin1(action.ObjectName));
  button->setToolTip(QString::fromStdString(ActionTooltip(action)));
  // Never the keyboard's: a shortcut key must not also press the button under the focus.
  button->setFocusPolicy(Qt::NoFocus);
  button->setAutoDefault(false);
  buttons_.emplace_back(&action, button);
  connect(button, &QPushButton::clicked, this, [this, &action] { Perform(action); });
  return button;
}

void TForm1::SetUpKeyboard() {
  // Only the chart number is the user's to type; the other boxes show the receipt.
  for (int n = 1; n <= Form1Model::kBoxCount; ++n) {
    if (n == box::ChartSearch) continue;
    QLineEdit* edit = boxes_[static_cast<std::size_t>(n)];
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::ClickFocus);  // still selectable for a copy
  }
  QLineEdit* chart = boxes_[box::ChartSearch];
  // Enter on a detail row does what a click on it does.
  detailGrid_.View->OnEnter = [this] {
    model_.RunGuarded([this] { model_.ClickDetailRow(); });
    Render();
  };
  for (GridView* view : {detailGrid_.View, totalsGrid_.View, diseaseGrid_.View}) view->setTabKeyNavigation(false);
  setTabOrder(detailGrid_.View, chart);
  setTabOrder(chart, diseaseGrid_.View);
  setTabOrder(diseaseGrid_.View, totalsGrid_.View);
  // Typing there does no harm: the letters are shortcuts and nothing else.
  detailGrid_.View->setFocus(Qt::OtherFocusReason);
}

TForm1::Grid TForm1::MakeGrid(const char* name, const StringGrid& source, WindowGrid which, GridKind kind,
                              const std::vector<RowMark>* marks, int rowHeight, GridDelegate** delegate) {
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
  // Never typed into: an input method switched on (Japanese) leaves the
  // letters to the shortcuts here instead of composing them.
  grid.View->setAttribute(Qt::WA_InputMethodEnabled, false);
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
  // The user may widen a column to read a long text; the grid's widths stay as they are.
  columns->setSectionResizeMode(QHeaderView::Interactive);
  columns->setMinimumSectionSize(1);
  columns->setFixedHeight(rowHeight);
  columns->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  columns->setHighlightSections(false);
  columns->setSectionsClickable(false);

  // Keyboard moves of the current cell are the model's too.
  connect(grid.View->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this, &source, which](const QModelIndex& current) {
            if (rendering_ || !current.isValid()) return;
            model_.SelectCell(which, current.row() + source.FixedRows(), current.column() + source.FixedCols());
            Render();  // the status line follows the current row
          });
  return grid;
}

void TForm1::Render() {
  Render(model_.Snapshot());
  NoteOpenFile();
}

void TForm1::Render(const Form1Snapshot& shown) {
  // Copied in place: the grids' models and painters hold on to its members.
  if (&shown != &shown_) shown_ = shown;
  rendering_ = true;
  const QString banner = FromSjis(shown_.MissingMasters);
  if (mastersBanner_->text() != banner) mastersBanner_->setText(banner);
  mastersBanner_->setVisible(!banner.isEmpty());
  for (int n = 1; n <= Form1Model::kBoxCount; ++n) {
    QLineEdit* edit = boxes_[static_cast<std::size_t>(n)];
    const QString text = FromSjis(shown_.Box(n));
    // Equal texts stay untouched so that the caret of the box being typed in stays put.
    // A number or date the check finds wrong: painted, and the tip says why.
    const std::string& tip = shown_.BoxTips[static_cast<std::size_t>(n)];
    // Else what the box's figures stand for, unpainted.
    const std::string& note = shown_.BoxNotes[static_cast<std::size_t>(n)];
    const QString tipText = FromSjis(tip.empty() ? note : tip);
    if (edit->toolTip() != tipText) {
      edit->setToolTip(tipText);
      edit->setStyleSheet(tip.empty() ? QString()
                                       : QStringLiteral("QLineEdit { background: %1; }")
                                             .arg(RoleColour(MarkRole::Wrong, Qt::white).name()));
    }
    if (edit->text() == text) continue;
    edit->setText(text);
    // A long text shows its start, as it is read.
    if (edit->isReadOnly()) edit->setCursorPosition(0);
  }
  FitLeftColumn();
  RenderGrid(detailGrid_);
  // The day view is its 33 columns: the detail layout's later columns are out of sight.
  for (int c = kDayViewColumns; c < detailGrid_.Model->columnCount(); ++c)
    if (detailGrid_.View->isColumnHidden(c) != shown_.DayViewShown) detailGrid_.View->setColumnHidden(c, shown_.DayViewShown);
  RenderGrid(diseaseGrid_);
  const std::pair<std::string, int> receipt{shown_.ReceiptFileName, shown_.CurrentReceipt};
  if (receipt != receiptShown_) {
    diseaseGrid_.View->horizontalScrollBar()->setValue(0);
    receiptShown_ = receipt;
  }
  RenderGrid(totalsGrid_);
  FitTotalsGrid();
  RenderNotes();
  // While a program is waited for the menus open nothing.
  menuBar_->setEnabled(shown_.Waiting.empty());
  setWindowTitle(TitleText());
  rendering_ = false;
  form2_->Render(shown_.Prescriptions);
  if (shown_.ProblemListVisible) ShowProblemList();
}

QWidget* TForm1::BuildStatusBar() {
  auto* bar = new QWidget(this);
  bar->setObjectName(QStringLiteral("StatusBar"));
  auto* lines = new QVBoxLayout(bar);
  lines->setContentsMargins(4, 0, 4, 2);
  lines->setSpacing(1);
  // One text that wraps on a narrow window between colours, never inside
  // one: each colour behind its words.
  QString legendText;
  for (const MarkLegendEntry& entry : MarkLegend()) {
    const QColor colour = RoleColour(entry.Colour, Qt::white);
    // Word joiners between the characters, and no-break blanks, keep each
    // kind's words whole (and, as far as the width allows, a colour's on one line).
    const QString words = FromSjis(entry.Text);
    QString joined;
    for (qsizetype i = 0; i < words.size(); ++i) {
      // A line may still break after a "・" between two kinds' words.
      if (i > 0 && !words[i].isLowSurrogate() && words[i - 1] != QChar(0x30FB)) joined += QChar(0x2060);
      joined += words[i] == u' ' ? QChar(0x00A0) : words[i];
    }
    legendText += QStringLiteral("<span style=\"background-color:%1; color:black\">&nbsp;%2&nbsp;</span> ")
                      .arg(colour.name(), joined.toHtmlEscaped());
  }
  auto* legend = new QLabel(legendText, bar);
  legend->setObjectName(QStringLiteral("Legend"));
  legend->setTextFormat(Qt::RichText);
  legend->setWordWrap(true);
  lines->addWidget(legend);
  statusLine_ = new QLabel(bar);
  statusLine_->setObjectName(QStringLiteral("StatusLine"));
  statusLine_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // Long notes wrap rather than widen the window.
  statusLine_->setWordWrap(true);
  statusLine_->setMinimumWidth(200);
  lines->addWidget(statusLine_);
  return bar;
}

void TForm1::RenderNotes() {
  const std::string& status = shown_.StatusLine;
  // Without a claim file: how to open one.
  statusLine_->setToolTip(QString());
  if (status.empty() && !shown_.ClaimFileOpen) {
    statusLine_->setText(U("レセファイルが開かれていません。ファイル > 開く (Ctrl+O) で選ぶか、ファイルをこの画面へドロップしてください"
                           "（社保・国保・後期・国後のボタンでは作業フォルダーの今月のファイルが開きます）"));
  } else if (shown_.StatusIsTables) {
    // The payers' files in use: one line, whole in its tip, so that the grids keep their room.
    const QString whole = FromSjis(status);
    QString line = whole;
    line.replace(u'\n', QStringLiteral("　／　"));
    const int room = std::max(200, statusLine_->width() - 8);
    statusLine_->setText(statusLine_->fontMetrics().elidedText(line, Qt::ElideRight, room));
    statusLine_->setToolTip(whole);
  } else {
    statusLine_->setText(FromSjis(status));
  }
  pointsSums_->setText(FromSjis(shown_.PointsSums));
  pointsSums_->setVisible(!shown_.PointsSums.empty());
}

void TForm1::ShowProblemList() {
  bool created = false;
  if (!problems_) {
    problems_ = new ProblemListWindow(model_, [this] { Render(); }, this);
    // The receipts the clerk marked seen, kept with the program's other settings.
    if (filesStore_) problems_->RememberSeenIn(*filesStore_);
    panel_->Adopt(*problems_, QStringLiteral("ProblemsDock"), kSideWindowFlags);
    created = true;
  }
  if (!problems_->isVisible()) {
    PrepareSideWindow();
    // Beside the prescription window, where it hides the fewest detail lines;
    // opened again, where the clerk left it.
    if (created && !panel_->Docked()) PutWindowAt(*problems_, SideWindowPlaces().Problems, kFrameGuess);
    problems_->show();
  }
  // The list follows the claim file the main window has open.
  problems_->CheckOpenFile();
}

QString TForm1::TitleText() const {
  const QString app = QString::fromLatin1(kAppTitle);
  if (!shown_.ClaimFileOpen || shown_.ReceiptFileName.empty()) return app;
  const QString path = FromSjis(shown_.ReceiptFileName);
  QString title = path.mid(std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/')) + 1);
  if (shown_.ReceiptCount > 0)
    title += QStringLiteral(" %1/%2").arg(shown_.CurrentReceipt + 1).arg(shown_.ReceiptCount);
  // Its header or closing record would have the whole file refused: the
  // message on opening said what, the title keeps it in sight.
  if (!shown_.FileNote.empty()) title += U("（ファイルのIR・GOに誤り）");
  return title + QStringLiteral(" - ") + app;
}

void TForm1::RenderGrid(Grid& grid) {
  const StringGrid& source = *grid.Source;
  grid.View->ShowGrid(*grid.Model);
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
  GridView* view = totalsGrid_.View;
  const int needed = 2 * view->frameWidth() + view->horizontalHeader()->height() + view->verticalHeader()->length();
  view->setVerticalScrollBarPolicy(needed > kTotalsMaxH ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  view->setFixedHeight(std::clamp(needed, kTotalsMinH, kTotalsMaxH));
}

void TForm1::Perform(const WindowAction& action) {
  Act(action.Follow, [this, &action] { (model_.*action.Handler)(); });
}

std::optional<char> TForm1::KeyChar(const QKeyEvent& event) {
  const int key = event.key();
  if (key == Qt::Key_Backspace) return '\x08';
  const Qt::KeyboardModifiers mods = event.modifiers();
  const bool ctrl = mods & Qt::ControlModifier, alt = mods & Qt::AltModifier, meta = mods & Qt::MetaModifier;
  if (key == Qt::Key_A && ctrl && !alt && !meta) return '\x01';
  // Alt+F is the File menu's, Ctrl+C a copy: no shortcut of the window.
  if (ctrl || alt || meta) return std::nullopt;
  // The key, not its text: Caps Lock and Shift type X, an input method ｘ or nothing.
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<char>('a' + (key - Qt::Key_A));
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<char>('0' + (key - Qt::Key_0));
  if (key == Qt::Key_Space) return ' ';
  if (key == Qt::Key_Return || key == Qt::Key_Enter) return '\r';
  const QString text = event.text();
  if (text.size() != 1 || text.at(0).unicode() >= 0x80) return std::nullopt;
  return static_cast<char>(text.at(0).unicode());
}

bool TForm1::TextHasFocus() {
  const QWidget* focus = QApplication::focusWidget();
  if (qobject_cast<const QLineEdit*>(focus)) return true;
  const auto* label = qobject_cast<const QLabel*>(focus);
  return label && (label->textInteractionFlags() & Qt::TextSelectableByKeyboard);
}

void TForm1::FitLeftColumn() {
  // As wide as its captions and buttons need in the font on screen (another
  // system's fonts or a scaling may make them wider than designed).
  QWidget* column = leftScroll_->widget();
  const int width = std::max(column->minimumWidth(), column->sizeHint().width());
  if (column->width() != width) column->setFixedWidth(width);
  // The scroll bar, when there is one, stands beside the boxes, not over them.
  QScrollBar* bar = leftScroll_->verticalScrollBar();
  const int barWidth = bar->isVisibleTo(leftScroll_) ? bar->sizeHint().width() : 0;
  if (leftScroll_->width() != width + barWidth) leftScroll_->setFixedWidth(width + barWidth);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  // While the editor is waited for, the window paints but takes no input.
  if (QtLauncher::Waiting() && QtLauncher::IsUserInput(*event)) return true;
  if (leftScroll_ && watched == leftScroll_->verticalScrollBar() &&
      (event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
    FitLeftColumn();
    return false;
  }
  if (event->type() == QEvent::ToolTip) {
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (edit && std::find(boxes_.begin(), boxes_.end(), edit) != boxes_.end())
      return ShowCutBoxText(edit, static_cast<QHelpEvent*>(event)->globalPos());
    return false;
  }
  if (event->type() == QEvent::FocusIn) {
    // A box of the scrolling column that takes the focus comes into sight whole.
    if (auto* widget = qobject_cast<QWidget*>(watched); widget && leftScroll_ && leftScroll_->widget() &&
                                                        leftScroll_->widget()->isAncestorOf(widget))
      leftScroll_->ensureWidgetVisible(widget, 0, 4);
    // The status line explains the current row of the grid the clerk went to.
    const std::pair<Grid*, WindowGrid> grids[] = {
        {&detailGrid_, WindowGrid::Detail}, {&totalsGrid_, WindowGrid::Totals}, {&diseaseGrid_, WindowGrid::Disease}};
    for (const auto& [grid, which] : grids) {
      const QModelIndex current = grid->View ? grid->View->currentIndex() : QModelIndex();
      if (watched != grid->View || !current.isValid() || rendering_) continue;
      model_.SelectCell(which, current.row() + grid->Source->FixedRows(), current.column() + grid->Source->FixedCols());
      Render();
    }
    return false;
  }
  if (event->type() == QEvent::InputMethod && !rendering_) {
    // What an input method still commits in a grid (ｘ) is the key's shortcut.
    const bool grid = watched == detailGrid_.View || watched == diseaseGrid_.View || watched == totalsGrid_.View;
    const QString commit = static_cast<QInputMethodEvent*>(event)->commitString();
    if (!grid || commit.size() != 1) return grid;
    char16_t c = commit.at(0).unicode();
    if (c >= 0xFF01 && c <= 0xFF5E) c = static_cast<char16_t>(c - 0xFEE0);  // full width to ASCII
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    if (c > 0x20 && c < 0x7F) {
      const char key = static_cast<char>(c);
      const WindowAction* action = ActionOfKey(key);
      Act(action ? action->Follow : ActionFollow::Nothing, [this, key] { model_.FormKeyPress(key); });
    }
    return true;
  }
  const bool ourWindow = watched == windowHandle() && windowHandle() != nullptr;
  if (event->type() == QEvent::KeyPress && ourWindow) {
    // A docked side window's keys are its own: it hands the main window's on.
    if (panel_->Holds(QApplication::focusWidget())) return false;
    const auto& keyEvent = *static_cast<QKeyEvent*>(event);
    // The chart-number box types what it is given: no shortcut runs there.
    if (boxes_[box::ChartSearch]->hasFocus()) return ChartBoxKey(keyEvent);
    // Seen at the window before it goes to the focused control, which then
    // still gets the key.
    if (auto key = KeyChar(keyEvent)) {
      // In a box Ctrl+A selects its text, as everywhere else; in the grids it is the next receipt.
      if (*key == '\x01' && TextHasFocus()) return false;
      const WindowAction* action = ActionOfKey(*key);
      Act(action ? action->Follow : ActionFollow::Nothing, [this, key] { model_.FormKeyPress(*key); });
    }
    return false;
  }
  if (event->type() == QEvent::Wheel) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!ourWindow && !(widget && widget->window() == this)) return false;
    // The window sees the wheel first: the control under the pointer says where it turned.
    if (ourWindow) widget = childAt(static_cast<QWheelEvent*>(event)->position().toPoint());
    // Over a docked side window the wheel scrolls that window.
    if (widget && panel_->Holds(widget)) return false;
    // Over the column of boxes the wheel scrolls that column, as a reader
    // expects, and never moves the detail row.
    if (widget && leftScroll_->isAncestorOf(widget)) {
      QScrollBar* bar = leftScroll_->verticalScrollBar();
      const int lines = static_cast<QWheelEvent*>(event)->angleDelta().y() * QApplication::wheelScrollLines() / 120;
      bar->setValue(bar->value() - lines * bar->singleStep());
      return true;
    }
    // The wheel moves the detail grid's current row; no control scrolls by itself.
    const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
    if (delta != 0) {
      model_.RunGuarded([this, delta] { model_.MouseWheel(delta); });
      Render();
    }
    return true;
  }
  return false;
}

bool TForm1::ShowCutBoxText(QLineEdit* edit, const QPoint& globalPos) {
  // The room QLineEdit leaves for its text: the style's contents rectangle less its own margins.
  QStyleOptionFrame option;
  option.initFrom(edit);
  option.rect = edit->contentsRect();
  option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
  option.midLineWidth = 0;
  option.state |= QStyle::State_Sunken;
  const QMargins margins = edit->textMargins();
  const int room = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit).width() -
                   margins.left() - margins.right() - 4;
  if (edit->text().isEmpty() || edit->fontMetrics().horizontalAdvance(edit->text()) <= room) return false;
  // The whole text, and what the check says of it below.
  QToolTip::showText(globalPos, edit->toolTip().isEmpty() ? edit->text() : edit->text() + QLatin1Char('\n') + edit->toolTip(),
                     edit);
  return true;
}

QRect TForm1::FirstGeometry(const QRect& available, const QSize& size, const QMargins& frame) {
  const QSize room(available.width() - frame.left() - frame.right(), available.height() - frame.top() - frame.bottom());
  return {available.topLeft() + QPoint(frame.left(), frame.top()), size.boundedTo(room)};
}

void TForm1::RememberGeometryIn(QSettings& settings) {
  geometryStore_ = &settings;
  const QByteArray saved = settings.value(QString::fromLatin1(kGeometryKey)).toByteArray();
  if (!saved.isEmpty() && restoreGeometry(saved)) return;
  const QSize design(kDesignWidth, kDesignHeight);
  const QRect place = FirstGeometry(screen()->availableGeometry(), design, kFrameGuess);
  setGeometry(place);
  // A screen smaller than the design: all of it is the clerk's.
  if (place.size() != design) setWindowState(windowState() | Qt::WindowMaximized);
}

void TForm1::closeEvent(QCloseEvent* event) {
  // The handler that waits for the editor still uses the model.
  if (QtLauncher::Waiting()) {
    event->ignore();
    return;
  }
  // The check reads the masters the model is about to let go.
  if (problems_) {
    problems_->StopCheck();
    problems_->close();
  }
  form2_->close();  // the program ends with the main window
  if (geometryStore_) geometryStore_->setValue(QString::fromLatin1(kGeometryKey), saveGeometry());
  model_.FormClose();
  event->accept();
}

void TForm1::Act(ActionFollow follow, const std::function<void()>& act) {
  // The handler that waits for the editor has the model: a menu item or a
  // shortcut must not start another one under it.
  if (QtLauncher::Waiting()) return;
  const std::pair<std::string, int> receipt{shown_.ReceiptFileName, shown_.CurrentReceipt};
  // Open already for this receipt: only brought forward, its messages not repeated.
  if (follow == ActionFollow::Prescriptions && form2_->isVisible() && prescriptionsOf_ == receipt) {
    BringForward(*form2_);
    return;
  }
  {
    BusyCursor busy;
    model_.RunGuarded(act);
  }
  Render();
  switch (follow) {
    case ActionFollow::Prescriptions:
      if (form2_->isVisible()) {
        prescriptionsOf_ = receipt;
        BringForward(*form2_);
      }
      break;
    case ActionFollow::ProblemList:
      if (problems_ && problems_->isVisible()) BringForward(*problems_);
      break;
    case ActionFollow::LastLine: ShowLastFilledLine(); break;
    case ActionFollow::Nothing: break;
  }
}

bool TForm1::ChartBoxKey(const QKeyEvent& event) {
  const auto plain = (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  const bool enter = event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
  if (!plain || (!enter && event.key() != Qt::Key_Escape)) return false;
  // Back to the detail grid, where the letters are shortcuts again.
  detailGrid_.View->setFocus(Qt::ShortcutFocusReason);
  if (const WindowAction* action = enter ? ActionOfKey('\r', KeyPlace::ChartSearchBox) : nullptr) Perform(*action);
  return true;
}

SidePlaces TForm1::SideWindowPlaces() const {
  const QMargins frame = FrameOf(*this, kFrameGuess);
  const QSize listSize = problems_ && problems_->isWindow() ? problems_->size() : ProblemListWindow::DesignSize();
  return PlaceSideWindows(CurrentScene(), TForm2::DesignSize().grownBy(frame), listSize.grownBy(frame));
}

QRect TForm1::SideWindowPlace(QWidget& window) const {
  const SidePlaces places = SideWindowPlaces();
  return &window == form2_.get() ? places.Prescriptions : places.Problems;
}

void TForm1::RememberSidePanelIn(QSettings& settings) {
  panelStore_ = &settings;
  panelChoice_ = SidePanelChoiceOf(settings.value(QString::fromLatin1(kSidePanelKey)).toString());
}

void TForm1::ChooseSidePanel(SidePanelChoice choice) {
  panelChoice_ = choice;
  if (panelStore_) panelStore_->setValue(QString::fromLatin1(kSidePanelKey), SidePanelWord(choice));
  if (choice == SidePanelChoice::Panel) panel_->Dock();
  if (choice == SidePanelChoice::Windows) panel_->Float([this](QWidget& window) { return SideWindowPlace(window); });
  FitToPanel();
}

void TForm1::PrepareSideWindow() {
  // The other one stands already: this one joins it.
  if (form2_->isVisible() || (problems_ && problems_->isVisible())) return;
  bool dock = panelChoice_ == SidePanelChoice::Panel;
  if (panelChoice_ == SidePanelChoice::Auto) {
    // Decided with the panel's room given back to the grids.
    if (panel_->Docked()) panel_->Float([this](QWidget& window) { return SideWindowPlace(window); });
    const SideScene scene = CurrentScene();
    dock = LeavesNoFreeSide(scene, SideWindowPlaces());
  }
  if (dock)
    panel_->Dock();
  else
    panel_->Float([this](QWidget& window) { return SideWindowPlace(window); });
  FitToPanel();
}

void TForm1::FitToPanel() {
  if (panelAction_) panelAction_->setChecked(panel_->Docked());
  // The panel's room comes out of the detail lines, which scroll sideways by
  // themselves: the grids' column then needs no scrolling of its own.
  detailGrid_.View->setMinimumWidth(panel_->Docked() ? kDetailMinWDocked : kDetailMinW);
}

SideScene TForm1::CurrentScene() const {
  const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, kDesignWidth, kDesignHeight);
  const auto onScreen = [](const QWidget* widget) {
    return widget ? QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()) : QRect();
  };
  SideScene scene;
  scene.Area = area;
  scene.Main = frameGeometry();
  // The detail grid as far as its columns go: a maximised window's room right of them is free.
  QTableView* detail = detailGrid_.View;
  const QRect view = onScreen(detail->viewport());
  scene.Detail = QRect(view.topLeft(), QSize(std::min(view.width(), detail->horizontalHeader()->length()), view.height()));
  // The patient's boxes and the diseases stay in sight, and the current detail line where it can.
  scene.Keep = {onScreen(leftScroll_), onScreen(diseaseGrid_.View)};
  if (const QModelIndex current = detail->currentIndex(); current.isValid()) {
    const QRect row = detail->visualRect(current);
    scene.Current = QRect(QPoint(scene.Detail.left(), view.top() + row.top()), QSize(scene.Detail.width(), row.height()));
  }
  return scene;
}

void TForm1::ShowLastFilledLine() {
  // c sets the current row some lines above the end; the end itself comes in sight too.
  const int last = detailGrid_.View->LastFilledRow();
  const QModelIndex current = detailGrid_.View->currentIndex();
  if (last < 0 || !current.isValid() || current.row() == 0) return;
  detailGrid_.View->scrollTo(detailGrid_.Model->index(last, current.column()), QAbstractItemView::EnsureVisible);
}

}  // namespace quillet::gui
