#pragma once

#include "common/ui/helpservice.h"

#include <QPointer>
#include <QRect>
#include <QUrl>

#include <functional>
#include <memory>

class QObject;
class QScreen;
class QTextBrowser;
class QWidget;

namespace tavrin {

class DeskApplication;

// The help of the desk program: the page of a context number in the current language
// (help/<language>/<context>.html in the program folder, the German page when the language
// has none) opens in the user's browser through the desktop's URL handler (`xdg-open`). Where
// the handler cannot be started or ends with a failure (no browser, say), or there is no page, a
// small help window of ours shows the page or says that there is none. The handler's exit status
// is awaited without blocking: the window goes on at once. Showing help never fails.
class HelpViewer : public HelpService {
public:
    // Reports once whether the URL was opened.
    using OpenResult = std::function<void(bool opened)>;
    // Opens a URL with the desktop's handler and calls the result when it knows; it may do so
    // before it returns or later from the event loop.
    using UrlOpener = std::function<void(const QUrl &, OpenResult)>;

    // opener: empty for the desktop's URL handler (tests answer in its place).
    explicit HelpViewer(DeskApplication &app, UrlOpener opener = {});
    ~HelpViewer() override;

    void showHelpContext(int context) override;

    // Our own help window; null until it was needed.
    QTextBrowser *helpWindow() const { return m_window.get(); }
    // Where our help window opens: centred on the given screen (the primary one for none), inside
    // its free area. Escape closes it.
    static QRect helpWindowGeometry(const QScreen *screen);
    // How many openings have not reported their result yet.
    int pendingOpens() const { return m_pending; }

private:
    void showInHelpWindow(const QString &page, int context);
    void openWithXdgOpen(const QUrl &url, OpenResult result);

    DeskApplication &m_app;
    UrlOpener m_open;
    std::unique_ptr<QTextBrowser> m_window;
    // The window the help was last asked from; its screen is where the help window opens.
    QPointer<QWidget> m_caller;
    // Owns the handler processes; results that arrive after the viewer went are dropped with it.
    std::unique_ptr<QObject> m_processes;
    int m_pending = 0;
};

} // namespace tavrin
