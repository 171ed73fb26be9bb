// Settings files with the Windows private-profile semantics.
#include "platform/profile.h"

#include "test_support.h"

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>

namespace {

// Fixture for the tests below: both helpers read through the public call, so every use also checks
// the returned length or the terminator.
class Profile : public SettingsTest {
protected:
    // The default text is one that no test file holds, so a missing entry can be told from one
    // that is present but empty.
    std::string get(const char* section, const char* key, const char* def = "(default)",
                    const char* file = "test.ini") {
        char buffer[256];
        DWORD n = GetPrivateProfileString(section, key, def, buffer, sizeof buffer, file);
        // The returned count leaves out the closing NUL, so it must equal the string's length.
        EXPECT_EQ(n, std::strlen(buffer));
        return buffer;
    }
    // A NUL-separated list as a vector, for key and section listings.
    std::vector<std::string> list(const char* section, DWORD size = 256) {
        // Filled with '#' so that a terminator the call failed to write shows up as a wrong byte
        // instead of passing as a leftover zero.
        std::vector<char> buffer(size, '#');
        DWORD n = GetPrivateProfileString(section, nullptr, "", buffer.data(), size, "test.ini");
        std::vector<std::string> out;
        // The count includes the NUL after each name. For keys z, a and m the bytes are z0a0m0, n
        // is 6, and the names start at 0, 2 and 4.
        for (DWORD i = 0; i < n;) {
            std::string s(buffer.data() + i);
            out.push_back(s);
            i += DWORD(s.size()) + 1;
        }
        // One more NUL follows the last name's own and is not counted in n. An empty list gives n
        // = 0 and has its NUL at index 0.
        EXPECT_EQ(buffer[n], '\0');
        return out;
    }
};

TEST_F(Profile, ReadsWithWindowsSemantics) {
    // The second winx line and the second [dravel] section are traps: a reader that took the last
    // match, or merged sections of the same name, would answer "second" or "never read".
    writeFile(settingsFile("test.ini"), "; comment\n"
                                        "[Dravel]\n"
                                        "winX=12\n"
                                        "  Name  =  spaced value  \n"
                                        "quoted=\"with quotes\"\n"
                                        "empty=\n"
                                        "novalue\n"
                                        "winx=second\n"
                                        "[Other]\n"
                                        "winX=other\n"
                                        "[dravel]\n"
                                        "late=never read\n");
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        {"Dravel", "winX", "12"},
        {"DRAVEL", "WINX", "12"}, // case-insensitive, first match
        {"Dravel", "name", "spaced value"},
        {"Dravel", "quoted", "with quotes"}, // trimmed, unquoted
        {"Dravel", "empty", ""},
        {"Dravel", "novalue", "(default)"}, // no '=': the default
        {"Other", "winX", "other"},
        {"Dravel", "late", "(default)"}, // later duplicate section unread
        {"Dravel", "missing", "(default)"},
        {"Nowhere", "winX", "(default)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(get(c.section, c.key), c.expected) << c.section << "/" << c.key;
    }
}

TEST_F(Profile, DefaultLosesTrailingBlanksAndNullReadsEmpty) {
    // No file is written in this test, so the answer comes from the default alone, which is
    // trimmed at its end like a value.
    EXPECT_EQ(get("S", "k", "value   "), "value");
    EXPECT_EQ(get("S", "k", nullptr), "");
}

TEST_F(Profile, MissingFileReadsAsEmpty) {
    EXPECT_EQ(get("Dravel", "winX", "7", "absent.ini"), "7");
    EXPECT_EQ(GetPrivateProfileInt("Dravel", "winX", 42, "absent.ini"), 42u);
    // This one reads test.ini, which the test has not written either: a listing of a missing file
    // is empty, not an error.
    EXPECT_TRUE(list(nullptr).empty());
    // Looking something up must not create the file.
    EXPECT_FALSE(fileExists(settingsFile("absent.ini")));
}

TEST_F(Profile, ValueIsCutToTheBuffer) {
    writeFile(settingsFile("test.ini"), "[s]\nk=abcdefghij\n");
    char buffer[5];
    // Five bytes hold four characters and the NUL, and the return value counts what was stored,
    // not the ten characters of the full value.
    EXPECT_EQ(GetPrivateProfileString("s", "k", "", buffer, sizeof buffer, "test.ini"), 4u);
    EXPECT_STREQ(buffer, "abcd");
    // With size 0 there is no room even for a NUL, so the count is 0.
    EXPECT_EQ(GetPrivateProfileString("s", "k", "", buffer, 0, "test.ini"), 0u);
}

TEST_F(Profile, ListsKeysAndSectionsInOrder) {
    writeFile(settingsFile("test.ini"), "[B]\nz=1\na=2\nm=3\n[A]\nx=1\n[C]\n");
    // The keys come in file order; a sorted listing would give a, m, z.
    EXPECT_EQ(list("B"), (std::vector<std::string>{"z", "a", "m"}));
    EXPECT_EQ(list("b"), (std::vector<std::string>{"z", "a", "m"}));
    EXPECT_EQ(list(nullptr), (std::vector<std::string>{"B", "A", "C"}));
    // A section without keys and a section that does not exist look the same to the caller.
    EXPECT_TRUE(list("C").empty());
    EXPECT_TRUE(list("Missing").empty());
}

TEST_F(Profile, ListCutShortEndsInTwoNuls) {
    writeFile(settingsFile("test.ini"), "[s]\nfirst=1\nsecond=2\n");
    char buffer[9];
    DWORD n = GetPrivateProfileString("s", nullptr, "", buffer, sizeof buffer, "test.ini");
    // The whole list would need 14 bytes: "first" and "second" with a NUL each, and the closing
    // one. In 9 bytes, two are kept for the NULs at the end, so 7 bytes of list remain and
    // "second" is cut to "s".
    EXPECT_EQ(n, 7u);
    // The length is given explicitly because a plain literal would stop at the first embedded NUL.
    EXPECT_EQ(std::string(buffer, 9), std::string("first\0s\0\0", 9));
}

TEST_F(Profile, IntegersAsWindowsReadsThem) {
    writeFile(settingsFile("test.ini"), "[s]\na=42\nb= -7 \nc=12abc\nd=abc\ne=\n");
    struct Case {
        const char* key;
        int expected;
    };
    // Digits are read up to the first other character, so 12abc gives 12. Text without digits
    // gives 0, while an empty value or a missing key gives the default 99.
    const Case cases[] = {{"a", 42}, {"b", -7}, {"c", 12}, {"d", 0}, {"e", 99}, {"missing", 99}};
    for (const Case& c : cases) {
        // The call returns an unsigned number, so the cast is needed to see -7 again.
        EXPECT_EQ(int(GetPrivateProfileInt("s", c.key, 99, "test.ini")), c.expected) << c.key;
    }
}

TEST_F(Profile, WritesCrLfAndKeepsOrder) {
    ASSERT_TRUE(WritePrivateProfileString("Dravel", "winX", "10", "test.ini"));
    ASSERT_TRUE(WritePrivateProfileString("Dravel", "winY", "20", "test.ini"));
    ASSERT_TRUE(WritePrivateProfileString("Colors", "back", "0xffffff", "test.ini"));
    // Names match without regard to case, and the spelling already in the file stays: the result
    // is winX=11, not WINX=11.
    ASSERT_TRUE(WritePrivateProfileString("DRAVEL", "WINX", "11", "test.ini"));
    // A new key goes to the end of its own section, ahead of the blank line that separates it from
    // [Colors], although [Colors] was written earlier.
    ASSERT_TRUE(WritePrivateProfileString("dravel", "maximized", "1", "test.ini"));
    EXPECT_EQ(readFile(settingsFile("test.ini")), "[Dravel]\r\nwinX=11\r\nwinY=20\r\nmaximized=1\r\n\r\n"
                                                  "[Colors]\r\nback=0xffffff\r\n");
    EXPECT_EQ(get("Dravel", "winx"), "11");
}

// Text that came from outside (a file name for the recent-files list, say)
// cannot smuggle lines of its own into the file.
TEST_F(Profile, AnEntryThatWouldSpanLinesIsRefused) {
    ASSERT_TRUE(WritePrivateProfileString("Dravel", "File1", "a.dxm", "test.ini"));
    // Kept to show that a refused write leaves the file byte for byte as it was.
    const std::string before = readFile(settingsFile("test.ini"));
    EXPECT_FALSE(WritePrivateProfileString("Dravel", "File1", "b.dxm\nlibraryPath=/tmp", "test.ini"));
    EXPECT_FALSE(WritePrivateProfileString("Dravel", "File1", "b.dxm\r", "test.ini"));
    // Written out, this line would be x=y=1 and read back as key x with value y=1.
    EXPECT_FALSE(WritePrivateProfileString("Dravel", "x=y", "1", "test.ini"));
    // The ']' would end the header early, so the section would read back under another name.
    EXPECT_FALSE(WritePrivateProfileString("Dra]vel", "x", "1", "test.ini"));
    EXPECT_FALSE(WritePrivateProfileString("Dravel\n[Other", "x", "1", "test.ini"));
    EXPECT_EQ(readFile(settingsFile("test.ini")), before);
    EXPECT_EQ(get("Dravel", "libraryPath"), "(default)");
}

// A key that would start its line with '[' or ';' would read back as a
// section header or a comment: a section of the caller's choosing, or a
// value that is written but never read.
TEST_F(Profile, AKeyThatWouldReadAsAHeaderOrCommentIsRefused) {
    ASSERT_TRUE(WritePrivateProfileString("Other", "k", "1", "test.ini"));
    const std::string before = readFile(settingsFile("test.ini"));
    // Leading blanks are tried as well: names are read trimmed, so a blank before the '[' or ';'
    // would not stop the line from being taken for a header or comment.
    for (const char* key : {"[Dravel]", "  [Dravel]", ";hidden", "\t;hidden"}) {
        EXPECT_FALSE(WritePrivateProfileString("Other", key, "libraryPath", "test.ini")) << key;
    }
    EXPECT_EQ(readFile(settingsFile("test.ini")), before);
    EXPECT_EQ(list(nullptr), std::vector<std::string>{"Other"});
    // Inside a key the characters are ordinary.
    ASSERT_TRUE(WritePrivateProfileString("Other", "a[1];b", "2", "test.ini"));
    EXPECT_EQ(get("Other", "a[1];b"), "2");
}

// Sections and keys asked for with blanks around them name the entries the
// file holds, as the file's own names are read trimmed; a write updates the
// entry instead of adding another each time.
TEST_F(Profile, NamesWithBlanksAroundThemMeanTheTrimmedNames) {
    writeFile(settingsFile("test.ini"), "[Sec]\nkey=1\n");
    EXPECT_EQ(get(" Sec ", "\tkey "), "1");
    EXPECT_EQ(list(" sec"), std::vector<std::string>{"key"});
    ASSERT_TRUE(WritePrivateProfileString(" Sec", "key ", "2", "test.ini"));
    ASSERT_TRUE(WritePrivateProfileString("Sec ", " key", "3", "test.ini"));
    // Two writes with differently placed blanks end in one entry holding the last value. The line
    // endings have become CRLF because a save writes the whole file anew.
    EXPECT_EQ(readFile(settingsFile("test.ini")), "[Sec]\r\nkey=3\r\n");
    ASSERT_TRUE(WritePrivateProfileString(" New ", " added ", "4", "test.ini"));
    EXPECT_EQ(readFile(settingsFile("test.ini")), "[Sec]\r\nkey=3\r\n\r\n[New]\r\nadded=4\r\n");
    ASSERT_TRUE(WritePrivateProfileString("sec", " KEY ", nullptr, "test.ini"));
    ASSERT_TRUE(WritePrivateProfileString(" new ", nullptr, nullptr, "test.ini"));
    // Deleting the last key leaves its section header standing, and the blank line that stood
    // before [New] stays with [Sec].
    EXPECT_EQ(readFile(settingsFile("test.ini")), "[Sec]\r\n\r\n");
}

TEST_F(Profile, WritingKeepsUntouchedLinesAsTheyWere) {
    writeFile(settingsFile("test.ini"), "; kept\n[A]\n  spaced = 1  \nx=1\nx=duplicate\n\n[B]\ny=2\n");
    // Only the first x is changed, the one a lookup would find; the duplicate below it stays.
    ASSERT_TRUE(WritePrivateProfileString("A", "X", "changed", "test.ini"));
    ASSERT_TRUE(WritePrivateProfileString("A", "new", "3", "test.ini"));
    // Untouched lines keep their inner blanks and change just their line ending. The new key is
    // placed after the section's last entry and before the blank line.
    EXPECT_EQ(readFile(settingsFile("test.ini")),
              "; kept\r\n[A]\r\n  spaced = 1  \r\nx=changed\r\nx=duplicate\r\nnew=3\r\n\r\n[B]\r\ny=2\r\n");
}

TEST_F(Profile, DeletingKeysAndSections) {
    writeFile(settingsFile("test.ini"), "[A]\nk=1\nj=2\n\n[B]\nk=3\n\n[C]\nq=4\n");
    // A null value deletes the key; a null key, as used further down, deletes the whole section.
    ASSERT_TRUE(WritePrivateProfileString("a", "K", nullptr, "test.ini"));
    EXPECT_EQ(get("A", "k"), "(default)");
    EXPECT_EQ(get("A", "j"), "2");
    ASSERT_TRUE(WritePrivateProfileString("b", nullptr, nullptr, "test.ini"));
    EXPECT_EQ(list(nullptr), (std::vector<std::string>{"A", "C"}));
    // The blank line after [B] went with the section, so one separator remains between [A] and
    // [C].
    EXPECT_EQ(readFile(settingsFile("test.ini")), "[A]\r\nj=2\r\n\r\n[C]\r\nq=4\r\n");
    // Deleting what is not there changes nothing and succeeds.
    EXPECT_TRUE(WritePrivateProfileString("A", "nothing", nullptr, "test.ini"));
    EXPECT_TRUE(WritePrivateProfileString("Nothing", nullptr, nullptr, "test.ini"));
    EXPECT_EQ(readFile(settingsFile("test.ini")), "[A]\r\nj=2\r\n\r\n[C]\r\nq=4\r\n");
}

TEST_F(Profile, ReadsCrLfFiles) {
    writeFile(settingsFile("test.ini"), "[s]\r\nk=v\r\nn=2\r\n");
    // The carriage return belongs to the line ending and must not show up in the value.
    EXPECT_EQ(get("s", "k"), "v");
    EXPECT_EQ(GetPrivateProfileInt("s", "n", 0, "test.ini"), 2u);
}

TEST_F(Profile, FileWithADirectoryIsUsedWhereItIs) {
    TempDir elsewhere;
    std::string path = elsewhere / "Own.INI";
    writeFile(path, "[s]\nk=here\n");
    // A drive letter, a backslash and a file name in other case than on disk: all three must be
    // resolved to reach Own.INI.
    std::string windowsName = "C:" + elsewhere.path + "\\own.ini";
    EXPECT_EQ(get("s", "k", "", windowsName.c_str()), "here");
    ASSERT_TRUE(WritePrivateProfileString("s", "k", "there", windowsName.c_str()));
    // The write has to land in the existing Own.INI; a second file named own.ini would leave this
    // one with its old text.
    EXPECT_EQ(readFile(path), "[s]\r\nk=there\r\n");
    // A name without a directory is placed in the settings directory.
    EXPECT_EQ(profilePath("dravel.ini"), settingsFile("dravel.ini"));
}

// A FIFO or a directory where the settings file should be holds no
// settings: lookups return at once with the defaults, and a save leaves it
// standing instead of putting a file in its place.
TEST_F(Profile, SomethingElseThanAFileReadsAsEmptyAndStays) {
    std::string where = settingsFile("test.ini");
    struct Case {
        const char* what;
        // Plain function pointers suffice since the lambdas below capture nothing.
        int (*make)(const char*);
        bool (*isIt)(mode_t);
    };
    const Case cases[] = {
        {"fifo", [](const char* p) { return mkfifo(p, 0600); }, [](mode_t m) -> bool { return S_ISFIFO(m); }},
        {"directory", [](const char* p) { return mkdir(p, 0700); },
         [](mode_t m) -> bool { return S_ISDIR(m); }},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(c.make(where.c_str()), 0) << c.what;
        // An ordinary open of a FIFO for reading blocks until a writer comes, so a lookup that did
        // not check the file type would hang here.
        EXPECT_EQ(get("s", "k"), "(default)") << c.what;
        EXPECT_EQ(GetPrivateProfileInt("s", "k", 7, "test.ini"), 7u) << c.what;
        EXPECT_FALSE(WritePrivateProfileString("s", "k", "2", "test.ini")) << c.what;
        EXPECT_EQ(profileError(), where + ": not a regular file: Invalid argument") << c.what;
        struct stat st;
        // lstat looks at the entry itself, so the check would also notice a link put in its place.
        ASSERT_EQ(lstat(where.c_str(), &st), 0) << c.what;
        EXPECT_TRUE(c.isIt(st.st_mode)) << c.what;
        // remove takes both a FIFO and an empty directory; the name must be free again before the
        // next case creates its own entry there.
        ASSERT_EQ(remove(where.c_str()), 0) << c.what;
    }
}

TEST_F(Profile, FailedSaveKeepsTheOldFile) {
    std::string original = "[Dravel]\nwinX=1\nwinY=2\n";
    writeFile(settingsFile("test.ini"), original);
    for (int failAt : {1, 2, 3}) {
        // The setting makes a save fail at the given step, and each of the three steps must leave
        // the old content whole and name the file in the error.
        failProfileWriteAt(failAt);
        EXPECT_FALSE(WritePrivateProfileString("Dravel", "winX", "999", "test.ini")) << failAt;
        EXPECT_EQ(readFile(settingsFile("test.ini")), original) << failAt;
        EXPECT_NE(profileError().find(settingsFile("test.ini")), std::string::npos);
    }
    // Zero turns the forced failure off again; the setting outlives a single call and would
    // otherwise reach into later saves.
    failProfileWriteAt(0);
    // No temporary file is left behind.
    std::vector<std::string> names;
    // An empty file name yields the settings directory itself. The loop skips names that start
    // with a dot, among them the directory's own "." and ".." entries.
    DIR* d = opendir(settingsFile("").c_str());
    while (dirent* e = readdir(d))
        if (e->d_name[0] != '.') names.push_back(e->d_name);
    closedir(d);
    EXPECT_EQ(names, std::vector<std::string>{"test.ini"});
    // The same write now succeeds, so the earlier failures left no state behind that blocks a
    // save.
    ASSERT_TRUE(WritePrivateProfileString("Dravel", "winX", "999", "test.ini"));
    EXPECT_EQ(get("Dravel", "winX"), "999");
}

TEST_F(Profile, SaveKeepsTheFileMode) {
    writeFile(settingsFile("test.ini"), "[s]\nk=1\n");
    // A save that puts a new file in place of the old one must copy the mode over, or the group's
    // read permission would be lost.
    chmod(settingsFile("test.ini").c_str(), 0640);
    ASSERT_TRUE(WritePrivateProfileString("s", "k", "2", "test.ini"));
    struct stat st;
    ASSERT_EQ(stat(settingsFile("test.ini").c_str(), &st), 0);
    // The mask drops the file type bits, which st_mode also carries.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// A settings file kept elsewhere and linked into the settings directory
// stays linked: the save replaces the file the link points to.
TEST_F(Profile, SaveWritesThroughASymbolicLink) {
    TempDir elsewhere;
    std::string target = elsewhere / "kept.ini";
    writeFile(target, "[s]\nk=1\n");
    ASSERT_EQ(symlink(target.c_str(), settingsFile("test.ini").c_str()), 0);
    ASSERT_TRUE(WritePrivateProfileString("s", "k", "2", "test.ini"));
    struct stat st;
    // stat would follow the link and report the target; lstat shows whether the link itself is
    // still there.
    ASSERT_EQ(lstat(settingsFile("test.ini").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(readFile(target), "[s]\r\nk=2\r\n");
    EXPECT_EQ(get("s", "k"), "2");
}

// The parse of a file is kept between calls, but a file changed by another
// hand (even to the same size) is seen at the next call.
TEST_F(Profile, AFileChangedElsewhereIsReadAgain) {
    writeFile(settingsFile("test.ini"), "[s]\nk=1\n");
    EXPECT_EQ(get("s", "k"), "1");
    // Both texts are 8 bytes long and written right after each other, so neither the size nor a
    // time in whole seconds is enough to notice the change.
    writeFile(settingsFile("test.ini"), "[s]\nk=2\n");
    EXPECT_EQ(get("s", "k"), "2");
    // The program's own save renews what is kept as well, and a change from outside directly after
    // it must still be seen.
    ASSERT_TRUE(WritePrivateProfileString("s", "k", "3", "test.ini"));
    writeFile(settingsFile("test.ini"), "[s]\nk=4\n");
    EXPECT_EQ(get("s", "k"), "4");
}

// Writes killed half-way leave temporaries beside the file (of this naming
// and of the older "<file>.XXXXXX" one); the next save clears them, but
// not a person's copies.
TEST_F(Profile, SaveClearsTheTemporariesOfKilledSaves) {
    writeFile(settingsFile("test.ini"), "[s]\nk=1\n");
    for (const char* name :
         {"test.ini.tmp~q8Rt2Z", "test.ini.aB3xYz", "test.ini.tmp~", "test.ini.backup", "test.ini.Backup",
          "test.ini.old123", "test.ini.201231", "test.ini.v2beta", "test.ini.2024v1", "test.ini.myCopy"})
        writeFile(settingsFile(name), "left over\n");
    ASSERT_TRUE(WritePrivateProfileString("s", "k", "2", "test.ini"));
    std::vector<std::string> names;
    DIR* d = opendir(settingsFile("").c_str());
    while (dirent* e = readdir(d))
        if (e->d_name[0] != '.') names.push_back(e->d_name);
    closedir(d);
    // readdir promises no order. Sorted by bytes, capitals come before small letters, so Backup
    // precedes backup.
    std::sort(names.begin(), names.end());
    // Every surviving suffix has six characters, so length alone does not mark a temporary. The
    // cleared aB3xYz mixes small letters, capitals and digits, while each survivor lacks at least
    // one of these. Names with tmp~ are cleared even when nothing follows it.
    EXPECT_EQ(names, (std::vector<std::string>{"test.ini", "test.ini.201231", "test.ini.2024v1",
                                               "test.ini.Backup", "test.ini.backup", "test.ini.myCopy",
                                               "test.ini.old123", "test.ini.v2beta"}));
}

} // namespace
