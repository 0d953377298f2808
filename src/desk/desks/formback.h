#pragma once

#include "desk/desks/deskwindowbase.h"

#include <QtGlobal>

class QCheckBox;
class QFrame;
class QTabWidget;

namespace tavrin {

class DeskDialogs;
class Formmain;
class HelpButton;
class PictureArea;

// The background window: the current desk's picture (or none), its stretch flag, its background
// colour and the colour of the captions, on two pages "Bild" and "Farben". Picture and colours
// are stored by the page's "Übernehmen", the stretch flag at once; the desk is drawn again after
// every stored change. Created for one use and shown modally.
class Formback : public DeskDialogBase {
    Q_OBJECT
public:
    Formback(DeskApplication &app, Formmain &formmain, DeskDialogs &dialogs, QWidget *parent = nullptr);

    // The file-dialog filter of the picture formats that the desk window draws, under `name`.
    static QString pictureFilter(const QString &name);

    QTabWidget *PageControl1 = nullptr;
    QWidget *TabSheetbild = nullptr;
    QLabel *Label3 = nullptr;
    HelpButton *SpeedButton1 = nullptr;
    QCheckBox *checkboxkeinbild = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Panel1 = nullptr; // the preview frame; shows "Kein Bild" when empty
    QLabel *Image1 = nullptr; // the preview, 114 x 84, stretched to fit
    QCheckBox *CheckBoxstretch = nullptr;
    QLabel *Label2 = nullptr;
    QPushButton *Button1 = nullptr; // "Bild auswählen"
    QPushButton *Button2 = nullptr; // "Übernehmen" of page "Bild"
    QPushButton *Button3 = nullptr; // "Schließen"

    QWidget *TabSheetcolor = nullptr;
    QLabel *Label4 = nullptr;
    HelpButton *SpeedButton2 = nullptr;
    QPushButton *Buttonhinter = nullptr;
    QLabel *Panelhinter = nullptr;
    QPushButton *Buttontext = nullptr;
    QLabel *Paneltext = nullptr;
    QPushButton *Buttonokcolor = nullptr; // "Übernehmen" of page "Farben"
    QPushButton *Button4 = nullptr;       // "Schließen"

    void FormCreate();
    void FormShow();
    void PageControl1Change();
    void checkboxkeinbildClick();
    void Button1Click();
    void CheckBoxstretchClick();
    void Button2Click();
    void ButtonhinterClick();
    void ButtontextClick();
    void ButtonokcolorClick();
    void Button3Click();

    // The picture file that "Übernehmen" stores: empty until one was chosen in this showing.
    QString pictureFileName() const { return m_pictureFileName; }
    // The colour values (00BBGGRR, or a system colour) of the two swatches.
    quint32 backgroundColour() const { return m_backgroundColour; }
    quint32 captionColour() const { return m_captionColour; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setPreview(const QImage &picture);
    void clearPreview();
    void showColours();

    Formmain &m_formmain;
    DeskDialogs &m_dialogs;
    QString m_pictureFileName;
    quint32 m_backgroundColour = 0; // black until a desk's colour is loaded
    quint32 m_captionColour = 0;
    bool m_backgroundColourKnown = false;
    bool m_captionColourKnown = false;
    quint32 m_backgroundDialogColour = 0; // the background colour dialog opens with black
};

} // namespace tavrin
