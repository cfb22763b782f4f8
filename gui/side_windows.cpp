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

SidePlaces PlaceSideWindows(const QRect& area, const QRect& detail, const QSize& prescriptions, const QSize& problems) {
  const QSize first = prescriptions.boundedTo(area.size());
  QSize second = problems.boundedTo(area.size());
  const int room = area.width() - first.width();
  if (room >= kNarrowestProblemList) second.setWidth(std::min(second.width(), room));
  const int total = first.width() + second.width();
  if (total > area.width()) {
    // No room side by side: each at its own edge of the screen.
    return {QRect(QPoint(area.right() + 1 - first.width(), area.top()), first), QRect(area.topLeft(), second)};
  }
  // The pair as one block; its left edge tried at both edges of the screen
  // and on either side of the detail grid.
  const int rightmost = area.right() + 1 - total;
  SidePlaces best;
  long long bestCovered = -1;
  for (int x : {rightmost, detail.right() + 1, detail.left() - total, area.left()}) {
    x = std::clamp(x, area.left(), rightmost);
    const SidePlaces places{QRect(QPoint(x + second.width(), area.top()), first), QRect(QPoint(x, area.top()), second)};
    const long long covered = Covered(places.Prescriptions, detail) + Covered(places.Problems, detail);
    if (bestCovered < 0 || covered < bestCovered) {
      best = places;
      bestCovered = covered;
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
