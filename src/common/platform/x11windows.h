#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

namespace tavrin {

// One top-level window of the X11 display: its id and the class part of its WM_CLASS.
struct TopLevelWindow {
    quint32 id = 0;
    QString className;
};

// Lists the top-level windows of the display named by DISPLAY. Under a reparenting window
// manager the frame windows carry no WM_CLASS; their client windows are listed instead, so the
// result holds the application windows either way. Returns nothing when no display can be opened.
std::optional<std::vector<TopLevelWindow>> listTopLevelWindows();

// Asks the window manager to iconify every application window of the display that is in its
// normal state, apart from the windows in `keep` and apart from docks, panels and the desktop
// (the tray host among them). The answer of the window manager is not awaited. Returns how many
// windows were asked to iconify, or nothing when no display can be opened.
std::optional<int> iconifyTopLevelWindows(const std::vector<quint32> &keep);

} // namespace tavrin
