#include "side_windows.hpp"

#include <QWidget>
#include <algorithm>
#include <initializer_list>

namespace quillet::gui {
namespace {

long long Covered(const QRect& window, const QRect& detail) {
  const QRect both = window.intersected(detail);
  return both.isEmpty() ? 0 : static_cast<long long>(both.width()) * both.height();
}

}  // namespace

SidePlaces PlaceSideWindows(const QRect& area, const QRect& main, const QRect& detail, const QSize& prescriptions,
                            const QSize& problems) {
  const QSize first = prescriptions.boundedTo(area.size());
  const QSize second = problems.boundedTo(area.size());
  const int room = area.width() - first.width();
  if (room < kNarrowestProblemList) {
    // No room side by side: each at its own edge of the screen.
    return {QRect(QPoint(area.right() + 1 - first.width(), area.top()), first), QRect(area.topLeft(), second)};
  }
  // The pair as one block, the list as wide as it was made or at its
  // narrowest; its left edge at either edge of the screen, of the main
  // window or of the detail grid. Detail lines hidden count double the rest
  // of the main window hidden.
  SidePlaces best;
  long long bestCost = -1;
  for (int listWidth : {std::min(second.width(), room), kNarrowestProblemList}) {
    const int total = first.width() + listWidth;
    const int rightmost = area.right() + 1 - total;
    for (int x : {rightmost, main.right() + 1, detail.right() + 1, main.left() - total, detail.left() - total,
                  area.left()}) {
      x = std::clamp(x, area.left(), rightmost);
      const SidePlaces places{QRect(QPoint(x + listWidth, area.top()), first),
                              QRect(QPoint(x, area.top()), QSize(listWidth, second.height()))};
      const long long cost = 2 * (Covered(places.Prescriptions, detail) + Covered(places.Problems, detail)) +
                             Covered(places.Prescriptions, main) + Covered(places.Problems, main);
      if (bestCost < 0 || cost < bestCost) {
        best = places;
        bestCost = cost;
      }
    }
  }
  return best;
}

QMargins FrameOf(const QWidget& window, const QMargins& guess) {
  const QRect inner = window.geometry();
  const QRect outer = window.frameGeometry();
  const QMargins drawn(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                       outer.bottom() - inner.bottom());
  return drawn.isNull() ? guess : drawn;
}

void PutWindowAt(QWidget& window, const QRect& frame, const QMargins& frameGuess) {
  const QMargins margins = FrameOf(window, frameGuess);
  window.resize(frame.size().shrunkBy(margins));
  // For a top-level window, move() places its frame.
  window.move(frame.topLeft());
}

void BringForward(QWidget& window) {
  if (window.isMinimized()) window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
  if (!window.isVisible()) window.show();
  window.raise();
  window.activateWindow();
}

}  // namespace quillet::gui
