/*
 * Drives the update assistant through its pages with real clicks and keys against a loopback
 * server, checking labels, buttons, recorded messages and the files left behind. Each fixture test
 * runs in a fresh temporary folder made current, so the form's relative names such as versdesk.dat
 * land there. open writes the local version file, builds the form with the server's base URL and
 * lets each engine end move to the next page. The last test checks package signatures apart from
 * the form.
 */
#include "updater/windows/updateform.h"

#include "foldertree.h"
#include "standaloneupdateform.h"
#include "testpackage.h"
#include "testserver.h"

#include "common/ui/accelerators.h"
#include "common/ui/qapplication_environment.h"
#include "updater/batch/packagesignature.h"
#include "tools/updpack/packagebuilder.h"
#include "tools/updpack/packagereader.h"
#include "tools/updpack/signingkeys.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace tavrin {
namespace {

using test::readFile;
using test::writeFile;

// Server paths for the version file and the package; each test serves, breaks or withholds them.
const QByteArray kVersionPath = "/update/tavrindesktop25/versdesk.dat";
const QByteArray kPackagePath = "/update/tavrindesktop25/tavrindesk.upd";

// The assistant in a program folder of its own (the current folder during the test), talking to
// a loopback server. Messages are recorded instead of shown.
class UpdateFormTest : public ::testing::Test {
protected:
    // The current folder is switched so the form and the assertions use the same relative paths;
    // the old one is kept for TearDown.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_savedCurrent = QDir::currentPath();
        QDir::setCurrent(m_dir.path());
    }
    void TearDown() override
    {
        m_form.reset();
        QDir::setCurrent(m_savedCurrent);
    }

    void open(const QByteArray &localVersionFile, const QString &firstParameter = QString())
    {
        // A null array means no local version file at all; an empty but non-null one is still
        // written.
        if (!localVersionFile.isNull())
            ASSERT_TRUE(writeFile(QStringLiteral("versdesk.dat"), localVersionFile));
        ServerSettings server;
        server.baseUrl = m_server.url();
        // The last service records message texts in m_messages instead of showing them, so tests
        // can assert on them.
        m_form = std::make_unique<UpdateForm>(
            UpdateForm::Services{m_services.state, m_services.engine, m_services.log, m_services.downloader,
                                 m_services.language, server, m_dir.path(),
                                 [this](const QString &text) { m_messages.append(text); }},
            firstParameter);
        // The handler captures m_form, so it can only be set once the form exists; each engine end
        // calls showNextPage.
        m_services.engine.setFinishedHandler([this](const QString &) { m_form->showNextPage(); });
        m_form->show();
    }

    // Looks a widget up by object name and records a failure naming it when none exists.
    template <typename T> T *child(const char *name) const
    {
        T *widget = m_form->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    void click(const char *button) { QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton); }
    QString text(const char *label) const { return child<QLabel>(label)->text(); }
    bool enabled(const char *button) const { return child<QPushButton>(button)->isEnabled(); }

    QTemporaryDir m_dir;
    QString m_savedCurrent;
    test::UpdateFormServices m_services;
    test::TinyServer m_server{{}};
    std::unique_ptr<UpdateForm> m_form;
    QStringList m_messages;
};

// The first click connects and fetches the version file, the second compares versions; equal ones
// leave page two with going on disabled.
TEST_F(UpdateFormTest, TheSameVersionOnTheServerEndsOnPageTwo)
{
    m_server.setFile(kVersionPath, "2.5\r\nNothing new\r\n");
    open("2.5\r\n");
    EXPECT_EQ(text("Labelold"), QStringLiteral("2.5"));
    click("btnweiter");
    EXPECT_EQ(m_form->currentPage(), 1);
    EXPECT_EQ(withoutAccelerator(child<QPushButton>("btnweiter")->text()), QStringLiteral("Weiter  >"));
    EXPECT_EQ(text("Label1"), QStringLiteral("Verbunden. Klicken Sie auf Weiter."));
    click("btnweiter");
    EXPECT_EQ(m_form->currentPage(), 2);
    EXPECT_EQ(text("labelmsg"), QStringLiteral("Sie verwenden bereits die aktuelle Version."));
    EXPECT_EQ(text("Labelver"), QStringLiteral("Aktuelle Version:  2.5"));
    EXPECT_EQ(child<QLabel>("Label13")->x(), 52);
    EXPECT_FALSE(enabled("btnweiter"));
    EXPECT_TRUE(enabled("btnabort"));
    EXPECT_TRUE(m_messages.isEmpty());
}

// With the keyboard alone: Tab goes round the language field and the buttons in the layout's
// order, and Return in the field goes on as "Verbinden" / "Weiter  >" does.
TEST_F(UpdateFormTest, ReturnGoesOnAndTabGoesRoundInLayoutOrder)
{
    m_server.setFile(kVersionPath, "2.5\r\nNothing new\r\n");
    open("2.5\r\n");
    m_form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_form.get()));
    QStringList round;
    // Up to four stops record the starting focus and then three Tabs; the loop stops early if
    // nothing has focus.
    for (int i = 0; i < 4 && QApplication::focusWidget(); ++i) {
        if (i > 0)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        round << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(round.join(u' '), QStringLiteral("Editlan btnweiter btnabort Editlan"));
    ASSERT_EQ(QApplication::focusWidget(), child<QLineEdit>("Editlan"));
    // Return in the field acts as the main button's first click does, moving to page one.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(m_form->currentPage(), 1);
}

// A server version of 2.4 against an installed 2.5 is still offered, so any difference counts, not
// only a higher number.
TEST_F(UpdateFormTest, AnyOtherVersionIsOfferedAndOnlyUpdateLeadsOnFromPageThree)
{
    m_server.setFile(kVersionPath, "2.4\r\nOlder, but different\r\nSecond line\r\n");
    open("2.5\r\n");
    click("btnweiter");
    click("btnweiter");
    EXPECT_EQ(text("labelmsg"), QStringLiteral("Eine neue Version ist verfügbar."));
    EXPECT_EQ(text("Labelver"), QStringLiteral("Verfügbare Version:  2.4"));
    EXPECT_FALSE(enabled("btnabort"));
    click("btnweiter");
    EXPECT_EQ(m_form->currentPage(), 3);
    EXPECT_FALSE(enabled("btnweiter"));
    EXPECT_TRUE(enabled("gobtn"));
    EXPECT_EQ(text("Labelnew"), QStringLiteral("2.4"));
    const QListWidget *improved = child<QListWidget>("ListBoxneu");
    // Each line after the version line becomes one list entry, so two notes lines give two items.
    ASSERT_EQ(improved->count(), 2);
    EXPECT_EQ(improved->item(0)->text(), QStringLiteral("Older, but different"));
    EXPECT_EQ(readFile(QStringLiteral("versdesk.dat")), QByteArray("2.5\r\n")) << "nothing installed yet";
}

// The server has no version file and answers 404; the form reports it once and stays on page one
// with its button still reading Verbinden.
TEST_F(UpdateFormTest, AVersionFileThatCannotBeFetchedLeavesThePageAsItWas)
{
    open("2.5\r\n");
    click("btnweiter");
    EXPECT_EQ(m_messages, QStringList{QStringLiteral("Fehler beim Runterladen")});
    EXPECT_EQ(m_form->currentPage(), 1);
    EXPECT_EQ(child<QPushButton>("btnweiter")->text(), QStringLiteral("Verbinden"));
}

TEST_F(UpdateFormTest, WithoutALocalVersionFileTheInstalledVersionStaysUnknown)
{
    // Without versdesk.dat the form reports one message on opening and leaves the
    // installed-version label empty.
    open(QByteArray());
    EXPECT_EQ(m_messages.size(), 1);
    EXPECT_EQ(text("Labelold"), QString());
}

TEST_F(UpdateFormTest, AFirstLineThatIsEmptyCountsAsTheOldestRelease)
{
    // An empty first line still yields a version label, 3.0.1, rather than nothing.
    open("\r\nnotes\r\n");
    EXPECT_EQ(text("Labelold"), QStringLiteral("3.0.1"));
}

// The package downloads in full but is not a package: page four shows the failure label,
// versdesk.dat stays at 2.5 and no message is recorded.
TEST_F(UpdateFormTest, AFailedUpdateSaysSoOnPageFourAndKeepsTheInstalledVersion)
{
    m_server.setFile(kVersionPath, "2.6\r\nBetter\r\n");
    m_server.setFile(kPackagePath, "not an update package at all");
    open("2.5\r\n");
    click("btnweiter");
    click("btnweiter");
    click("btnweiter");
    click("gobtn");
    EXPECT_EQ(m_form->currentPage(), 4);
    EXPECT_TRUE(child<QLabel>("Label11")->isVisible());
    EXPECT_FALSE(child<QLabel>("Label7")->isVisible()) << "no success claimed";
    EXPECT_EQ(text("Label8"), QStringLiteral("Installierte Version:  2.6"));
    EXPECT_TRUE(m_messages.isEmpty()) << "the package arrived; applying it failed";
    EXPECT_EQ(readFile(QStringLiteral("versdesk.dat")), QByteArray("2.5\r\n"));
    EXPECT_TRUE(enabled("btnabort"));
}

// The server announces the whole package but sends half, so the download ends short: one message,
// no tavrindesk.upd or new.txt left, and page four with the failure label.
TEST_F(UpdateFormTest, APackageDownloadThatBreaksOffIsReportedAndNothingIsApplied)
{
    m_server.setFile(kVersionPath, "2.6\r\nBetter\r\n");
    const QByteArray package =
        test::TestPackage().add(QStringLiteral("new.txt"), QByteArray(5000, 'n')).build();
    m_server.setFile(kPackagePath, package);
    m_server.setBroken({kPackagePath}); // sent only half-way
    open("2.5\r\n");
    for (int i = 0; i < 3; ++i)
        click("btnweiter");
    click("gobtn");
    EXPECT_EQ(m_messages, QStringList{QStringLiteral("Fehler beim download")});
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("tavrindesk.upd"))) << "no half package is kept";
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("new.txt")));
    EXPECT_EQ(m_form->currentPage(), 4);
    EXPECT_TRUE(child<QLabel>("Label11")->isVisible());
    EXPECT_EQ(readFile(QStringLiteral("versdesk.dat")), QByteArray("2.5\r\n"));
}

// After a good update the server's version file replaces the local one byte for byte, notes
// included.
TEST_F(UpdateFormTest, ASuccessfulUpdateInstallsTheServersVersionFile)
{
    m_server.setFile(kVersionPath, "2.6\r\nBetter\r\n");
    m_server.setFile(kPackagePath, test::TestPackage().add(QStringLiteral("new.txt"), "new").build());
    open("2.5\r\n");
    for (int i = 0; i < 3; ++i)
        click("btnweiter");
    click("gobtn");
    EXPECT_EQ(m_form->currentPage(), 4);
    EXPECT_TRUE(child<QLabel>("Label7")->isVisible());
    EXPECT_EQ(readFile(QStringLiteral("new.txt")), QByteArray("new"));
    EXPECT_EQ(readFile(QStringLiteral("versdesk.dat")), QByteArray("2.6\r\nBetter\r\n"));
}

// A first parameter names a package that is applied to the current folder while the form is built,
// without any click; no log file is written.
TEST_F(UpdateFormTest, OneParameterAppliesThatPackageToTheCurrentFolder)
{
    ASSERT_TRUE(test::TestPackage()
                    .add(QStringLiteral("given.txt"), "given")
                    .writeTo(QStringLiteral("given.upd")));
    open("2.5\r\n", QStringLiteral("given.upd"));
    EXPECT_EQ(readFile(QStringLiteral("given.txt")), QByteArray("given"));
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("given.log"))) << "no log files outside batch mode";
    // Processing events lets the engine's end notice run showNextPage, after which the form is on
    // page two.
    QCoreApplication::processEvents();
    EXPECT_EQ(m_form->currentPage(), 2) << "the engine's end moved the pages on, as for any package";
}

// A package passes only with a .sig file beside it, made with the matching key over the unchanged
// bytes; checkPackageSignature returns a value on failure and none on success.
TEST(PackageSignature, OnlyAValidSignatureOfThisPackagePasses)
{
    QTemporaryDir dir;
    const QString package = dir.filePath(QStringLiteral("tavrindesk.upd"));
    const QByteArray bytes = test::TestPackage().add(QStringLiteral("a.txt"), "a").build();
    const QByteArray key = GenerateSigningKey();
    ASSERT_TRUE(writeFile(package, bytes));
    EXPECT_TRUE(checkPackageSignature(package, PublicKeyOf(key).toBase64()).has_value())
        << "no signature file";
    ASSERT_TRUE(writeFile(package + QStringLiteral(".sig"), SignPackage(bytes, key)));
    EXPECT_FALSE(checkPackageSignature(package, PublicKeyOf(key).toBase64()).has_value());
    EXPECT_TRUE(checkPackageSignature(package, PublicKeyOf(GenerateSigningKey()).toBase64()).has_value())
        << "another maker's key";
    // One appended byte makes the stored signature stale.
    ASSERT_TRUE(writeFile(package, bytes + "x"));
    EXPECT_TRUE(checkPackageSignature(package, PublicKeyOf(key).toBase64()).has_value()) << "changed package";
}

} // namespace
} // namespace tavrin
