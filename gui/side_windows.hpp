#pragma once
// Where the two side windows (the prescription window and the problem list)
// stand beside the main window, and how a window is brought forward.
#include <QMargins>
#include <QRect>
#include <QSize>
#include <Qt>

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

// Places the two windows of frame sizes `prescriptions` and `problems` side by
// side at the top of the screen's free area `area`, where they hide the least
// of `detail` (the detail grid on the screen) and then of `main` (the main
// window's frame); on a tie, at the screen's right edge. Each is shrunk to the
// screen; the list may be made as narrow as kNarrowestProblemList when that
// hides less. A screen narrower than the prescriptions and the narrowest list
// puts the prescriptions at the right edge and the list at the left,
// overlapping in the middle.
SidePlaces PlaceSideWindows(const QRect& area, const QRect& main, const QRect& detail, const QSize& prescriptions,
                            const QSize& problems);

// The frame a window manager draws around `window`: as drawn once it was
// shown, else `guess`.
QMargins FrameOf(const QWidget& window, const QMargins& guess);

// Puts the top-level `window` so that its frame covers `frame`.
void PutWindowAt(QWidget& window, const QRect& frame, const QMargins& frameGuess);

// Shows a side window over the main window: restored when minimised, raised
// and given the keyboard.
void BringForward(QWidget& window);

}  // namespace quillet::gui
