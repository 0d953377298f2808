/*
 * Shows and stores the current desk's background. The picture page previews the file named in the
 * desk table's image field and lets the user pick another file or none; the colours page shows two
 * swatches built from the desk's colour fields. Every showing reloads the widgets from the table
 * through FormShow. The user's choices are held in the widgets and members until a page's
 * Übernehmen writes them with edit, setField and post after a snapshot; the stretch box writes at
 * once. Each stored change ends with Formmain drawing the current desk again, and store or picture
 * errors are shown through the application instead of escaping.
 */
#include "desk/desks/formback.h"

#include "common/desktop/picturefile.h"
#include "common/desktop/startfolders.h"
#include "common/lang/messagekeys.h"
#include "common/ui/helpbutton.h"
#include "common/ui/keyboard.h"
#include "common/ui/picturearea.h"
#include "common/ui/pictures.h"
#include "desk/desks/dialogservices.h"
#include "desk/store/colourtext.h"
#include "desk/store/desktable.h"
#include "desk/window/deskapplication.h"
#include "desk/window/deskcolour.h"
#include "desk/window/deskwidgets.h"
#include "desk/window/formmain.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

namespace tavrin {

namespace {

// Help contexts handed to the help buttons of the two pages.
constexpr int kPictureHelpContext = 600;
constexpr int kColourHelpContext = 700;
// Field names in the desk table that this window reads and writes. kNoPicture is both the preview
// frame's empty text and the label beside the box.
const QString kImage = QStringLiteral("image");
const QString kStretch = QStringLiteral("bildstretch");
const QString kColour = QStringLiteral("color");
const QString kCaptionColour = QStringLiteral("labelcolor");
const QString kNoPicture = QStringLiteral("Kein Bild");

// Packs a colour into the stored value: red in the low byte, green in the next and blue in the
// third. QColor(255, 128, 0) gives 0xFF | 0x80 << 8 = 0x000080FF, and alpha is dropped.
quint32 colourValue(const QColor &colour)
{
    return quint32(colour.red()) | (quint32(colour.green()) << 8) | (quint32(colour.blue()) << 16);
}

// Colours a swatch label through a style sheet, using the #rrggbb names of both colours.
void setSwatch(QLabel *panel, const QColor &background, const QColor &text)
{
    panel->setStyleSheet(QStringLiteral("QLabel { background-color: %1; color: %2; }")
                             .arg(background.name(), text.name()));
}

// Creates a page painted with the dialog background picture and appends it as the next tab, so tab
// indexes follow the order of these calls.
QWidget *addPage(QTabWidget *pages, const char *name, const QString &caption)
{
    auto *page = new PictureArea(nullptr, loadPicture(pictures::kDialogBackground));
    page->setObjectName(QString::fromLatin1(name));
    pages->addTab(page, caption);
    return page;
}

} // namespace

// With `name` N and extensions png and jpg, this returns "N (*.png *.jpg)": each extension gets a
// "*." prefix, and the patterns are joined by single spaces.
QString Formback::pictureFilter(const QString &name)
{
    QStringList patterns;
    for (const QString &extension : pictureFileExtensions())
        patterns << QStringLiteral("*.") + extension;
    return QStringLiteral("%1 (%2)").arg(name, patterns.join(QLatin1Char(' ')));
}

Formback::Formback(DeskApplication &app, Formmain &formmain, DeskDialogs &dialogs, QWidget *parent)
    : DeskDialogBase(app, parent, QSize(420, 328), 3), m_formmain(formmain), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("Formback"));
    setWindowTitle(QStringLiteral("Hintergrund"));
    setModal(true);

    PageControl1 = new QTabWidget(clientArea());
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setGeometry(clientArea()->rect());
    PageControl1->setCursor(Qt::PointingHandCursor);
    PageControl1->setStyleSheet(QStringLiteral("QTabBar::tab:selected { font-weight: bold; }"));

    TabSheetbild = addPage(PageControl1, "TabSheetbild", QStringLiteral("Bild"));
    Label3 = addLabel(TabSheetbild, "Label3", QStringLiteral("Hintergrundbild"), {143, 32});
    // The bold font is copied from Label3 once and reused for Label4 on the second page.
    QFont bold = Label3->font();
    bold.setBold(true);
    Label3->setFont(bold);
    Label3->adjustSize();
    SpeedButton1 = addHelpButton(TabSheetbild, QStringLiteral("SpeedButton1"), {368, 24}, kPictureHelpContext);
    checkboxkeinbild = new QCheckBox(TabSheetbild);
    checkboxkeinbild->setObjectName(QStringLiteral("checkboxkeinbild"));
    checkboxkeinbild->setGeometry(56, 104, 17, 17);
    Label1 = addLabel(TabSheetbild, "Label1", kNoPicture, {80, 104});
    Label1->setBuddy(checkboxkeinbild);
    Panel1 = new QLabel(kNoPicture, TabSheetbild);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(240, 88, 122, 92);
    Panel1->setAlignment(Qt::AlignCenter);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setLineWidth(2);
    Panel1->setStyleSheet(QStringLiteral("QLabel#Panel1 { background-color: black; color: white; }"));
    // The preview lies inside the frame with a 4-pixel margin, so hiding it uncovers the frame's
    // own text.
    Image1 = new QLabel(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(4, 4, 114, 84);
    Image1->setScaledContents(true);
    Image1->hide();
    CheckBoxstretch = new QCheckBox(TabSheetbild);
    CheckBoxstretch->setObjectName(QStringLiteral("CheckBoxstretch"));
    CheckBoxstretch->setGeometry(272, 184, 17, 17);
    Label2 = addLabel(TabSheetbild, "Label2", QStringLiteral("Gestreckt"), {296, 184});
    Label2->setBuddy(CheckBoxstretch);
    Button1 = addButton(TabSheetbild, "Button1", QStringLiteral("Bild auswählen"), {40, 144, 121, 25});
    Button2 = addButton(TabSheetbild, "Button2", QStringLiteral("Übernehmen"), {40, 256, 129, 25});
    // Stays disabled until the picture choice changes, and FormShow disables it again on each
    // showing.
    Button2->setEnabled(false);
    Button3 = addButton(TabSheetbild, "Button3", QStringLiteral("Schließen"), {248, 256, 129, 25});

    TabSheetcolor = addPage(PageControl1, "TabSheetcolor", QStringLiteral("Farben"));
    // Index 1 is the colours page added just above, so this call has to follow that addPage.
    PageControl1->tabBar()->setTabTextColor(1, Qt::blue);
    Label4 = addLabel(TabSheetcolor, "Label4", QStringLiteral("Hintergrund und Text Farben"), {100, 32});
    Label4->setFont(bold);
    Label4->adjustSize();
    SpeedButton2 = addHelpButton(TabSheetcolor, QStringLiteral("SpeedButton2"), {368, 24}, kColourHelpContext);
    Buttonhinter = addButton(TabSheetcolor, "Buttonhinter", QStringLiteral("Hintergrundfarbe"), {48, 80, 137, 25});
    Panelhinter = new QLabel(TabSheetcolor);
    Panelhinter->setObjectName(QStringLiteral("Panelhinter"));
    Panelhinter->setGeometry(264, 80, 41, 25);
    Buttontext = addButton(TabSheetcolor, "Buttontext", QStringLiteral("Textfarbe"), {48, 136, 137, 25});
    Paneltext = new QLabel(QStringLiteral("Text"), TabSheetcolor);
    Paneltext->setObjectName(QStringLiteral("Paneltext"));
    Paneltext->setGeometry(264, 136, 41, 25);
    Paneltext->setAlignment(Qt::AlignCenter);
    Buttonokcolor = addButton(TabSheetcolor, "Buttonokcolor", QStringLiteral("Übernehmen"), {40, 256, 129, 25});
    // Each page's "Übernehmen" is the default button while its page shows.
    setConfirmButton(Button2);
    setConfirmButton(Buttonokcolor);
    Buttonokcolor->setEnabled(false);
    Button4 = addButton(TabSheetcolor, "Button4", QStringLiteral("Schließen"), {256, 256, 129, 25});

    connect(PageControl1, &QTabWidget::currentChanged, this, &Formback::PageControl1Change);
    connect(checkboxkeinbild, &QCheckBox::clicked, this, &Formback::checkboxkeinbildClick);
    connect(Button1, &QPushButton::clicked, this, &Formback::Button1Click);
    connect(CheckBoxstretch, &QCheckBox::clicked, this, &Formback::CheckBoxstretchClick);
    connect(Button2, &QPushButton::clicked, this, &Formback::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &Formback::Button3Click);
    connect(Buttonhinter, &QPushButton::clicked, this, &Formback::ButtonhinterClick);
    connect(Buttontext, &QPushButton::clicked, this, &Formback::ButtontextClick);
    connect(Buttonokcolor, &QPushButton::clicked, this, &Formback::ButtonokcolorClick);
    // Both close buttons share Button3Click.
    connect(Button4, &QPushButton::clicked, this, &Formback::Button3Click);
    FormCreate();
}

void Formback::FormCreate()
{
    PageControl1->setCurrentWidget(TabSheetbild);
}

void Formback::PageControl1Change()
{
    // The tab in front is drawn bold by the style sheet; "Farben" keeps its blue text.
    PageControl1->tabBar()->update();
}

void Formback::showEvent(QShowEvent *event)
{
    // Fills the widgets from the current desk before the base class shows the window, so each
    // showing reflects the table as it is at that moment.
    FormShow();
    DeskDialogBase::showEvent(event);
}

void Formback::setPreview(const QImage &picture)
{
    Image1->setPixmap(QPixmap::fromImage(picture));
    Image1->show();
    Panel1->setText(QString());
}

// Hides the preview and puts kNoPicture back into the frame behind it; setPreview does the reverse
// by emptying the frame's text.
void Formback::clearPreview()
{
    Image1->clear();
    Image1->hide();
    Panel1->setText(kNoPicture);
}

void Formback::FormShow()
{
    // Icon positions are stored first, and the result is not checked here.
    m_formmain.StoreIconPositions();
    Button2->setEnabled(false);
    const DeskTable &table = m_app.table();
    // Fields are read only from an open, non-empty table. Otherwise the window shows no picture, a
    // clear stretch box and whatever colours the members still hold.
    const bool hasDesk = table.isOpen() && !table.isEmpty();
    const QString image = hasDesk ? table.field(kImage) : QString();
    if (!image.isEmpty()) {
        checkboxkeinbild->setChecked(false);
        Button1->setEnabled(true);
        // A picture that cannot be loaded is reported; everything else still loads, so that a
        // later "Übernehmen" stores nothing the user did not choose.
        try {
            setPreview(loadPictureFile(image));
        } catch (const PictureError &error) {
            clearPreview();
            m_app.showError(error);
        }
    } else {
        checkboxkeinbild->setChecked(true);
        clearPreview();
        Button1->setEnabled(false);
    }
    // Only the exact text "true" checks the box; any other value, or no desk, leaves it clear.
    CheckBoxstretch->setChecked(hasDesk && table.field(kStretch) == QLatin1String("true"));
    if (hasDesk) {
        // A colour text that cannot be read is reported; that colour is then written back only
        // when the user chooses one.
        try {
            // On a parse error the member keeps its earlier value (0 at first), and this call does
            // not set its Known flag.
            m_captionColour = parseColourText(table.field(kCaptionColour));
            m_captionColourKnown = true;
        } catch (const StoreError &error) {
            m_app.showError(error);
        }
        try {
            m_backgroundColour = parseColourText(table.field(kColour));
            m_backgroundColourKnown = true;
        } catch (const StoreError &error) {
            m_app.showError(error);
        }
    }
    showColours();
    // Runs after showColours and replaces the text swatch's text colour with Formmain's
    // window-text colour. The caption colour therefore shows there only after the next showColours
    // call.
    Paneltext->setStyleSheet(QStringLiteral("QLabel { background-color: %1; color: %2; }")
                                 .arg(colourFromValue(m_backgroundColour).name(),
                                      m_formmain.palette().color(QPalette::WindowText).name()));
    // Nothing is pending right after loading, so the colours page's Übernehmen starts disabled.
    Buttonokcolor->setEnabled(false);
    m_app.applyLanguage(this);
}

void Formback::showColours()
{
    // This swatch uses one colour for both text and background, so it shows only the background.
    // The text swatch pairs the background with the caption colour.
    setSwatch(Panelhinter, colourFromValue(m_backgroundColour), colourFromValue(m_backgroundColour));
    setSwatch(Paneltext, colourFromValue(m_backgroundColour), colourFromValue(m_captionColour));
}

void Formback::checkboxkeinbildClick()
{
    // Any toggle counts as a change to store. Unchecking re-enables the chooser but leaves the
    // preview empty until a picture is picked again.
    Button2->setEnabled(true);
    if (checkboxkeinbild->isChecked()) {
        clearPreview();
        Button1->setEnabled(false);
    } else {
        Button1->setEnabled(true);
    }
}

void Formback::Button1Click()
{
    // Übernehmen is enabled before the dialog opens, so it stays enabled after a cancel too.
    Button2->setEnabled(true);
    // The dialog starts in a folder derived from the desk's stored image path.
    const auto file = m_dialogs.choosePictureFile(this, pictureFilter(m_app.language().GetMessageText(msg::msspictures)),
                                                  pictureChooserStartFolder(m_app.table().field(QStringLiteral("image"))));
    // A cancel keeps any file chosen earlier in this showing.
    if (!file)
        return;
    // The name is kept even when loading the picture then fails.
    m_pictureFileName = *file;
    try {
        setPreview(loadPictureFile(*file));
    } catch (const PictureError &error) {
        clearPreview();
        m_app.showError(error);
    }
}

void Formback::CheckBoxstretchClick()
{
    // The flag is written at once, without a snapshot. If any store step throws, the error is
    // shown and the desk is not redrawn.
    DeskTable &table = m_app.table();
    if (!table.isOpen() || table.isEmpty())
        return;
    try {
        table.edit();
        table.setField(kStretch, CheckBoxstretch->isChecked() ? QStringLiteral("true") : QStringLiteral("false"));
        table.post();
    } catch (const StoreError &error) {
        m_app.showError(error);
        return;
    }
    m_formmain.DrawCurrentDesk();
}

void Formback::Button2Click()
{
    DeskTable &table = m_app.table();
    if (!table.isOpen() || table.isEmpty())
        return;
    // The snapshot of the current desk is taken before the record enters edit, so it holds the
    // values from before this change.
    m_app.snapshotBeforeChange(msg::msssnapback, {table.currentDeskName()});
    try {
        table.edit();
        // A checked box empties the image field and clears Formmain's background picture directly;
        // otherwise m_pictureFileName is stored as it stands.
        if (checkboxkeinbild->isChecked()) {
            table.setField(kImage, QString());
            m_formmain.Imageback->clearPicture();
        } else {
            table.setField(kImage, m_pictureFileName);
        }
        table.post();
    } catch (const StoreError &error) {
        m_app.showError(error);
        return;
    }
    // The redraw and the storing of icon positions happen only after a successful post.
    m_formmain.DrawCurrentDesk();
    m_formmain.StoreIconPositions();
}

void Formback::ButtonhinterClick()
{
    // The dialog opens with the last background colour chosen in this window (black at first), not
    // with the colour read from the desk.
    const auto colour = m_dialogs.chooseColour(this, colourFromValue(m_backgroundDialogColour));
    if (!colour)
        return;
    m_backgroundDialogColour = colourValue(*colour);
    m_backgroundColour = m_backgroundDialogColour;
    // Marking the colour known makes Übernehmen write it, even when the desk's own text could not
    // be parsed.
    m_backgroundColourKnown = true;
    showColours();
    Buttonokcolor->setEnabled(true);
}

void Formback::ButtontextClick()
{
    // Unlike the background dialog, this one starts from the current caption colour.
    const auto colour = m_dialogs.chooseColour(this, colourFromValue(m_captionColour));
    if (!colour)
        return;
    m_captionColour = colourValue(*colour);
    m_captionColourKnown = true;
    showColours();
    Buttonokcolor->setEnabled(true);
}

void Formback::ButtonokcolorClick()
{
    DeskTable &table = m_app.table();
    if (!table.isOpen() || table.isEmpty())
        return;
    m_app.snapshotBeforeChange(msg::msssnapback, {table.currentDeskName()});
    try {
        table.edit();
        // Only known colours are written. A stored text that failed to parse and was not replaced
        // stays as it is.
        if (m_backgroundColourKnown)
            table.setField(kColour, formatColourText(m_backgroundColour));
        if (m_captionColourKnown)
            table.setField(kCaptionColour, formatColourText(m_captionColour));
        table.post();
    } catch (const StoreError &error) {
        m_app.showError(error);
        return;
    }
    m_formmain.DrawCurrentDesk();
}

void Formback::Button3Click()
{
    // Choices that were not stored are dropped; closing writes nothing.
    close();
}

} // namespace tavrin
