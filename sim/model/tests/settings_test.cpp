// Settings accessors on dravel.ini in a settings directory of the test's own.
#include "sim/model/settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Runs the settings accessors against a real dravel.ini in a fresh temporary directory. SetUp
// points XDG_CONFIG_HOME there before a test touches a setting, and TearDown restores the variable
// and deletes the directory, so tests share no stored values. Tests write through the accessors
// and read back either through them or from the raw file text.
struct SettingsTest : ::testing::Test {
    std::string home;
    std::string saved;
    void SetUp() override {
        char pattern[] = "/tmp/dravel-settings-XXXXXX";
        // mkdtemp writes the real name over the X's, so the pattern must be a writable array and
        // not a literal.
        ASSERT_TRUE(mkdtemp(pattern));
        home = pattern;
        // Copied into a string before setenv, which may invalidate the pointer getenv returned.
        if (const char* old = std::getenv("XDG_CONFIG_HOME")) saved = old;
        setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    }
    void TearDown() override {
        if (saved.empty())
            unsetenv("XDG_CONFIG_HOME");
        else
            setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
        std::filesystem::remove_all(home);
    }
    std::string iniText() const {
        std::ifstream in(home + "/dravel/dravel.ini");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Reads a value back as plain text, so that its stored form can be checked apart from the
    // typed readers.
    std::string stored(const char* key) const {
        char text[64];
        readSettingString(key, text, sizeof text);
        return text;
    }
};

TEST_F(SettingsTest, MissingOrEmptyKeysKeepTheDefaults) {
    int32_t i = 7, h = 8;
    unsigned char c = 9;
    double d = 1.5;
    char text[16] = "x";
    EXPECT_EQ(readSettingInt("missing", &i), 0);
    EXPECT_EQ(readSettingHex("missing", &h), 0);
    EXPECT_EQ(readSettingChar("missing", &c), 0);
    EXPECT_EQ(readSettingDouble("missing", &d), 0);
    EXPECT_EQ(readSettingString("missing", text, sizeof text), 0);
    // Unlike the numeric readers, which leave the variable alone, the string reader empties the
    // buffer when the key is missing.
    EXPECT_STREQ(text, "");
    writeSettingString("empty", "");
    // A key that is there without a value counts as missing for numbers.
    EXPECT_EQ(readSettingInt("empty", &i), 0);
    EXPECT_EQ(readSettingDouble("empty", &d), 0);
    EXPECT_EQ(i, 7);
    EXPECT_EQ(h, 8);
    EXPECT_EQ(c, 9);
    EXPECT_EQ(d, 1.5);
}

TEST_F(SettingsTest, TypedValuesAndTheirTexts) {
    writeSettingInt("count", -12);
    writeSettingHex("mask", 255);
    // Written as 32 bits without a sign, so -1 becomes 0xffffffff and must read back as -1.
    writeSettingHex("all", -1);
    EXPECT_TRUE(writeSettingDouble("step", 0.01));
    EXPECT_TRUE(writeSettingDouble("third", 1.0 / 3));
    writeSettingString("letters", "12abc");
    writeSettingString("bare", "ff");
    writeSettingString("byte", "65");
    struct Text {
        const char *key, *text;
    } texts[] = {
        {"count", "-12"}, {"mask", "0xff"}, {"all", "0xffffffff"}, {"step", "0.01"}, {"third", "0.333333"}};
    for (const Text& t : texts)
        EXPECT_EQ(stored(t.key), t.text) << t.key;

    int32_t value = 0;
    EXPECT_EQ(readSettingInt("count", &value), 1);
    EXPECT_EQ(value, -12);
    // Leading digits are enough: "12abc" reads as 12, and "ff" still returns 1 but with the value
    // 0.
    EXPECT_EQ(readSettingInt("letters", &value), 1);
    EXPECT_EQ(value, 12);
    EXPECT_EQ(readSettingInt("bare", &value), 1);
    EXPECT_EQ(value, 0) << "no leading digits";
    // Hexadecimal text is accepted with the 0x prefix and without it.
    for (const char* key : {"mask", "bare"}) {
        EXPECT_EQ(readSettingHex(key, &value), 1);
        EXPECT_EQ(value, 255) << key;
    }
    EXPECT_EQ(readSettingHex("all", &value), 1);
    EXPECT_EQ(value, -1);
    unsigned char byte = 0;
    EXPECT_EQ(readSettingChar("byte", &byte), 1);
    // The text is parsed as a number, so "65" gives 65 and not the code of the character '6'.
    EXPECT_EQ(byte, 65);
    double d = 0;
    EXPECT_EQ(readSettingDouble("third", &d), 1);
    // Doubles are stored to six significant digits, so a third comes back as 0.333333 and not as
    // 1.0 / 3.
    EXPECT_EQ(d, 0.333333);

    char small[4];
    // Four bytes leave room for three characters and the terminator; the result is the length
    // copied, not the full length of 5.
    EXPECT_EQ(readSettingString("letters", small, sizeof small), 3);
    EXPECT_STREQ(small, "12a");
    std::string ini = iniText();
    EXPECT_NE(ini.find("[Dravel]"), std::string::npos);
    EXPECT_NE(ini.find("mask=0xff"), std::string::npos);
}

TEST_F(SettingsTest, AFailedWriteIsReported) {
    // A plain file takes the place of the settings directory, so dravel.ini can be neither created
    // nor read and d keeps its 5.
    std::ofstream(home + "/dravel") << "a file where the directory should be";
    EXPECT_FALSE(writeSettingDouble("step", 2.0));
    double d = 5;
    EXPECT_EQ(readSettingDouble("step", &d), 0);
    EXPECT_EQ(d, 5);
}

} // namespace
