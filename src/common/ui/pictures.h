#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

namespace tavrin {

// The pictures of the windows are built into the program (made by
// resources/source/make-pictures.sh); these are their names.
namespace pictures {
// Backgrounds (JPEG), stretched over a client area.
inline constexpr char kDialogBackground[] = "dialog.jpg";   // every dialog of the desk program
inline constexpr char kMessageBackground[] = "message.jpg"; // the message window
inline constexpr char kSplashBackground[] = "splash.jpg";   // start-up splash and about window
inline constexpr char kUpdaterBackground[] = "updater.jpg"; // the update assistant's window and pages
// The logo, 129 x 156.
inline constexpr char kLogo[] = "logo.png";
// The application and tray icon.
inline constexpr char kAppIcon[] = "appicon.png";
// 16 x 16 glyphs for buttons and menu items.
inline constexpr char kHelpGlyph[] = "help.png";
inline constexpr char kBrowseGlyph[] = "browse.png";
inline constexpr char kFileGlyph[] = "file.png";
inline constexpr char kFolderGlyph[] = "folder.png";
inline constexpr char kNewDeskGlyph[] = "newdesk.png";
inline constexpr char kRenameGlyph[] = "rename.png";
inline constexpr char kDeleteGlyph[] = "delete.png";
inline constexpr char kAlarmGlyph[] = "alarm.png";
inline constexpr char kCalendarGlyph[] = "calendar.png";
inline constexpr char kCalculatorGlyph[] = "calculator.png";
inline constexpr char kExitGlyph[] = "exit.png";
} // namespace pictures

// The resource path of a built-in picture, e.g. ":/pictures/dialog.jpg".
QString picturePath(const char *name);
// A built-in picture; a null pixmap when the name is unknown.
QPixmap loadPicture(const char *name);
// A built-in glyph as an icon, read from the built-in pictures the first time it is drawn.
QIcon loadGlyph(const char *name);

} // namespace tavrin
