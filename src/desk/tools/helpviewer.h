#pragma once

#include "common/ui/helpservice.h"

#include <QUrl>

#include <functional>
#include <memory>

class QTextBrowser;

namespace tavrin {

class DeskApplication;

// The help of the desk program: the page of a context number in the current language
// (help/<language>/<context>.html in the program folder, the German page when the language
// has none) opens in the user's browser through the desktop's URL handler. Where the handler
// cannot be started, or there is no page, a small help window of ours shows the page or says
// that there is none. Showing help never fails.
class HelpViewer : public HelpService {
public:
    // Opens a URL with the desktop's handler; false when no handler could be started.
    using UrlOpener = std::function<bool(const QUrl &)>;

    // opener: empty for the desktop's URL handler (tests record the URLs instead).
    explicit HelpViewer(DeskApplication &app, UrlOpener opener = {});
    ~HelpViewer() override;

    void showHelpContext(int context) override;

    // Our own help window; null until it was needed.
    QTextBrowser *helpWindow() const { return m_window.get(); }

private:
    void showInHelpWindow(const QString &page, int context);

    DeskApplication &m_app;
    UrlOpener m_open;
    std::unique_ptr<QTextBrowser> m_window;
};

} // namespace tavrin
