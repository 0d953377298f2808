/*
 * Builds, on top of the tools fixture, every dialog window of the desk program that the tests look
 * up by name, and hands them out through window(). SetUp creates DeskWindows first, because
 * Formdefaultdesk takes its settings window. It gives the windows colour, picture and file
 * choosers that return no value, and it opens one alarm window so that "Formalarm" resolves.
 * TearDown destroys the windows in the reverse order of their creation, before the base fixture
 * tears down the app and main window they refer to.
 */
#pragma once

// Every dialog window of the desk program, built on the tools fixture, found by window name.

#include "toolsfixture.h"

#include "desk/desks/deskwindows.h"
#include "desk/desks/dialogservices.h"
#include "desk/desks/formback.h"
#include "desk/desks/formdefaultdesk.h"
#include "desk/desks/formdeskumb.h"
#include "desk/desks/formloeschendesk.h"
#include "desk/desks/formneudesk.h"
#include "desk/desks/formsicherung.h"
#include "desk/desks/formsprache.h"
#include "desk/desks/formstart.h"
#include "desk/shortcuts/browseservice.h"
#include "desk/shortcuts/formloeschenbest.h"
#include "desk/shortcuts/formshortcut.h"
#include "desk/shortcuts/formverkedit.h"
#include "desk/tools/formalarm.h"
#include "desk/window/formvertrauen.h"

#include <memory>

namespace tavrin::test {

// Both choosers return std::nullopt without opening anything, so no real dialog can appear during
// a test.
class NoDialogs : public DeskDialogs {
public:
    std::optional<QColor> chooseColour(QWidget *, const QColor &) override { return std::nullopt; }
    std::optional<QString> choosePictureFile(QWidget *, const QString &, const QString &) override
    {
        return std::nullopt;
    }
};

// Each browse or choose call returns std::nullopt without showing a window.
class NoBrowsing : public BrowseService {
public:
    std::optional<QString> browseFile(QWidget *, const QString &, const QString &) override { return std::nullopt; }
    std::optional<QString> browseFolder(QWidget *, const QString &) override { return std::nullopt; }
    std::optional<QString> chooseApplication(QWidget *, const QString &, const QString &) override
    {
        return std::nullopt;
    }
};

class ProgramWindows : public ToolsFixture {
protected:
    void SetUp() override
    {
        ToolsFixture::SetUp();
        // Must come before Formdefaultdesk, which is built with deskWindows->formstart().
        deskWindows = std::make_unique<DeskWindows>(*app, *formmain, dialogs);
        formdefaultdesk = std::make_unique<Formdefaultdesk>(*app, deskWindows->formstart());
        formback = std::make_unique<Formback>(*app, *formmain, dialogs);
        formshortcut = std::make_unique<Formshortcut>(*app, *formmain, browsing);
        formshortcutordner = std::make_unique<Formshortcutordner>(*app, *formmain, browsing);
        formverkedit = std::make_unique<Formverkedit>(*app, *formmain, browsing, [] { return QStringList(); });
        formloeschenbest = std::make_unique<Formloeschenbest>(*app, *formmain);
        formvertrauen = std::make_unique<Formvertrauen>(*app, formmain.get());
        // Opens the first alarm window. window("Formalarm") returns alarmWindows().front(), which
        // needs at least one window.
        tools->Alarm1Click();
    }
    void TearDown() override
    {
        // Reverse order of SetUp, so Formdefaultdesk goes before the DeskWindows whose settings
        // window it holds. All of them go before the base TearDown, since they were built on its
        // app and formmain.
        formvertrauen.reset();
        formloeschenbest.reset();
        formverkedit.reset();
        formshortcutordner.reset();
        formshortcut.reset();
        formback.reset();
        formdefaultdesk.reset();
        deskWindows.reset();
        ToolsFixture::TearDown();
    }

    // The windows of the desk program, by window name.
    QWidget *window(const QString &name)
    {
        // Names are compared exactly, case included. An unknown name gives nullptr, which the
        // callers assert against.
        if (name == u"Formmain")
            return formmain.get();
        if (name == u"Formstart")
            return &deskWindows->formstart();
        if (name == u"Formneudesk")
            return &deskWindows->formneudesk();
        if (name == u"Formdeskumb")
            return &deskWindows->formdeskumb();
        if (name == u"Formloeschendesk")
            return &deskWindows->formloeschendesk();
        if (name == u"Formsprache")
            return &deskWindows->formsprache();
        if (name == u"Formsicherung")
            return &deskWindows->formsicherung();
        if (name == u"Formback")
            return formback.get();
        if (name == u"Formdefaultdesk")
            return formdefaultdesk.get();
        // Always the window opened in SetUp, even after a test has opened more.
        if (name == u"Formalarm")
            return tools->alarmWindows().front();
        if (name == u"Formshortcut")
            return formshortcut.get();
        if (name == u"Formshortcutordner")
            return formshortcutordner.get();
        if (name == u"Formverkedit")
            return formverkedit.get();
        if (name == u"Formloeschenbest")
            return formloeschenbest.get();
        if (name == u"Formvertrauen")
            return formvertrauen.get();
        return nullptr;
    }

    // Declared before the unique_ptr members, so they are destroyed after them: the windows built
    // with references to dialogs and browsing never outlive them.
    NoDialogs dialogs;
    NoBrowsing browsing;
    std::unique_ptr<DeskWindows> deskWindows;
    std::unique_ptr<Formdefaultdesk> formdefaultdesk;
    std::unique_ptr<Formback> formback;
    std::unique_ptr<Formshortcut> formshortcut;
    std::unique_ptr<Formshortcutordner> formshortcutordner;
    std::unique_ptr<Formverkedit> formverkedit;
    std::unique_ptr<Formloeschenbest> formloeschenbest;
    std::unique_ptr<Formvertrauen> formvertrauen;
};

} // namespace tavrin::test
