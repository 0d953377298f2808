#pragma once

class QWindow;

namespace tavrin {

// Asks the window manager to leave the window out of the task bar and the pager
// (_NET_WM_STATE_SKIP_TASKBAR, _NET_WM_STATE_SKIP_PAGER). Works before and after the window is
// shown; does nothing on platforms other than X11. A window manager forgets the state when the
// window is hidden: call it on every showing.
void hideFromTaskbar(QWindow *window);

} // namespace tavrin
