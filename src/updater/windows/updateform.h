#pragma once

#include "updater/batch/serversettings.h"

#include <QStringList>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;

namespace tavrin {

class CurrentLanguage;
class Downloader;
class UpdateEngine;
class UpdateLog;
struct UpdaterState;

// The update assistant: four pages that fetch the version file, compare versions, fetch and
// apply the package, list the improvements and restart the desk program.
class UpdateForm : public QWidget {
    Q_OBJECT
public:
    using MessagePresenter = std::function<void(const QString &text)>;

    struct Services {
        UpdaterState &state;
        UpdateEngine &engine;
        const UpdateLog &log;
        Downloader &downloader;
        CurrentLanguage &language;
        ServerSettings server;
        QString programDir;
        MessagePresenter showMessage;
    };

    // firstParameter: the package to apply at once (the window then ends the program), or empty.
    UpdateForm(Services services, QString firstParameter, QWidget *parent = nullptr);

    // Moves the page control to its next page (the engine's end of a package).
    void showNextPage();
    // While a package is applied the buttons are disabled and the cursor shows work.
    void setApplying(bool applying);

    int currentPage() const; // 1..4

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    void btnweiterClick();
    void GoBtnClick();
    void btnabortClick();
    void TabSheet4Show();

    void buildWindow();
    QString message(int number) const;
    bool download(const QUrl &url, const QString &localName);

    Services m_services;
    QString m_firstParameter;
    QString m_targetDirectory; // the current folder when the window was created
    bool m_shown = false;
    bool m_buttonsEnabledBeforeApply[3] = {};

    // Hidden values.
    QString m_installedVersion = QStringLiteral("1.0.0");       // Edit2
    QString m_offeredVersion;                                   // Edit1
    QStringList m_localLines;                                   // ListBox2
    QStringList m_serverLines;                                  // ListBox1
    QString m_programToStart = QStringLiteral("tavrindesktop"); // Editx
    QString m_changesFile = QStringLiteral("tavrindesk.upd");   // ChangesFile

    QStackedWidget *m_pages = nullptr;
    QLineEdit *m_editlan = nullptr;
    QPushButton *m_btnweiter = nullptr;
    QPushButton *m_btnabort = nullptr;
    QPushButton *m_gobtn = nullptr;
    QProgressBar *m_downloadProgress = nullptr;
    QLabel *m_label1 = nullptr;
    QLabel *m_label5 = nullptr;
    QLabel *m_labelver = nullptr;
    QLabel *m_labelmsg = nullptr;
    QLabel *m_label13 = nullptr;
    QLabel *m_labelold = nullptr;
    QLabel *m_labelnew = nullptr;
    QLabel *m_label8 = nullptr;
    QLabel *m_labelSucceeded = nullptr;
    QLabel *m_labelFailed = nullptr;
    QLabel *m_labelImproved = nullptr;
    QListWidget *m_listBoxneu = nullptr;
    QPlainTextEdit *m_logView = nullptr;
};

} // namespace tavrin
