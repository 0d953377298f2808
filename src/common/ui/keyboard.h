#pragma once

#include <QList>
#include <QRect>

#include <functional>
#include <vector>

class QLineEdit;
class QPushButton;
class QWidget;

namespace tavrin {

// The keyboard rules every window of the programs follows: a confirming button that Return
// presses, a Tab order read from the layout, and buttons named for screen readers.

// The order in which a reader takes in rectangles laid out on a page: rows from top to bottom,
// each row from left to right. Sorted by their tops, a rectangle joins the current row while its
// top lies above the vertical centre of the row's first rectangle; otherwise it begins a new row.
// Returns the indices of rects in that order (ties keep their given order).
std::vector<int> readingOrder(const std::vector<QRect> &rects);

// The controls of window that take the focus by Tab, in the reading order of their places in
// the window. Controls on hidden pages are included (Tab passes over them while they are hidden);
// the parts of a composite control (the line edit of a combo box, the viewport of a text box)
// are not, and neither are the controls of another window that window owns.
QList<QWidget *> layoutTabOrder(QWidget *window);

// Gives window the Tab order of layoutTabOrder.
void orderTabsByLayout(QWidget *window);

// Makes button a confirming button of its window: whenever it is shown it becomes the window's
// default button, so that Return presses it while the focus is on a control that does not use
// Return itself (a multi-line text keeps its line breaks; a focused button presses itself).
// A window with several pages gives each page's confirming button this mark; the one shown is
// the default. In a window that is no dialog, Return is taken at the window for the same effect.
void setConfirmButton(QPushButton *button);

// Return in field runs action and goes no further: the window's default button is not pressed
// as well. For a field whose Return has a meaning of its own.
void takeReturn(QLineEdit *field, std::function<void()> action);

// True when button was made a confirming button.
bool isConfirmButton(const QPushButton *button);

// Gives every button of window that shows no text (a picture button) its tool tip as its
// accessible name, so that a screen reader reads what the tip tells a mouse user. Buttons with
// an accessible name set elsewhere keep it unless it came from this step before.
void nameButtonsFromToolTips(QWidget *window);

} // namespace tavrin
