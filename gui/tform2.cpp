#include "tform2.hpp"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QScreen>
#include <QTabWidget>
#include <QToolTip>
#include <algorithm>

#include "fonts.hpp"
#include "grid_view.hpp"
#include "side_windows.hpp"
#include "text/cp932.hpp"

namespace quillet::gui {
namespace {

QString Q(const std::string& sjis) { return QString::fromStdString(ToUtf8(sjis)); }

constexpr int kItemHeight = 23;
constexpr QSize kDesignSize(547, 726);
// A window manager's frame, about: sizing a window before it is shown.
constexpr QMargins kFrameGuess(4, 32, 4, 4);

}  // namespace

MarkedLineDelegate::MarkedLineDelegate(const PrescriptionSnapshot& shown, int tab, QObject* parent)
    : QStyledItemDelegate(parent), shown_(shown), tab_(tab) {}

void MarkedLineDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  // The selected line keeps its mark's colour: the colour is what the clerk reads.
  painter->save();
  painter->setClipRect(option.rect);
  painter->fillRect(option.rect, MarkColour(shown_.LineMark(tab_, index.row()), option.palette.color(QPalette::Base)));
  painter->setFont(option.font);
  painter->setPen(Qt::black);
  painter->drawText(option.rect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                    GridDelegate::ShownText(QFontMetrics(option.font), index.data().toString(), option.rect.width()));
  // The chosen line is framed instead, so that the arrow keys are seen to move.
  if (option.state & QStyle::State_Selected) DrawCurrentFrame(*painter, option.rect, option.palette);
  painter->restore();
}

QSize MarkedLineDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const { return {1, kItemHeight}; }

bool MarkedLineDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) {
  if (!event || event->type() != QEvent::ToolTip) return QStyledItemDelegate::helpEvent(event, view, option, index);
  const QString text = index.data().toString();
  // A marked line says what its mark means; a cut line shows itself whole.
  const auto& notes = shown_.TabAt(tab_).Notes;
  const auto row = static_cast<std::size_t>(index.row());
  const QString note = row < notes.size() ? Q(notes[row]) : QString();
  const bool cut = GridDelegate::ShownText(QFontMetrics(option.font), text, option.rect.width()) != text;
  if (!note.isEmpty() || cut)
    QToolTip::showText(event->globalPos(), note.isEmpty() ? text : cut ? text + "\n" + note : note, view->viewport(),
                       option.rect);
  else
    QToolTip::hideText();
  return true;
}

void PrescriptionList::keyPressEvent(QKeyEvent* event) {
  const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (OnMainWindowKey && OnMainWindowKey(*event)) {
    // Taken by the main window.
  } else if (plain && enter && OnEnter) {
    OnEnter();
  } else if (plain && event->key() == Qt::Key_Escape && OnEscape) {
    OnEscape();
  } else if ((plain || event->modifiers() == Qt::ShiftModifier) && event->key() == Qt::Key_I && OnExplain) {
    // The key, not its text: with Caps Lock or an input method still i.
    OnExplain();
  } else {
    QListWidget::keyPressEvent(event);
    return;
  }
  event->accept();
}

TForm2::TForm2(Form1Model& model, QWidget* mainWindow)
    // Owned by the main window: it stays above it, also after a click there
    // or a message box, and is minimised with it. X11 window managers keep
    // only a dialog above its owner; it keeps the buttons of a window.
    : QWidget(mainWindow, kSideWindowFlags), model_(model), mainWindow_(mainWindow) {
  setObjectName(QStringLiteral("Form2"));
  setWindowTitle(Q(Form2Model::Caption()));
  setFont(JapaneseFont(QString::fromUtf8("ＭＳ Ｐゴシック"), 12));
  resize(kDesignSize);
  // The tabs fill the window and each list its tab, whatever size the screen allows.
  auto* frame = new QVBoxLayout(this);
  frame->setContentsMargins(0, 0, 0, 0);
  pages_ = new QTabWidget(this);
  pages_->setObjectName(QStringLiteral("PageControl1"));
  pages_->setFont(JapaneseFont(QString::fromUtf8("メイリオ"), 15));
  frame->addWidget(pages_);
  // Said instead of lines: no prescription fee, or files not found while the
  // window follows the main window.
  notice_ = new QLabel(this);
  notice_->setObjectName(QStringLiteral("Notice"));
  notice_->setWordWrap(true);
  notice_->setContentsMargins(6, 4, 6, 4);
  notice_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  notice_->hide();
  frame->addWidget(notice_);
  // What each colour means, and how the window closes.
  QString legendText;
  for (const PrescriptionSnapshot::LegendEntry& entry : Form2Model::Legend())
    legendText += QStringLiteral("<span style=\"background-color:%1; color:black\">&nbsp;%2&nbsp;</span> ")
                      .arg(MarkColour(entry.Mark, Qt::white).name(), Q(entry.Text).toHtmlEscaped());
  legendText += QStringLiteral("<br>") + Q(Form2Model::Caption()).toHtmlEscaped() +
                QString::fromUtf8("　i: 行の注記を箱で").toHtmlEscaped();
  // What the line selected or clicked means: no box to close for it.
  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("StatusLine"));
  status_->setTextFormat(Qt::PlainText);
  status_->setWordWrap(true);
  status_->setContentsMargins(4, 2, 4, 2);
  status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  frame->addWidget(status_);
  legend_ = new QLabel(legendText, this);
  legend_->setObjectName(QStringLiteral("Legend"));
  legend_->setTextFormat(Qt::RichText);
  legend_->setWordWrap(true);
  legend_->setContentsMargins(4, 2, 4, 2);
  frame->addWidget(legend_);
  for (int t = 1; t <= Form2Model::kTabCount; ++t) {
    auto* page = new QWidget();
    page->setObjectName(QStringLiteral("TabSheet%1").arg(t));
    auto* fill = new QVBoxLayout(page);
    fill->setContentsMargins(0, 0, 0, 0);
    auto* list = new PrescriptionList(page);
    list->setObjectName(QStringLiteral("ListBox%1").arg(t));
    fill->addWidget(list);
    list->setFont(JapaneseFont(QString::fromUtf8("メイリオ"), 15));
    list->setUniformItemSizes(true);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->OnEnter = [this, t, list] {
      if (list->currentRow() >= 0) Clicked(t, list->currentRow(), false);
    };
    list->OnEscape = [this] {
      model_.PrescriptionWindow().Close();
      Render();
      if (AfterEvent) AfterEvent();
    };
    list->OnMainWindowKey = [this](const QKeyEvent& event) { return MainWindowKey && MainWindowKey(event); };
    list->OnExplain = [this, t, list] {
      if (list->currentRow() < 0) return;
      model_.PrescriptionWindow().SelectLine(t, list->currentRow());
      model_.PrescriptionWindow().ExplainLine(t);
      Render();
      if (AfterEvent) AfterEvent();
    };
    list->setItemDelegate(new MarkedLineDelegate(shown_, t, list));
    connect(list, &QListWidget::clicked, this, [this, t](const QModelIndex& i) { Clicked(t, i.row(), false); });
    connect(list, &QListWidget::doubleClicked, this, [this, t](const QModelIndex& i) { Clicked(t, i.row(), true); });
    connect(list, &QListWidget::currentRowChanged, this, [this, t](int row) {
      if (rendering_) return;
      model_.PrescriptionWindow().SelectLine(t, row);
      // The status line follows the arrow keys.
      status_->setText(Q(model_.PrescriptionWindow().Status()));
    });
    lists_[static_cast<std::size_t>(t - 1)] = list;
    pages_->addTab(page, Q(Form2Model::TabCaption(t)));
  }
}

// The lists' painters read shown_, which goes before the window's children would.
TForm2::~TForm2() { delete pages_; }

QPoint TForm2::Placement() const {
  const QRect main = mainWindow_ ? mainWindow_->frameGeometry() : QRect();
  QScreen* screen = mainWindow_ && mainWindow_->screen() ? mainWindow_->screen() : QGuiApplication::primaryScreen();
  const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1920, 1080);
  // Right of the main window; on a narrow screen as far right as it fits, over
  // the main window's right edge rather than off the screen.
  const int x = std::max(area.left(), std::min(main.right() + 1, area.right() + 1 - frameGeometry().width()));
  const int y = std::min(std::max(area.top(), main.top()), area.bottom() + 1 - frameGeometry().height());
  return {x, std::max(area.top(), y)};
}

QSize TForm2::FittedSize() const {
  QScreen* screen = mainWindow_ && mainWindow_->screen() ? mainWindow_->screen() : QGuiApplication::primaryScreen();
  if (!screen) return kDesignSize;
  const QRect area = screen->availableGeometry();
  // The frame as the window manager drew it, once known; until then a guess.
  const QMargins drawn(geometry().left() - frameGeometry().left(), geometry().top() - frameGeometry().top(),
                       frameGeometry().right() - geometry().right(), frameGeometry().bottom() - geometry().bottom());
  const QMargins frame = drawn.isNull() ? kFrameGuess : drawn;
  return FitInto(area.size(), frame);
}

QSize TForm2::DesignSize() { return kDesignSize; }

QSize TForm2::FitInto(const QSize& available, const QMargins& frame) {
  return kDesignSize.boundedTo(available.shrunkBy(frame));
}

void TForm2::Render() { Render(model_.PrescriptionWindow().Snapshot()); }

void TForm2::Render(const PrescriptionSnapshot& shown) {
  // Copied in place: the lists' painters hold on to it.
  if (&shown != &shown_) shown_ = shown;
  const PrescriptionSnapshot& f = shown_;
  rendering_ = true;
  bool changed = f.Generation != shownGeneration_;
  for (int t = 1; t <= Form2Model::kTabCount; ++t)
    changed = changed || f.TabAt(t).Lines.size() != shownCounts_[static_cast<std::size_t>(t - 1)];
  if (changed) {
    for (int t = 1; t <= Form2Model::kTabCount; ++t) {
      QListWidget* list = List(t);
      list->clear();
      for (const std::string& line : f.TabAt(t).Lines) list->addItem(Q(line));
      shownCounts_[static_cast<std::size_t>(t - 1)] = f.TabAt(t).Lines.size();
    }
    pages_->setCurrentIndex(0);
    shownGeneration_ = f.Generation;
  }
  // Whose prescriptions these are, of which month and claim file.
  setWindowTitle(Q(f.Title.empty() ? Form2Model::Caption() : f.Title));
  notice_->setText(Q(f.Notice));
  notice_->setVisible(!f.Notice.empty());
  status_->setText(Q(f.Status));
  for (int t = 1; t <= Form2Model::kTabCount; ++t) {
    const std::string& date = f.TabAt(t).Date;
    const QString caption = Q(Form2Model::TabCaption(t)) + (date.empty() ? QString() : QStringLiteral("　") + Q(date));
    if (pages_->tabText(t - 1) != caption) pages_->setTabText(t - 1, caption);
    // The tabs are decided when the loading ends, after its messages.
    if (pages_->isTabVisible(t - 1) != f.TabAt(t).Visible) pages_->setTabVisible(t - 1, f.TabAt(t).Visible);
    QListWidget* list = List(t);
    if (list->currentRow() != f.TabAt(t).Selected) list->setCurrentRow(f.TabAt(t).Selected);
    list->viewport()->update();
  }
  rendering_ = false;
  if (f.Visible && !isVisible()) {
    // A new window each check, at its own place beside the main window, not modal.
    if (Place) {
      // Placed before it shows: the window manager then puts its frame there.
      PutWindowAt(*this, Place(), kFrameGuess);
      show();
    } else {
      resize(FittedSize());
      move(Placement());
      show();
      resize(FittedSize());
      move(Placement());
    }
    // The lines, not the tabs, take the arrow keys.
    List(pages_->currentIndex() + 1)->setFocus(Qt::OtherFocusReason);
  } else if (!f.Visible && isVisible()) {
    hide();
  }
}

void TForm2::Clicked(int list, int row, bool doubleClick) {
  Form2Model& window = model_.PrescriptionWindow();
  window.SelectLine(list, row);
  if (doubleClick)
    window.ListBoxDblClick(list);
  else
    window.ListBoxClick(list);
  Render();
  if (AfterEvent) AfterEvent();
}

void TForm2::keyPressEvent(QKeyEvent* event) {
  if (MainWindowKey && MainWindowKey(*event)) {
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TForm2::closeEvent(QCloseEvent* event) {
  model_.PrescriptionWindow().Close();
  event->accept();
}

}  // namespace quillet::gui
