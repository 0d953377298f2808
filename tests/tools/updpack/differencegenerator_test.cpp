#include "testdata.h"
#include "updater/package/bufferops.h"
#include "tools/updpack/differencegenerator.h"
#include "updater/package/differences.h"

#include <QBuffer>
#include <gtest/gtest.h>

using namespace tavrin;
using namespace tavrin::test;

namespace {

QByteArray apply(const QByteArray &oldData, const QByteArray &diff)
{
    const DifferenceRun run = applyDifferenceBytes(oldData, diff);
    EXPECT_FALSE(run.failed);
    EXPECT_EQ(run.diffLeft, 0) << "bytes left after the end block";
    return run.output;
}

} // namespace

TEST(MakeDifferences, RebuildsTheNewVersionAndStaysSmallForSimilarFiles)
{
    const QByteArray program = programLike(300000, 11);
    const QByteArray text = textLike(100000, 12);
    struct Case {
        const char *name;
        QByteArray oldData;
        QByteArray newData;
        qint64 blockLimit;
        double maxRatio; // difference size / new size; 0 for no expectation
    };
    const Case cases[] = {
        {"both empty", QByteArray(), QByteArray(), DifferenceBufferSize, 0},
        {"new file empty", program, QByteArray(), DifferenceBufferSize, 0},
        {"old file empty", QByteArray(), text, DifferenceBufferSize, 0},
        {"identical", program, program, DifferenceBufferSize, 0.01},
        {"edited program", program, edited(program, 1), DifferenceBufferSize, 0.05},
        {"edited text", text, edited(text, 2), DifferenceBufferSize, 0.1},
        {"unrelated", randomBytes(5000, 3), randomBytes(7000, 4), DifferenceBufferSize, 0},
        {"small blocks, edited", program, edited(edited(program, 5), 6), 4096, 0.15},
        {"small blocks, grown a lot", program.left(50000),
         program.left(20000) + randomBytes(30000, 7) + program.mid(20000, 30000), 8192, 0.8},
        {"small blocks, shrunk a lot", program, program.left(10000) + program.mid(200000), 4096, 0.15},
        {"tiny files", "abc", "abd", DifferenceBufferSize, 0},
    };
    for (const Case &c : cases) {
        const QByteArray diff = MakeDifferences(c.oldData, c.newData, c.blockLimit);
        EXPECT_EQ(apply(c.oldData, diff), c.newData) << c.name;
        if (c.maxRatio > 0)
            EXPECT_LT(double(diff.size()), c.maxRatio * double(c.newData.size()))
                << c.name << ": " << diff.size();
    }
}

TEST(MakeDifferences, LargeFilesUseSeveralBlocksWithinTheLimits)
{
    // Over 2 MiB each: several block pairs, and the applier's limits hold for every block.
    const QByteArray oldData = programLike(5 * 1024 * 1024 + 123, 21);
    const QByteArray newData = edited(edited(oldData, 22), 23);
    const QByteArray diff = MakeDifferences(oldData, newData);
    EXPECT_EQ(apply(oldData, diff), newData);
    EXPECT_LT(diff.size(), newData.size() / 50);
}
