#pragma once

#include "common/ui/borderlessdialog.h"

#include <QString>
#include <QStringList>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace tavrin {

class BrowseService;
class DeskApplication;
class Formmain;
class PathInputLimit;
struct MessageKey;

// The shortcut window of the icon menu, in one of three modes: properties (edit caption, path and
// parameters of a slot of the current desk), copy and move (pick a desk from the desk list and put
// the shortcut into its first free slot).
//
// The inputs show the slot's stored texts and reach the desk record only through "O K" (or Enter
// in the name input), "Kopieren" and "Verschieben"; "Abbrechen" leaves the record as it was.
class Formverkedit : public BorderlessDialog {
    Q_OBJECT
public:
    enum class Mode
    {
        Properties,
        Copy,
        Move
    };
    // The names of all desks, in the order the settings window lists them.
    using DeskList = std::function<QStringList()>;

    Formverkedit(DeskApplication &app, Formmain &main, BrowseService &browse, DeskList deskList,
                 QWidget *parent = nullptr);

    // Gives the window the layout of a mode; called before it is shown.
    void setMode(Mode mode);
    Mode mode() const { return m_mode; }
    // Shows the stored caption, path and parameters of slot 1..48 of the current desk.
    void bindSlot(int slot);
    int slot() const { return m_slot; }

    void FormShow();
    void FormActivate();
    void SpeedButton1Click();
    void Button1Click();
    void btnstopClick();
    void LMDComboBox1Click();
    void btncopyClick();
    void btnverschiebenClick();

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *Label6 = nullptr;
    QLabel *Label7 = nullptr;
    QLabel *Label8 = nullptr;
    QLabel *Label9 = nullptr;
    QLineEdit *dbeditlabelcapt1 = nullptr;
    QLineEdit *DBEditpath1 = nullptr;
    QLineEdit *DBEditparam = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    QPushButton *LMDShapeButton1 = nullptr;
    QPushButton *btnstop = nullptr;
    QPushButton *btncopy = nullptr;
    QPushButton *btnverschieben = nullptr;
    QComboBox *LMDComboBox1 = nullptr;

    // The browse kind, decided when the window is shown: a stored path that names an existing
    // folder is browsed with the folder browser, any other path with the open-file dialog.
    enum class BrowseKind
    {
        File,
        Folder
    };
    BrowseKind browseKind = BrowseKind::File;
    // Snapshots of the path and name inputs when the window was last activated; copy and move
    // carry these.
    QString Editpath;
    QString Editlabelcapt;

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void showStored();
    // Tells the user that a path does not fit the slot; the inputs stay as they are.
    void showPathTooLong(int width);
    void transfer(bool move);
    QString messageText(const MessageKey &key) const;

    DeskApplication &m_app;
    Formmain &m_main;
    BrowseService &m_browse;
    DeskList m_deskList;
    Mode m_mode = Mode::Properties;
    int m_slot = 0;
    PathInputLimit *m_pathLimit = nullptr;
};

} // namespace tavrin
