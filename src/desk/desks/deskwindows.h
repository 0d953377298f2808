#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>

#include <memory>

namespace tavrin {

class DeskApplication;
class DeskDialogs;
class Formdeskumb;
class Formloeschendesk;
class Formmain;
class Formneudesk;
class Formsicherung;
class Formsprache;
class Formstart;

// The desk-management windows of the desk program and their place in the main menu: the settings
// window and the windows that create, rename and delete desks and choose the language. Each is
// built the first time it is needed and kept until the end, so a start-up that shows none of them
// pays for none. Connects the main menu's "Desktop" items and "Einstellungen", and takes part in the
// start-up and shutdown of the desk window.
class DeskWindows : public QObject {
    Q_OBJECT
public:
    DeskWindows(DeskApplication &app, Formmain &formmain, DeskDialogs &dialogs);
    ~DeskWindows() override;

    // The windows, built on first use.
    Formstart &formstart();
    Formneudesk &formneudesk();
    Formdeskumb &formdeskumb();
    Formloeschendesk &formloeschendesk();
    Formsprache &formsprache();
    Formsicherung &formsicherung();
    // The settings window if it has been built, else null.
    const Formstart *builtFormstart() const { return m_formstart.get(); }

    // The start-up steps that wait for these windows: after the desk window's own start-up, the
    // settings window opens by itself when there is no usable desk yet.
    void FormCreate();

    void Einstellungen1Click();      // "Desktop" / "Neu"
    void Desktopumbenennen1Click();  // "Desktop" / "Umbenennen"
    void Lschen2Click();             // "Desktop" / "Löschen"
    void Einstellungen2Click();      // "Einstellungen"
    void Sicherungen1Click();        // "Desktop" / "Sicherungen..."

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Shows a window in front; when `opener` is given, it comes back on top when the window hides.
    void showWindow(QWidget *window, QWidget *opener = nullptr);
    void startupSplashFinished();
    void deskWindowHidden();
    void programEnding();

    DeskApplication &m_app;
    Formmain &m_formmain;
    DeskDialogs &m_dialogs;
    std::unique_ptr<Formstart> m_formstart;
    std::unique_ptr<Formneudesk> m_formneudesk;
    std::unique_ptr<Formdeskumb> m_formdeskumb;
    std::unique_ptr<Formloeschendesk> m_formloeschendesk;
    std::unique_ptr<Formsprache> m_formsprache;
    std::unique_ptr<Formsicherung> m_formsicherung;
    // "Beim Start anzeigen" as deskstart.ini held it at start, for the shutdown of a run that
    // never built the settings window.
    bool m_checkstartAtStart = true;
    // The window each shown window came back to when it hides (the settings window for the
    // windows it opens).
    QHash<QObject *, QPointer<QWidget>> m_openers;
};

} // namespace tavrin
