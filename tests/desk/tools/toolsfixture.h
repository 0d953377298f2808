#pragma once

// A desk window with its tools on a temporary program folder, a clock that the test moves, a
// bell that counts, help requests recorded and error boxes collected instead of shown.

#include "fakeclock.h"

#include "common/ui/helpservice.h"
#include "desk/tools/tools.h"
#include "desk/window/deskapplication.h"
#include "desk/window/formmain.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace tavrin::test {

class ToolsFixture : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        app = std::make_unique<DeskApplication>(dir.path());
        app->setErrorBox([this](const QString &text) { errors << text; });
        app->setHelpService(&help);
        formmain = std::make_unique<Formmain>(*app);
        tools = std::make_unique<Tools>(*app, *formmain, clock, bell);
    }
    void TearDown() override
    {
        tools.reset();
        formmain.reset();
        app.reset();
    }

    QTemporaryDir dir;
    FakeClock clock{at(1, 7, 29, 10)};
    CountingBell bell;
    RecordingHelpService help;
    QStringList errors;
    std::unique_ptr<DeskApplication> app;
    std::unique_ptr<Formmain> formmain;
    std::unique_ptr<Tools> tools;
};

} // namespace tavrin::test
