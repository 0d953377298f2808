/*
 * Seeds desks into the application's table and builds the desk window over them. SetUp opens the
 * table on the temporary folder. addDesk inserts and posts one record per desk. createWindow
 * closes the table, builds the window and reopens the table, so the window meets the seeded desks
 * when the table opens. showDesk moves the table's cursor by name. Error boxes go into errors, so
 * a test can count them.
 */
#include "deskfixture.h"

#include "common/desktop/associatedicon.h"
#include "desk/store/desktable.h"

#include "../../common/ui/qapplication_environment.h"

namespace tavrin::test {

std::vector<SlotSeed> shownSlots(int count)
{
    std::vector<SlotSeed> slots;
    for (int slot = 1; slot <= count; ++slot) {
        SlotSeed seed;
        seed.slot = slot;
        seed.path = QStringLiteral("/opt/target%1").arg(slot);
        // Twelve slots to a row, 80 pixels apart from x 100, and rows 120 apart from y 88; slot 13
        // gives (12 % 12 = 0, 12 / 12 = 1) and lands at 100,208.
        seed.left = QString::number(100 + (slot - 1) % 12 * 80);
        seed.top = QString::number(88 + (slot - 1) / 12 * 120);
        seed.caption = QStringLiteral("Symbol %1").arg(slot);
        slots.push_back(seed);
    }
    return slots;
}

void DeskFixture::SetUp()
{
    // The icon theme is set up before the application exists, so every icon the window draws later
    // comes from it.
    ensureIconTheme();
    ASSERT_TRUE(dir.isValid());
    app = std::make_unique<DeskApplication>(dir.path());
    app->setErrorBox([this](const QString &text) { errors << text; });
    app->table().open(app->dataFolder());
}

void DeskFixture::TearDown()
{
    window.reset();
    app.reset();
}

void DeskFixture::addDesk(const QString &name, const std::map<QString, QString> &fields,
                          const std::vector<SlotSeed> &slots)
{
    DeskTable &t = app->table();
    t.insert();
    t.setField(QStringLiteral("desktop"), name);
    t.setField(QStringLiteral("color"), QStringLiteral("clTeal"));
    t.setField(QStringLiteral("labelcolor"), QStringLiteral("clWhite"));
    t.setField(QStringLiteral("bildstretch"), QStringLiteral("true"));
    // Every slot is hidden first, so only the seeds below are visible; a seed can still set its
    // own visible text.
    for (int slot = 1; slot <= kSlotCount; ++slot)
        t.setSlotField(SlotFamily::Visible, slot, QStringLiteral("false"));
    for (const SlotSeed &seed : slots) {
        t.setSlotField(SlotFamily::Visible, seed.slot, seed.visible);
        t.setSlotField(SlotFamily::Path, seed.slot, seed.path);
        t.setSlotField(SlotFamily::Left, seed.slot, seed.left);
        t.setSlotField(SlotFamily::Top, seed.slot, seed.top);
        t.setSlotField(SlotFamily::LabelCapt, seed.slot, seed.caption);
        t.setSlotField(SlotFamily::Param, seed.slot, seed.param);
    }
    // The extra fields come after the defaults above, so a test can override color, bildstretch or
    // any other column.
    for (const auto &[column, text] : fields)
        t.setField(column, text);
    // Nothing reaches the table until post; a desk left unposted would not be found by locate.
    t.post();
}

void DeskFixture::createWindow()
{
    app->table().close();
    window = std::make_unique<Formmain>(*app);
    // The desks are shown in a window of the size they were made for, larger than the offscreen
    // screen, so that every stored place lies inside it.
    window->resize(kMadeFor);
    // The table is reopened only after the window exists and has its size, so the window sees the
    // open table as it is made for.
    app->table().open(app->dataFolder());
}

void DeskFixture::showDesk(const QString &name)
{
    // A desk name that locate cannot find stops the test, and the message names it.
    ASSERT_TRUE(app->table().locate(name)) << name.toStdString();
}

} // namespace tavrin::test
