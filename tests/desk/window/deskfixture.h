#pragma once

// A desk window on a temporary program folder, with desks seeded into its table and the error
// boxes recorded instead of shown.

#include "desk/window/deskapplication.h"
#include "desk/window/formmain.h"

#include <QSize>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace tavrin::test {

struct SlotSeed {
    int slot = 0;
    QString visible = QStringLiteral("true");
    QString path;
    QString left;
    QString top;
    QString caption;
    QString param;
};

// Slots 1..count shown at distinct places on a 12-column layout.
std::vector<SlotSeed> shownSlots(int count);

class DeskFixture : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Adds a desk: colour clTeal, caption colour clWhite, no picture, all 48 slots free unless
    // `fields` or `slots` say otherwise.
    void addDesk(const QString &name, const std::map<QString, QString> &fields = {},
                 const std::vector<SlotSeed> &slots = {});
    // The window size the seeded desks are made for.
    static constexpr QSize kMadeFor{1280, 1024};
    // Creates the window, kMadeFor large, with the table reopened on the seeded desks (the first
    // one drawn).
    void createWindow();
    // Moves the cursor to a desk; the window draws it when the name changes.
    void showDesk(const QString &name);
    QString programFile(const QString &name) const { return QDir(dir.path()).filePath(name); }
    DeskTable &table() { return app->table(); }

    QTemporaryDir dir;
    std::unique_ptr<DeskApplication> app;
    std::unique_ptr<Formmain> window;
    QStringList errors;
};

} // namespace tavrin::test
