// String lists and settings files.
#include "platform/forms/Exception.h"
#include "platform/forms/IniFile.h"
#include "platform/forms/NumberText.h"
#include "platform/forms/StringList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Gives the settings tests a scratch folder and raw access to one file in it, so that they can
// compare the exact bytes TIniFile leaves behind, line ends included. The string list test needs
// no fixture, but the ini tests use string lists to collect keys and sections.
class IniFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("forms_ini_" + std::to_string(getpid()));
        fs::create_directories(dir);
        path = (dir / "app.ini").string();
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string read() const {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The temporary stream closes at the end of the statement, so the text is on file before a
    // TIniFile reads it.
    void write(const std::string& text) const { std::ofstream(path, std::ios::binary) << text; }
    fs::path dir;
    std::string path;
};

TEST(StringListTest, ListsNamesValuesAndTexts) {
    TStringList list;
    // Both kinds of line end are accepted, and the last one does not start a fourth item.
    list.SetText("b=2\r\na=1\nc\n");
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Values("A"), "1");
    EXPECT_EQ(list.Names(0), "b");
    EXPECT_EQ(list.IndexOf("C"), 2);
    // An empty value removes the whole line, not just the text after the equals sign.
    list.SetValues("b", "");
    EXPECT_EQ(list.Text(), "a=1\r\nc\r\n");
    list.SetSorted(true);
    // Sorting ignores case: by byte value "B" would come before "a=1".
    list.Add("B");
    EXPECT_EQ(list.CommaText(), "a=1,B,c");
    // Sorting goes off first so that the next items keep the order they are given in.
    list.SetSorted(false);
    list.SetCommaText("\"two words\",x,\"q\"\"uote\"");
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list[0], "two words");
    EXPECT_EQ(list[1], "x");
    EXPECT_EQ(list[2], "q\"uote");
    EXPECT_THROW(list.Strings(3), EListError);
}

TEST_F(IniFileTest, ReadsAndWritesWithTheProfileRules) {
    write("; lines before the first section\r\nstray=1\r\n[Setup]\r\nName = "
          "\"Vacuum\"\r\nOn=1\r\nRate=2.5\r\n");
    TIniFile ini(path);
    // Names match without regard to case, and the spaces and quotes around the value are dropped
    // on reading only; the file keeps them.
    EXPECT_EQ(ini.ReadString("setup", "NAME", ""), "Vacuum");
    EXPECT_TRUE(ini.ReadBool("Setup", "On", false));
    EXPECT_EQ(ini.ReadFloat("Setup", "Rate", 0), 2.5);
    EXPECT_EQ(ini.ReadInteger("Setup", "Rate", 7), 7) << "a text that is no integer gives the default";
    EXPECT_EQ(ini.ReadInteger("Setup", "Missing", 7), 7);
    EXPECT_EQ(ini.ReadString("", "stray", "none"), "none");
    ini.WriteBool("Setup", "Off", false);
    TFormatSettings saved = FormatSettings();
    // The settings are global, so they are put back after the write. The file must get "0.5" even
    // while the separator is a comma.
    FormatSettings().DecimalSeparator = ',';
    ini.WriteFloat("Setup", "Gain", 0.5);
    FormatSettings() = saved;
    ini.DeleteKey("Setup", "On");
    ini.WriteString("Other", "k", "v");
    TStringList keys, sections;
    ini.ReadSection("Setup", keys);
    EXPECT_EQ(keys.CommaText(), "Name,Rate,Off,Gain");
    ini.ReadSections(sections);
    EXPECT_EQ(sections.CommaText(), "Setup,Other");
    ini.EraseSection("Other");
    EXPECT_FALSE(ini.SectionExists("Other"));
    EXPECT_TRUE(ini.ValueExists("Setup", "gain"));
    // Untouched lines keep their spacing and quotes, new keys go to the end of their section, and
    // the blank line ahead of the erased section stays.
    EXPECT_EQ(read(),
              "; lines before the first section\r\nstray=1\r\n[Setup]\r\nName = \"Vacuum\"\r\nRate=2.5\r\n"
              "Off=0\r\nGain=0.5\r\n\r\n");
}

TEST_F(IniFileTest, AMissingOrIrregularFileReadsAsEmptyAndIsNotWrittenOver) {
    TIniFile missing((dir / "none.ini").string());
    EXPECT_EQ(missing.ReadString("A", "b", "default"), "default");
    TStringList sections;
    missing.ReadSections(sections);
    EXPECT_EQ(sections.Count(), 0);
    std::string fifo = (dir / "fifo.ini").string();
    // Opening a pipe for reading normally blocks until a writer appears, so code that did not
    // check the file's kind would hang here.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    TIniFile irregular(fifo);
    EXPECT_EQ(irregular.ReadString("A", "b", "default"), "default");
    EXPECT_THROW(irregular.WriteString("A", "b", "c"), Exception);
    EXPECT_TRUE(fs::is_fifo(fifo));
    TStringList list;
    EXPECT_THROW(list.LoadFromFile(fifo), EInvalidOperation);
}

} // namespace
