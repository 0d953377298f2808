// The tools and the desk program's error boxes in the interface language: message texts from the
// shipped language files, Qt's own texts and the locale (calendar names, decimal separator).
#include "toolsfixture.h"

#include "desk/tools/calculatordialog.h"
#include "desk/tools/calendarpanel.h"
#include "desk/tools/formalarm.h"

#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <ostream>

namespace tavrin::test {
namespace {

// What each language shows; texts are the shipped files' own, checked in part.
struct LanguageCase {
    // The two-letter code set in Editlan; PrintTo and the suite's name generator print only this,
    // so runs are named GE, EN and SP.
    const char *code;
    const char16_t *alarmError;      // part of "mssalarmtime"
    const char16_t *settingsError;   // part of "msssetfile" with "msssetisdir"
    const char16_t *divisionByZero;  // "msscalczero"
    // Put between "0" and "25" to build the expected display of 1/4, for example "0,25" for GE and
    // SP.
    const char16_t *decimalPoint;    // the calculator's separator
    const char16_t *december;        // the calendar's month button
    const char16_t *qtCancel;        // Qt's own text of a Cancel button
    const char16_t *qtFileDialogLookIn;
    // Lets googletest print a parameter by its code instead of the struct's raw bytes.
    friend void PrintTo(const LanguageCase &c, std::ostream *os) { *os << c.code; }
};

// One run of every TEST_P per row; the messages are checked with contains(), so the real text may
// carry more words, the time or the file name.
const LanguageCase kLanguages[] = {
    {"GE", u"ist keine gültige Uhrzeit", u"wurde nicht gespeichert: ein Ordner trägt diesen Namen",
     u"Fehler: Division durch Null", u",", u"Dezember", u"Abbrechen", u"Suchen in:"},
    {"EN", u"is not a valid time of day", u"was not saved: a folder has this name", u"Error: division by zero",
     u".", u"December", u"Cancel", u"Look in:"},
    {"SP", u"no es una hora válida", u"No se ha guardado el archivo de configuración", u"Error: división por cero",
     u",", u"diciembre", u"Cancelar", u"Ver en:"},
};

// Copies the shipped language files into the temporary program folder and switches the application
// to the parameter's language before each test.
class ToolLanguage : public ToolsFixture, public testing::WithParamInterface<LanguageCase> {
protected:
    void SetUp() override
    {
        ToolsFixture::SetUp();
        // TearDown restores this default locale, so a language applied here does not carry into
        // later tests.
        m_localeBefore = QLocale();
        // The files are copied into the folder the application was built on; a failed copy stops
        // the test before any language is applied.
        for (const char *file : {"German.ini", "English.ini", "Spanish.ini"}) {
            ASSERT_TRUE(QFile::copy(QStringLiteral(TAVRIN_SOURCE_DIR "/resources/") + QLatin1String(file),
                                    QDir(dir.path()).filePath(QLatin1String(file))));
        }
        // Editlan must hold the code before applyLanguage, which takes the language from it.
        app->Editlan = QString::fromLatin1(GetParam().code);
        app->applyLanguage(formmain.get());
    }
    void TearDown() override
    {
        ToolsFixture::TearDown(); // removes Qt's translation with the application object
        // Restored only after the application object is gone.
        QLocale::setDefault(m_localeBefore);
    }

    // The table holds UTF-16 literals so umlauts and accents do not depend on the source encoding;
    // fromUtf16 reads up to the terminating zero.
    static QString text(const char16_t *value) { return QString::fromUtf16(value); }

private:
    QLocale m_localeBefore;
};

TEST_P(ToolLanguage, TheAlarmsRefusedTimeIsToldInTheLanguage)
{
    // Opens one alarm window; back() is the one just made.
    tools->Alarm1Click();
    Formalarm *window = tools->alarmWindows().back();
    window->editzeit->setText(QStringLiteral("25:00"));
    // 25:00 is no time of day, so the button refuses it and reports once through the error box
    // that the fixture collects into errors.
    QTest::mouseClick(window->btnalarmein, Qt::LeftButton);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.front().contains(text(GetParam().alarmError))) << errors.front().toStdString();
    EXPECT_TRUE(errors.front().contains(QStringLiteral("25:00"))) << errors.front().toStdString();
}

TEST_P(ToolLanguage, ASettingsFileThatCannotBeWrittenIsToldInTheLanguage)
{
    // A folder under the settings file's name makes the write fail, so writeDefaultDeskSetting
    // returns false and reports once, naming the file.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("tavrindeskdef.DAT")));
    EXPECT_FALSE(app->writeDefaultDeskSetting());
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.front().contains(text(GetParam().settingsError))) << errors.front().toStdString();
    EXPECT_TRUE(errors.front().contains(QStringLiteral("tavrindeskdef.DAT"))) << errors.front().toStdString();
}

TEST_P(ToolLanguage, TheCalculatorSpeaksTheLanguageAndUsesItsDecimalSeparator)
{
    QStringList displays;
    // Rechner1Click hands the calculator to this runner, so keys are typed while the dialog is
    // open and the display is read after each "=".
    tools->setDialogRunner([&](QDialog &dialog) {
        auto &calculator = dynamic_cast<CalculatorDialog &>(dialog);
        // 1/4 is 0.25 and shows the language's separator; 1/0 then shows the language's
        // division-by-zero text in place of a number.
        QTest::keyClicks(&calculator, QStringLiteral("1/4="));
        displays << calculator.display()->text();
        QTest::keyClicks(&calculator, QStringLiteral("1/0="));
        displays << calculator.display()->text();
    });
    tools->Rechner1Click();
    EXPECT_EQ(displays, QStringList({QStringLiteral("0") + text(GetParam().decimalPoint) + QStringLiteral("25"),
                                     text(GetParam().divisionByZero)}));
}

TEST_P(ToolLanguage, TheCalendarNamesTheMonthInTheLanguageAndItsHeadingsFit)
{
    // The main window is shown first, so the calendar is laid out before its columns are measured.
    formmain->show();
    tools->Kalender1Click();
    QCalendarWidget *calendar = tools->MonthCalendar1();
    calendar->setSelectedDate(QDate(2026, 12, 13));
    // Selecting a December date and turning to its page makes the month button show December's
    // name.
    calendar->setCurrentPage(2026, 12);
    // Found by the object name Qt gives the month button inside QCalendarWidget.
    auto *monthButton = calendar->findChild<QToolButton *>(QStringLiteral("qt_calendar_monthbutton"));
    ASSERT_NE(monthButton, nullptr);
    // Compared in lower case, so the wording is checked and capitalisation is not.
    EXPECT_EQ(monthButton->text().toLower(), text(GetParam().december).toLower());

    // The panel keeps its size; each weekday heading fits its column, and the week numbers stay.
    EXPECT_EQ(tools->panelcal()->size(), QSize(205, 195));
    EXPECT_EQ(calendar->verticalHeaderFormat(), QCalendarWidget::ISOWeekNumbers);
    auto *view = calendar->findChild<QTableView *>(QStringLiteral("qt_calendar_calendarview"));
    ASSERT_NE(view, nullptr);
    const QFontMetrics metrics(view->font());
    // Column 0 holds the ISO week numbers, so the weekday headings start at column 1; row 0 is the
    // heading row.
    for (int column = 1; column < view->model()->columnCount(); ++column) {
        const QString heading = view->model()->index(0, column).data(Qt::DisplayRole).toString();
        EXPECT_FALSE(heading.isEmpty()) << column;
        // horizontalAdvance measures the heading in the view's own font; a longer day name must
        // still fit the column's width.
        EXPECT_LE(metrics.horizontalAdvance(heading), view->columnWidth(column))
            << heading.toStdString() << " in a column of " << view->columnWidth(column);
    }
}

TEST_P(ToolLanguage, QtsOwnTextsFollowTheLanguage)
{
    // Built after applyLanguage, so its Cancel text is Qt's translation; the '&' mnemonic marker
    // is removed before comparing.
    QDialogButtonBox buttons(QDialogButtonBox::Cancel);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text().remove(u'&'), text(GetParam().qtCancel));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), text(GetParam().qtFileDialogLookIn));
}

INSTANTIATE_TEST_SUITE_P(Languages, ToolLanguage, testing::ValuesIn(kLanguages),
                         [](const auto &info) { return std::string(info.param.code); });

// Switching the language switches Qt's texts, the locale and a calendar already built.
class ToolLanguageSwitch : public ToolsFixture {};

TEST_F(ToolLanguageSwitch, AChangeOfLanguageReachesQtAndTheCalendarAtOnce)
{
    // Kept to restore at the end, as this fixture's TearDown does not reset the locale.
    const QLocale before;
    for (const char *file : {"German.ini", "English.ini", "Spanish.ini"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(TAVRIN_SOURCE_DIR "/resources/") + QLatin1String(file),
                                QDir(dir.path()).filePath(QLatin1String(file))));
    app->Editlan = QStringLiteral("GE");
    app->applyLanguage(formmain.get());
    // Fetched once under German, so the later checks show applyLanguage reaching a calendar that
    // already exists.
    QCalendarWidget *calendar = tools->MonthCalendar1();
    EXPECT_EQ(calendar->locale().monthName(12), u"Dezember");
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), u"Abbrechen");

    app->Editlan = QStringLiteral("SP");
    app->applyLanguage(formmain.get());
    EXPECT_EQ(calendar->locale().monthName(12), u"diciembre");
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), u"Cancelar");

    app->Editlan = QStringLiteral("EN");
    app->applyLanguage(formmain.get());
    EXPECT_EQ(calendar->locale().monthName(12), u"December");
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), u"Cancel");

    // An unknown code changes nothing.
    app->Editlan = QStringLiteral("XX");
    // XX names no shipped language file; the English set just before stays, so December is still
    // English.
    app->applyLanguage(formmain.get());
    EXPECT_EQ(calendar->locale().monthName(12), u"December");
    QLocale::setDefault(before);
}

} // namespace
} // namespace tavrin::test
