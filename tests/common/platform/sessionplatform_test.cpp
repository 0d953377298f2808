/*
 * Checks choosePlatform, which turns a snapshot of session variables into an outcome and a
 * platform name, and checks applyPlatformChoice and canStart, which act on that choice. The table
 * works only on SessionEnvironment values, so it changes no real environment. Only the apply test
 * changes QT_QPA_PLATFORM, and it puts the old value back before anything is checked.
 */
#include "common/platform/sessionplatform.h"

#include <gtest/gtest.h>

#include <string>

namespace tavrin {
namespace {

using Outcome = PlatformChoice::Outcome;

struct SessionCase {
    std::string name;
    SessionEnvironment environment;
    Outcome outcome;
    QString platform; // what QT_QPA_PLATFORM is set to; empty: left alone
};

// Builds a SessionEnvironment from the platform already set, the session type, the Wayland display
// and DISPLAY, in that order; socket and installed default to true, so only the cases where one of
// them is missing pass them.
SessionEnvironment session(const char *qpa, const char *type, const char *wayland, const char *display,
                           bool socket = true, bool installed = true)
{
    return {QString::fromLatin1(qpa),
            QString::fromLatin1(type),
            QString::fromLatin1(wayland),
            QString::fromLatin1(display),
            socket,
            installed};
}

class PlatformChoiceTable : public testing::TestWithParam<SessionCase> {};

TEST_P(PlatformChoiceTable, ChoosesThePlatformBeforeTheApplicationExists)
{
    const PlatformChoice choice = choosePlatform(GetParam().environment);
    EXPECT_EQ(choice.outcome, GetParam().outcome);
    EXPECT_EQ(choice.platform, GetParam().platform);
}

// Read together, the rows give these rules: a platform the user set is kept; DISPLAY without any
// sign of Wayland leaves everything as it is; a session type of wayland in any case, or a Wayland
// display, goes through X as xcb when DISPLAY is set; without DISPLAY it runs on Wayland alone
// only if socket and installed both hold; with neither there is no session.
INSTANTIATE_TEST_SUITE_P(
    Sessions, PlatformChoiceTable,
    testing::Values(
        SessionCase{"X11", session("", "x11", "", ":0"), Outcome::AsChosen, {}},
        SessionCase{"DisplayAlone", session("", "", "", ":0"), Outcome::AsChosen, {}},
        // GNOME and KDE on Wayland set both, and XWayland gives DISPLAY.
        SessionCase{"WaylandWithXWayland", session("", "wayland", "wayland-0", ":0"), Outcome::ThroughX,
                    QStringLiteral("xcb")},
        SessionCase{"WaylandSessionTypeInCapitals", session("", "Wayland", "", ":1"), Outcome::ThroughX,
                    QStringLiteral("xcb")},
        SessionCase{"WaylandDisplayWithoutSessionType", session("", "", "wayland-1", ":0"), Outcome::ThroughX,
                    QStringLiteral("xcb")},
        // The user's own choice is kept, also a native Wayland one.
        SessionCase{
            "UserChoseWayland", session("wayland", "wayland", "wayland-0", ":0"), Outcome::AsChosen, {}},
        SessionCase{"UserChoseOffscreen", session("offscreen", "", "", ""), Outcome::AsChosen, {}},
        SessionCase{"WaylandAlone", session("", "wayland", "wayland-0", ""), Outcome::WaylandOnly,
                    QStringLiteral("wayland")},
        SessionCase{"WaylandDisplayAloneWithoutSessionType", session("", "", "wayland-0", ""),
                    Outcome::WaylandOnly, QStringLiteral("wayland")},
        SessionCase{"WaylandWithoutCompositor",
                    session("", "wayland", "wayland-0", "", false, true),
                    Outcome::NoWayland,
                    {}},
        SessionCase{"WaylandWithoutQtsPlatform",
                    session("", "wayland", "wayland-0", "", true, false),
                    Outcome::NoWayland,
                    {}},
        SessionCase{"NoDisplayAtAll", session("", "", "", "", false, true), Outcome::NoSession, {}},
        SessionCase{"TtySession", session("", "tty", "", "", false, true), Outcome::NoSession, {}}),
    [](const testing::TestParamInfo<SessionCase> &info) { return info.param.name; });

TEST(PlatformChoiceApply, SetsThePlatformAndNamesWhatIsMissing)
{
    // qgetenv gives a null array for an unset variable and an empty one for a variable set to
    // nothing, so the isNull test below restores exactly the earlier state.
    const QByteArray saved = qgetenv("QT_QPA_PLATFORM");
    const QString waylandLine = applyPlatformChoice({Outcome::WaylandOnly, QStringLiteral("wayland")},
                                                    QStringLiteral("tavrindesktop"));
    const QByteArray afterWayland = qgetenv("QT_QPA_PLATFORM");
    const QString xLine =
        applyPlatformChoice({Outcome::ThroughX, QStringLiteral("xcb")}, QStringLiteral("update"));
    const QByteArray afterX = qgetenv("QT_QPA_PLATFORM");
    // A known value is set first, so the check after NoSession proves that this outcome leaves the
    // variable untouched.
    qputenv("QT_QPA_PLATFORM", "kept");
    const QString noneLine = applyPlatformChoice({Outcome::NoSession, {}}, QStringLiteral("update"));
    const QByteArray afterNone = qgetenv("QT_QPA_PLATFORM");
    if (saved.isNull())
        qunsetenv("QT_QPA_PLATFORM");
    else
        qputenv("QT_QPA_PLATFORM", saved);

    EXPECT_EQ(afterWayland, "wayland");
    EXPECT_TRUE(waylandLine.startsWith(QStringLiteral("tavrindesktop: running on Wayland")))
        << waylandLine.toStdString();
    EXPECT_TRUE(waylandLine.contains(QStringLiteral("place its windows")));
    EXPECT_TRUE(waylandLine.contains(QStringLiteral("other programs' windows")));
    EXPECT_EQ(afterX, "xcb");
    // Going through X gives no message line, while running on Wayland alone names the program and
    // what it cannot do there.
    EXPECT_TRUE(xLine.isEmpty());
    EXPECT_EQ(afterNone, "kept");
    EXPECT_EQ(noneLine, QStringLiteral("update needs a graphical session (no DISPLAY is set)."));
    // canStart refuses both NoSession and NoWayland but allows running on Wayland alone.
    EXPECT_FALSE(canStart({Outcome::NoSession, {}}));
    EXPECT_FALSE(canStart({Outcome::NoWayland, {}}));
    EXPECT_TRUE(canStart({Outcome::WaylandOnly, QStringLiteral("wayland")}));
}

} // namespace
} // namespace tavrin
