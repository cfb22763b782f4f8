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

SidePlaces PlaceSideWindows(const SideScene& scene, const QSize& prescriptions, const QSize& problems) {
  const QRect& area = scene.Area;
  QSize first = prescriptions.boundedTo(area.size());
  const QSize second = problems.boundedTo(area.size());
  // Too narrow for both as they are: the prescriptions give way, so that the
  // two never stand over each other.
  if (area.width() - first.width() < kNarrowestProblemList)
    first.setWidth(std::max(area.width() - kNarrowestProblemList, area.width() / 2));
  const int room = area.width() - first.width();
  // What a place hides: the patient and the diseases first (by far), then the
  // current row, the filled detail columns, the rest of the main window, and
  // what the windows lose of their own size.
  const long long wanted = static_cast<long long>(first.width()) * first.height() +
                           static_cast<long long>(second.width()) * second.height();
  const auto cost = [&scene, wanted](const SidePlaces& places) {
    const QRect& a = places.Prescriptions;
    const QRect& b = places.Problems;
    long long keep = 0;
    for (const QRect& kept : scene.Keep) keep += Covered(a, kept) + Covered(b, kept);
    const long long shown = static_cast<long long>(a.width()) * a.height() + static_cast<long long>(b.width()) * b.height();
    return keep * 1'000'000 + 10 * (Covered(a, scene.Current) + Covered(b, scene.Current)) +
           2 * (Covered(a, scene.Detail) + Covered(b, scene.Detail)) + Covered(a, scene.Main) + Covered(b, scene.Main) +
           2 * (wanted - shown);
  };
  SidePlaces best;
  long long bestCost = -1;
  const auto consider = [&](const SidePlaces& places) {
    const long long c = cost(places);
    if (bestCost < 0 || c < bestCost) {
      best = places;
      bestCost = c;
    }
  };
  // The pair side by side at every place across the screen, the list left or
  // right of the prescriptions, as wide as it was made or at its narrowest;
  // from the right edge, so that a tie goes right.
  for (int listWidth : {std::min(second.width(), room), std::min(kNarrowestProblemList, room)}) {
    const int total = first.width() + listWidth;
    for (int x = area.right() + 1 - total; x >= area.left(); --x) {
      for (bool listLeft : {true, false}) {
        const QRect list(QPoint(listLeft ? x : x + first.width(), area.top()), QSize(listWidth, second.height()));
        consider({QRect(QPoint(listLeft ? x + listWidth : x, area.top()), first), list});
      }
    }
  }
  // One above the other in a column of the prescriptions' width: the
  // prescriptions on three fifths of the height, the list below.
  const int upper = std::min(first.height(), area.height() * 3 / 5);
  const int lower = std::min(second.height(), area.height() - upper);
  for (int x = area.right() + 1 - first.width(); x >= area.left(); --x)
    consider({QRect(x, area.top(), first.width(), upper), QRect(x, area.top() + upper, first.width(), lower)});
  return best;
}

bool LeavesNoFreeSide(const SideScene& scene, const SidePlaces& places) {
  for (const QRect& kept : scene.Keep)
    if (Covered(places.Prescriptions, kept) + Covered(places.Problems, kept) > 0) return true;
  const long long detail = static_cast<long long>(scene.Detail.width()) * scene.Detail.height();
  const long long hidden = Covered(places.Prescriptions, scene.Detail) + Covered(places.Problems, scene.Detail);
  return detail > 0 && 2 * hidden > detail;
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
  // Docked in the main window: shown there, and given the keyboard.
  if (!window.isWindow()) {
    window.show();
    window.window()->activateWindow();
    QWidget* focus = window.focusWidget();
    (focus ? focus : &window)->setFocus(Qt::ActiveWindowFocusReason);
    return;
  }
  if (window.isMinimized()) window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
  if (!window.isVisible()) window.show();
  window.raise();
  window.activateWindow();
}

}  // namespace quillet::gui
