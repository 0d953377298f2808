#pragma once

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

namespace tavrin {

// A titled group of radio buttons addressed by item index, like the radio groups the windows
// declare. The language files replace its title ("Caption") and its items ("items[i]"); the
// radio buttons inside carry no object names of their own.
class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit RadioGroup(QWidget *parent = nullptr);

    void setItems(const QStringList &items);
    int count() const;
    QString itemText(int index) const;
    void setItemText(int index, const QString &text);

    // The checked item, or -1 when none is checked.
    int itemIndex() const;
    void setItemIndex(int index);

Q_SIGNALS:
    void itemIndexChanged(int index);

private:
    QButtonGroup *m_buttons;
};

} // namespace tavrin
