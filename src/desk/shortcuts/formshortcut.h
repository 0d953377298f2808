#pragma once

#include "common/lang/messagekeys.h"
#include "common/ui/borderlessdialog.h"

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace tavrin {

class BrowseService;
class DeskApplication;
class Formmain;
class HelpButton;
class PathInputLimit;

// The two-page wizard that fills one free slot of the current desk: page 1 asks for the target's
// location, page 2 for the caption. The pages have no tabs; only the buttons change them. The two
// kinds, file (Formshortcut) and folder (Formshortcutordner), differ in layout, in how they browse
// and in the name they propose.
class ShortcutWizard : public BorderlessDialog {
    Q_OBJECT
public:
    enum class Kind
    {
        File,
        Folder
    };

    // The slot (1..48) the finish step writes; fixed before the wizard is shown. The path input
    // holds what that slot's column holds.
    void setSlot(int slot);
    int slot() const { return m_slot; }
    Kind kind() const { return m_kind; }
    // 1 or 2.
    int currentPage() const;

    void FormShow();
    void Button1Click();
    // File wizard: the list of installed applications; the chosen one's launcher file becomes
    // the path, as a browsed file does.
    void ButtonanwendungenClick();
    void ButtonweiterClick();
    void ButtonbackClick();
    void ButtonabbrechenClick();
    // Every close, finished or cancelled: rewrites tavrindeskdef.DAT.
    void FormClose();
    void Edit1MouseMove();

    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *Label6 = nullptr;
    QLabel *Label7 = nullptr;
    QLabel *Label8 = nullptr; // file wizard only
    QLineEdit *Edit1 = nullptr;
    QLineEdit *Editparam = nullptr; // file wizard only
    QLineEdit *Edit4 = nullptr;
    QPushButton *LMDShapeButton1 = nullptr;
    QPushButton *Buttonanwendungen = nullptr; // file wizard only: "Anwendungen..."
    HelpButton *SpeedButton1 = nullptr; // file wizard only
    PictureArea *Panel1 = nullptr;
    QPushButton *Buttonback = nullptr;
    QPushButton *Buttonweiter = nullptr;
    QPushButton *Buttonabbrechen = nullptr;

protected:
    ShortcutWizard(Kind kind, DeskApplication &app, Formmain &main, BrowseService &browse, QWidget *parent);

    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

public:
    void done(int result) override;

private:
    QString proposal() const;
    void showPathTooLong();
    QString messageText(const MessageKey &key) const;

    Kind m_kind;
    DeskApplication &m_app;
    Formmain &m_main;
    BrowseService &m_browse;
    int m_slot = 0;
    // The file last chosen in the open-file dialog of this run; empty until the user browses.
    QString m_browsedFile;
    QStackedWidget *m_pages = nullptr;
    PathInputLimit *m_pathLimit = nullptr;
};

// The file wizard.
class Formshortcut : public ShortcutWizard {
    Q_OBJECT
public:
    Formshortcut(DeskApplication &app, Formmain &main, BrowseService &browse, QWidget *parent = nullptr);
};

// The folder wizard.
class Formshortcutordner : public ShortcutWizard {
    Q_OBJECT
public:
    Formshortcutordner(DeskApplication &app, Formmain &main, BrowseService &browse, QWidget *parent = nullptr);
};

// The help context of the wizard's parameter help button.
inline constexpr int kParameterHelpContext = 1000;

} // namespace tavrin
