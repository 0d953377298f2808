#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QLineEdit;

namespace tavrin {

class CurrentLanguage;

// Keeps a path input within the characters its slot's column holds, so that no path is stored
// cut: a typed or pasted text that would not fit is refused whole (the input keeps what it had)
// and `refused` tells the user. Texts set by the program are not checked here; the windows check
// what they store.
class PathInputLimit : public QObject {
    Q_OBJECT
public:
    PathInputLimit(QLineEdit *edit, std::function<void()> refused);
    void setWidth(int width) { m_width = width; }
    int width() const { return m_width; }
    bool fits(const QString &path) const;

private:
    QLineEdit *m_edit;
    std::function<void()> m_refused;
    int m_width = 0;
    QString m_accepted; // the input's last text that fits
};

// "msspathlong" with the number of characters the slot's column holds.
QString pathTooLongMessage(const CurrentLanguage &language, int width);

} // namespace tavrin
