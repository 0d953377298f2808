#pragma once

// A QApplication for the whole run of a GUI test executable (on the offscreen platform that
// the test registration sets). Include this header in exactly one source file of the test.

#include "common/ui/fonts.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <memory>

namespace tavrin::test {

class QApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        installFontSubstitutions();
        m_app = std::make_unique<QApplication>(m_argc, m_argv);
    }
    void TearDown() override { m_app.reset(); }

private:
    int m_argc = 1;
    char m_name[8] = "test";
    char *m_argv[2] = {m_name, nullptr};
    std::unique_ptr<QApplication> m_app;
};

inline ::testing::Environment *const kQApplicationEnvironment =
    ::testing::AddGlobalTestEnvironment(new QApplicationEnvironment);

} // namespace tavrin::test
