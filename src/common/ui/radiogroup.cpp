/*
 * Keeps a group box of radio buttons stacked in a vertical layout, with a QButtonGroup that makes
 * them exclusive and numbers each by its position. Item indices are the button ids, so itemIndex
 * reports the checked id (-1 when none is checked) and clicks are passed to itemIndexChanged with
 * that id.
 */
#include "common/ui/radiogroup.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tavrin {

RadioGroup::RadioGroup(QWidget *parent) : QGroupBox(parent), m_buttons(new QButtonGroup(this))
{
    new QVBoxLayout(this);
    connect(m_buttons, &QButtonGroup::idClicked, this, &RadioGroup::itemIndexChanged);
}

void RadioGroup::setItems(const QStringList &items)
{
    // Old buttons are removed and deleted before the new ones get ids 0, 1, ..., so ids always
    // match list positions.
    for (QAbstractButton *button : m_buttons->buttons()) {
        m_buttons->removeButton(button);
        delete button;
    }
    for (qsizetype i = 0; i < items.size(); ++i) {
        auto *button = new QRadioButton(items.at(i), this);
        button->setCursor(Qt::PointingHandCursor);
        layout()->addWidget(button);
        m_buttons->addButton(button, static_cast<int>(i));
    }
}

int RadioGroup::count() const
{
    return static_cast<int>(m_buttons->buttons().size());
}

QString RadioGroup::itemText(int index) const
{
    const QAbstractButton *button = m_buttons->button(index);
    return button ? button->text() : QString();
}

void RadioGroup::setItemText(int index, const QString &text)
{
    if (QAbstractButton *button = m_buttons->button(index))
        button->setText(text);
}

int RadioGroup::itemIndex() const
{
    return m_buttons->checkedId();
}

void RadioGroup::setItemIndex(int index)
{
    if (QAbstractButton *button = m_buttons->button(index))
        button->setChecked(true);
}

} // namespace tavrin
