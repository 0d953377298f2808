#pragma once

#include <QString>

#include <functional>

class QLabel;
class QObject;
class QWidget;

namespace tavrin {

class CurrentLanguage;
class LanguageFile;

// Relabels a window from its section of a language file. The section is named by the window's
// objectName W; its keys are
//   W.Caption               the window title
//   W.C.Caption, W.C.Hint   text or title, and tool tip, of component C (see SetPropertyText)
//   W.C.lines[i]            line i of a multi-line text box (QPlainTextEdit, QTextEdit);
//                           an entry with an empty value empties the line
//   W.C.items[i]            item i of a RadioGroup or of a QComboBox
// where C is a component's objectName. An absent or empty value leaves a text as it is
// (lines excepted); nothing is added or removed.
//
// Component order: depth first over the QObject children in the order they were created,
// each object before its children, QActions and QMenus included. A child that is a window of
// its own (a dialog, not a menu) is visited but not entered: its components belong to it.
// Objects without an objectName are skipped.
//
// Combo boxes that hold desk lists or the language list keep their items: mark them with
// excludeItemsFromTranslation().
void TranslateForm(QWidget *window, const LanguageFile &file);

// Calls visit for each component of window in the component order above.
void forEachComponent(const QWidget *window, const std::function<void(QObject *)> &visit);

// Sets a text property of a component when text is not empty. "Caption" is the text of a
// QLabel, QAbstractButton or QAction, the title of a QGroupBox (RadioGroup too) or QMenu, the
// tab text of a QTabWidget page, and the window title of a window; a label is fitted to its new
// caption (see setAutoSize). "Hint" is the tool tip of a QWidget or QAction. Property names are
// compared without regard to case; other properties and other kinds of component are ignored.
// As in message texts, each "*|*" in the text is a line break.
void SetPropertyText(QObject *component, const QString &property, const QString &text);

// Makes a label one of automatic size: it takes its text's size now and whenever a caption is set
// through SetPropertyText (a language). Other labels keep their size where a new caption fits and
// grow to it where it does not (right-aligned ones to the left, centred ones to both sides).
void setAutoSize(QLabel *label);

// Keeps TranslateForm from replacing the items of a combo box (desk lists, language list).
void excludeItemsFromTranslation(QObject *comboBox);

// The apply-language step of a window: for "GE", "EN" or "SP" loads that code's file from
// programDir, makes it the current language file (none when the file is missing) and, when
// there is a file, translates window. Any other code changes nothing. Returns true when the
// window was translated.
bool ApplyLanguage(QWidget *window, const QString &code, const QString &programDir,
                   CurrentLanguage &language);

} // namespace tavrin
