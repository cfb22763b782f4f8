#pragma once
// The clerk's guide (docs/guide, Japanese Markdown with pictures), shown by F1 in a window of
// its own, so that it reads the same on Windows and Linux without a browser or a Markdown viewer.
#include <QMargins>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;
class QLineEdit;
class QTextBrowser;

namespace quillet::gui {

// Where the guide is looked for: beside the program (the Windows zip, and the build, which puts
// a copy there) and the installed data folder (../share/quillet/guide from the program).
QStringList GuideCandidates();

// The first of GuideCandidates() holding the guide's README.md; empty when none holds it.
QString GuideFolder();

// The guide of `folder` with a search box above it. Escape and Ctrl+W close it,
// Ctrl+F goes to the search, Enter and F3 find the next place (Shift: the one
// before); its pictures are never wider than the window.
class GuideWindow : public QWidget {
 public:
  explicit GuideWindow(const QString& folder, QWidget* parent = nullptr);

  QTextBrowser* Browser() const { return browser_; }
  QLineEdit* SearchBox() const { return search_; }
  // What the last search found: empty, or that the text is nowhere.
  QLabel* SearchResult() const { return result_; }

  // Selects the next place of the search box's text after the selection (or
  // before it), going round from the end; false when the guide does not hold it.
  bool FindNext(bool backward = false);
  // Each picture as wide as the text column allows, never wider than it is.
  void FitPictures();

  // The frame of a window wanting `wanted` (without its frame of about
  // `frame`) on a screen's free area `available`: whole inside it, title bar
  // included, shrunk where the area is smaller, centred.
  static QRect PlaceOn(const QRect& available, const QSize& wanted, const QMargins& frame);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QTextBrowser* browser_ = nullptr;
  QLineEdit* search_ = nullptr;
  QLabel* result_ = nullptr;
  QString folder_;
  int fittedWidth_ = -1;
};

// Opens (or raises) the guide window, placed on the screen of `parent`; says
// where the guide was looked for when it is missing (then null).
GuideWindow* ShowGuide(QWidget* parent);

}  // namespace quillet::gui
