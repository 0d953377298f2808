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

} // namespace tavrin
