/*
 * Checks offerToRepairInterruptedUpdate against four cases, each in its own temporary folder that
 * may hold an update journal. Two recording callbacks stand in for asking the user and for
 * starting a program, so each case can count offers and starts and check what they were given.
 */
#include "common/platform/interruptedupdate.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

// Every offer text and every start request for one case, in call order.
struct Recorded {
    QStringList offers;
    QStringList starts;
};

TEST(InterruptedUpdate, TheDeskProgramOffersTheRepairAndStartsTheUpdater)
{
    struct Case {
        const char *name;
        bool journal;
        bool userAgrees;
        bool startWorks;
        bool expectedStarted;
        int expectedOffers;
        int expectedStarts;
    };
    // The journal alone decides whether anything is offered; once the user agrees a start is
    // tried, and the result is true only when that start works.
    const Case cases[] = {
        {"no journal: nothing shown", false, true, true, false, 0, 0},
        {"journal, user agrees: update starts", true, true, true, true, 1, 1},
        {"journal, user declines: nothing starts", true, false, true, false, 1, 0},
        {"journal, update cannot start: the desk goes on", true, true, false, false, 1, 1},
    };
    for (const Case &c : cases) {
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        if (c.journal) {
            QFile journal(QDir(folder.path()).filePath(kUpdateJournalName));
            // An empty file is enough, since these cases vary only whether the journal exists.
            ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
        }
        Recorded recorded;
        const InterruptedUpdateServices services{
            [&](const QString &text) {
                recorded.offers.append(text);
                return c.userAgrees;
            },
            [&](const QString &program, const QString &workingFolder) {
                recorded.starts.append(program + QLatin1Char('|') + workingFolder);
                return c.startWorks;
            }};
        EXPECT_EQ(offerToRepairInterruptedUpdate(folder.path(), services), c.expectedStarted) << c.name;
        EXPECT_EQ(recorded.offers.size(), c.expectedOffers) << c.name;
        EXPECT_EQ(recorded.starts.size(), c.expectedStarts) << c.name;
        if (!recorded.offers.isEmpty())
            EXPECT_TRUE(recorded.offers.first().contains(QStringLiteral("\"update\""))) << c.name;
        // The updater is the file named update inside the checked folder, and that same folder is
        // its working folder.
        if (!recorded.starts.isEmpty())
            EXPECT_EQ(recorded.starts.first(), QDir(folder.path()).filePath(QStringLiteral("update")) +
                                                   QLatin1Char('|') + folder.path())
                << c.name;
    }
}

} // namespace
} // namespace tavrin
