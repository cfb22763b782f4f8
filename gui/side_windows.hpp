#pragma once
// Where the two side windows (the prescription window and the problem list)
// stand beside the main window, and how a window is brought forward.
#include <QMargins>
#include <QRect>
#include <QSize>
#include <Qt>
#include <vector>

class QWidget;

namespace quillet::gui {

// Frame rectangles (with the window manager's frame) of the two side windows.
struct SidePlaces {
  QRect Prescriptions;
  QRect Problems;
};

// A side window: a dialog of the main window (kept above it and minimised
// with it by the window manager) with a window's buttons.
inline constexpr Qt::WindowFlags kSideWindowFlags =
    Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;

// The narrowest the problem list is made so that it stands beside the
// prescription window rather than over it.
inline constexpr int kNarrowestProblemList = 420;

// What the side windows must leave in sight, in screen coordinates.
struct SideScene {
  QRect Area;    // the screen's free area
  QRect Main;    // the main window's frame
  QRect Detail;  // the detail grid's filled columns (the part of it that holds text)
  // What the clerk compares with the side windows: the patient's boxes and
  // the diseases, never covered while any place leaves them free.
  std::vector<QRect> Keep;
  // The current detail row: covered only where that spares the rest.
  QRect Current;
};

// Places the two windows of frame sizes `prescriptions` and `problems` at the
// top of the screen's free area, never over each other: side by side, or one
// above the other (each shorter) where only that leaves the patient and the
// diseases in sight. The place hides the least of the scene's Keep, then of
// its current row, its Detail and the main window, and shortens the windows
// the least; on a tie, the nearer the screen's right edge. Each is shrunk to
// the screen; the list may be made as narrow as kNarrowestProblemList when
// that hides less. On a screen narrower than the prescriptions and the
// narrowest list, the prescriptions are made narrower.
SidePlaces PlaceSideWindows(const SideScene& scene, const QSize& prescriptions, const QSize& problems);

// Whether `places` (PlaceSideWindows's for `scene`) leave the screen no free
// side: they hide some of the patient's boxes or the diseases, or more than
// half of the detail grid's filled columns. The side windows then stand in
// the main window's side panel instead. Over the right of the lines (the
// figures beyond a stretched name column) they may stand.
bool LeavesNoFreeSide(const SideScene& scene, const SidePlaces& places);

// The frame a window manager draws around `window`: as drawn once it was
// shown, else `guess`.
QMargins FrameOf(const QWidget& window, const QMargins& guess);

// Puts the top-level `window` so that its frame covers `frame`.
void PutWindowAt(QWidget& window, const QRect& frame, const QMargins& frameGuess);

// Shows a side window over the main window: restored when minimised, raised
// and given the keyboard.
void BringForward(QWidget& window);

}  // namespace quillet::gui
