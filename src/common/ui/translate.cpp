#include "common/ui/translate.h"

#include "common/lang/languagefile.h"
#include "common/lang/messagekeys.h"
#include "common/ui/helpbutton.h"
#include "common/ui/keyboard.h"
#include "common/ui/radiogroup.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>
#include <QTextEdit>

#include <algorithm>

namespace tavrin {

namespace {

constexpr char kItemsExcludedProperty[] = "tavrinNoTranslate";
constexpr char kAutoSizeProperty[] = "tavrinAutoSize";
const QString kFsDef = QStringLiteral("fsdef");

void visitChildren(const QObject *parent, const std::function<void(QObject *)> &visit)
{
    for (QObject *child : parent->children()) {
        if (!child->objectName().isEmpty())
            visit(child);
        const auto *widget = qobject_cast<const QWidget *>(child);
        const bool ownWindow = widget && widget->isWindow() && !qobject_cast<const QMenu *>(widget);
        if (!ownWindow)
            visitChildren(child, visit);
    }
}

// The tab widget whose page this widget is, or null.
QTabWidget *tabWidgetOfPage(QWidget *widget)
{
    auto *stack = qobject_cast<QStackedWidget *>(widget->parentWidget());
    auto *tabs = stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr;
    return tabs && tabs->indexOf(widget) >= 0 ? tabs : nullptr;
}

// The label's new extent for its text. An automatic-size label takes its text's size; any other
// label keeps its size where the text fits and grows to the text where it does not. Right-aligned
// labels keep their right edge, centred ones their centre. A label that wraps its words and whose
// lines need more than its height grows to the narrowest width at which they fit.
void fitLabelToText(QLabel *label)
{
    if (label->text().isEmpty())
        return;
    QRect area = label->geometry();
    QSize size;
    if (label->wordWrap()) {
        // The narrowest width, from its own on, at which the wrapped text fits the label's height;
        // at most the text's width in one line.
        const int margins = label->contentsMargins().left() + label->contentsMargins().right() + 2 * label->margin();
        const int unwrapped = label->fontMetrics().size(0, label->text()).width() + margins;
        int width = std::max(area.width(), label->minimumSizeHint().width());
        while (width < unwrapped && label->heightForWidth(width) > area.height())
            ++width;
        size = QSize(width, std::max(area.height(), label->heightForWidth(width)));
    } else {
        const QSize needed = label->sizeHint();
        size = label->property(kAutoSizeProperty).toBool() ? needed : area.size().expandedTo(needed);
    }
    if (size == area.size())
        return;
    const Qt::Alignment alignment = QStyle::visualAlignment(label->layoutDirection(), label->alignment());
    const int widthChange = size.width() - area.width();
    if (alignment & Qt::AlignRight)
        area.setLeft(area.left() - widthChange);
    else if (alignment & Qt::AlignHCenter)
        area.setLeft(area.left() - widthChange / 2);
    area.setSize(size);
    label->setGeometry(area);
}

void setCaption(QObject *component, const QString &text)
{
    if (auto *action = qobject_cast<QAction *>(component))
        action->setText(text);
    else if (auto *menu = qobject_cast<QMenu *>(component))
        menu->setTitle(text);
    else if (auto *label = qobject_cast<QLabel *>(component)) {
        label->setText(text);
        fitLabelToText(label);
    }
    else if (auto *button = qobject_cast<QAbstractButton *>(component))
        button->setText(text);
    else if (auto *group = qobject_cast<QGroupBox *>(component))
        group->setTitle(text);
    else if (auto *widget = qobject_cast<QWidget *>(component)) {
        if (widget->isWindow())
            widget->setWindowTitle(text);
        else if (QTabWidget *tabs = tabWidgetOfPage(widget))
            tabs->setTabText(tabs->indexOf(widget), text);
    }
}

void setHint(QObject *component, const QString &text)
{
    if (auto *action = qobject_cast<QAction *>(component))
        action->setToolTip(text);
    else if (auto *widget = qobject_cast<QWidget *>(component))
        widget->setToolTip(text);
}

QString componentKey(const QString &window, const QString &component, const QString &property)
{
    return window + u'.' + component + u'.' + property;
}

QString indexedProperty(const char *name, int index)
{
    return QString::fromLatin1(name) + u'[' + QString::number(index) + u']';
}

// Lines of a memo: the count is taken once; an entry with any value but "fsdef" replaces.
template <typename Memo> void translateLines(Memo *memo, const QString &window, const LanguageFile &file)
{
    // As a memo counts them: no lines when empty, and a final line break opens no new line.
    const QString text = memo->toPlainText();
    QStringList lines = text.isEmpty() ? QStringList() : text.split(u'\n');
    if (text.endsWith(u'\n'))
        lines.removeLast();
    bool changed = false;
    const int count = static_cast<int>(lines.size());
    for (int i = 0; i < count; ++i) {
        const QString value = file.readString(
            window, componentKey(window, memo->objectName(), indexedProperty("lines", i)), kFsDef);
        if (value != kFsDef) {
            lines[i] = value;
            changed = true;
        }
    }
    if (changed)
        memo->setPlainText(lines.join(u'\n'));
}

// Items of a radio group or combo box: the count is taken once; a non-empty entry replaces.
template <typename Items> void translateItems(Items *items, const QString &window, const LanguageFile &file)
{
    const int count = items->count();
    for (int i = 0; i < count; ++i) {
        const QString value = file.readString(
            window, componentKey(window, items->objectName(), indexedProperty("items", i)), QString());
        if (!value.isEmpty())
            items->setItemText(i, value);
    }
}

constexpr char kGenericHintProperty[] = "tavrinGenericHint";

// A help button that its window's section gives no hint keeps the general help text of the
// language (msshilfe), while its tip is still the general one of some language.
void translateHelpButtonHint(HelpButton *button, const LanguageFile &file)
{
    const QString tip = button->toolTip();
    if (tip != msg::msshilfe.german() && tip != button->property(kGenericHintProperty).toString())
        return;
    const QString text = file.readString(QStringLiteral("Misc"), msg::msshilfe.name(), QString());
    if (text.isEmpty())
        return;
    button->setToolTip(text);
    button->setProperty(kGenericHintProperty, text);
}

void translateComponent(QObject *component, const QString &window, const LanguageFile &file)
{
    const QString name = component->objectName();
    for (const QString &property : {QStringLiteral("Caption"), QStringLiteral("Hint")})
        SetPropertyText(component, property,
                        file.readString(window, componentKey(window, name, property), QString()));
    if (auto *help = qobject_cast<HelpButton *>(component);
        help && file.readString(window, componentKey(window, name, QStringLiteral("Hint")), QString()).isEmpty())
        translateHelpButtonHint(help, file);

    if (auto *plain = qobject_cast<QPlainTextEdit *>(component))
        translateLines(plain, window, file);
    else if (auto *rich = qobject_cast<QTextEdit *>(component))
        translateLines(rich, window, file);
    else if (auto *group = qobject_cast<RadioGroup *>(component))
        translateItems(group, window, file);
    else if (auto *combo = qobject_cast<QComboBox *>(component)) {
        if (!combo->property(kItemsExcludedProperty).toBool())
            translateItems(combo, window, file);
    }
}

} // namespace

void forEachComponent(const QWidget *window, const std::function<void(QObject *)> &visit)
{
    visitChildren(window, visit);
}

void TranslateForm(QWidget *window, const LanguageFile &file)
{
    const QString name = window->objectName();
    SetPropertyText(window, QStringLiteral("Caption"),
                    file.readString(name, name + QStringLiteral(".Caption"), QString()));
    forEachComponent(window, [&](QObject *component) { translateComponent(component, name, file); });
    nameButtonsFromToolTips(window);
}

void SetPropertyText(QObject *component, const QString &property, const QString &text)
{
    if (!component || text.isEmpty())
        return;
    // Widgets break lines at a line feed alone.
    QString shown = expandLineMarkers(text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (property.compare(u"Caption", Qt::CaseInsensitive) == 0)
        setCaption(component, shown);
    else if (property.compare(u"Hint", Qt::CaseInsensitive) == 0)
        setHint(component, shown);
}

void setAutoSize(QLabel *label)
{
    label->setProperty(kAutoSizeProperty, true);
    label->adjustSize();
}

void excludeItemsFromTranslation(QObject *comboBox)
{
    comboBox->setProperty(kItemsExcludedProperty, true);
}

bool ApplyLanguage(QWidget *window, const QString &code, const QString &programDir, CurrentLanguage &language)
{
    if (!language.select(code, programDir) || !language.file())
        return false;
    TranslateForm(window, *language.file());
    return true;
}

} // namespace tavrin
