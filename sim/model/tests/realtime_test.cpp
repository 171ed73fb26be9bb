// The real-time library services against our stand-in library, found through
// the libraryPath setting: a library without hardware reports no unit, and
// every service answers as such a library must.
#include "platform/msgbox.h"
#include "sim/model/aux_records.h"
#include "sim/model/block_types.h"
#include "sim/model/global_table.h"
#include "sim/model/node.h"
#include "sim/model/realtime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Settings in a directory of the test's own whose libraryPath names the
// directory of the built libraries.
void pointSettingsAtLibraries() {
    static bool done = false;
    if (done) return;
    done = true;
    std::filesystem::path home = std::filesystem::temp_directory_path() / "node_realtime_settings";
    std::filesystem::create_directories(home / "dravel");
    std::ofstream ini(home / "dravel" / "dravel.ini");
    ini << "[Dravel]\r\nlibraryPath=" << DRAVEL_BIN_DIR << "\r\n";
    ini.close();
    setenv("XDG_CONFIG_HOME", home.c_str(), 1);
}

Node* makeDetached(const char* name) {
    int saved = setDetachedNodeMode(DETACH_INTERNAL);
    Node* node = makeNode(getNodeGenInfoFromName(name), 0, 0, -1, -1);
    setDetachedNodeMode(saved);
    return node;
}

} // namespace

TEST(RealTime, StandInReportsNoUnit) {
    pointSettingsAtLibraries();
    char* config = realTimeConfigBuffer();
    ASSERT_NE(config, nullptr) << "the stand-in library was not loaded";
    EXPECT_STREQ(config, RT_NO_UNIT_CONFIG);
    EXPECT_FALSE(realTimeUnitPresent());
    EXPECT_FALSE(realTimeStartRun(0.01, true));
    realTimeStep();
    realTimeEndRun();
    realTimeConfigDialog();
}

TEST(RealTime, ChannelsFailAsWithoutHardware) {
    pointSettingsAtLibraries();
    Node* in = makeDetached("rt-DataIn");
    Node* out = makeDetached("rt-DataOut");
    const RtChannel* channel = static_cast<RtChannel*>(in->aux);
    EXPECT_EQ(channel->flags & 1, 1);
    EXPECT_EQ(static_cast<RtChannel*>(out->aux)->flags & 1, 0);
    clearMessageBoxLog();
    EXPECT_FALSE(realTimeInitNode(in));
    ASSERT_EQ(messageBoxLog().size(), 1u);
    EXPECT_EQ(messageBoxLog()[0].text, "Cannot initialize real time unit, check installation.");
    double value = 7.0;
    EXPECT_FALSE(realTimeRead(in, &value));
    EXPECT_EQ(value, 7.0);
    EXPECT_FALSE(realTimeWrite(out, 1.0));
    EXPECT_EQ(realTimeNodeDialog(in), 0);
    EXPECT_EQ(realTimeNodeDialog(out), 0);
    int count = 0;
    EXPECT_EQ(realTimeInfo(1, in, &count), nullptr);
    EXPECT_EQ(messageBoxLog().size(), 1u);
    freeNode(in);
    freeNode(out);
}
