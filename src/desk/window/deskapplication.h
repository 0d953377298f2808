#pragma once

#include "desk/store/desktable.h"

#include <QObject>
#include <QString>

#include <functional>

namespace tavrin {

// The desk program's shared state, handed to every window: the desk table with its one cursor,
// the two settings kept as plain state (`Editdefaultdesk`, `Editlan`), and the error box.
class DeskApplication : public QObject {
    Q_OBJECT
public:
    // `programDir` is the folder of the running executable: the settings files, the language files
    // and the folder `data` live there.
    explicit DeskApplication(const QString &programDir, QObject *parent = nullptr);

    QString programDir() const { return programDir_; }
    QString programFile(const QString &name) const;
    QString dataFolder() const;

    DeskTable &table() { return table_; }

    // Name of the default desk, selected at start; saved in tavrindeskdef.DAT.
    QString Editdefaultdesk;
    // Language code "GE", "EN" or "SP"; saved in tavrinlan.dat.
    QString Editlan;

    // Loads `Editdefaultdesk` and `Editlan` from their files when these exist and can be read.
    void readSettings();
    void writeDefaultDeskSetting() const;
    void writeLanguageSetting() const;

    // Shows a failure the way the platform's error box does. Tests replace the box so that nothing
    // waits for a click.
    using ErrorBox = std::function<void(const QString &text)>;
    void setErrorBox(ErrorBox box) { errorBox_ = std::move(box); }
    void showError(const QString &text) const;

private:
    QString programDir_;
    DeskTable table_;
    ErrorBox errorBox_;
};

} // namespace tavrin
