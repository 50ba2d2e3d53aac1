/*
 * Checks IniFile through its byte-level entry points: FromBytes splits text into lines, the lookup
 * methods search those lines, WriteString edits or inserts lines, and ToBytes, Load and Save turn
 * the lines back into bytes or a file. Lookups fold only ASCII letters, and the first matching
 * section and key win. Reading trims blanks, strips one pair of matching quotes and cuts a value
 * to 2047 characters, while the stored line keeps the whole value. Output ends every line with CR
 * LF, and Load and Save refuse a FIFO and a link to a device.
 */
#include "core/settings/IniFile.h"

#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "../support/TempDir.h"
#include "core/text/FileIO.h"

namespace
{
using Lines = std::vector<std::string>;

// Sample with CR LF endings and with padded, quoted, empty and unpaired-quote values, a padded
// header and bytes above 0x7F. The literal is split after each such escape so the letters that
// follow are not read as more hex digits.
const char* const kSample = "; settings\r\n"
                            "[Obecne]\r\n"
                            "  Pismo =  Arial  \r\n"
                            "Jazyk=\"czech.lng\"\r\n"
                            "Prazdny=\r\n"
                            "Uvozovky='  mezera  '\r\n"
                            "Nepar=\"ab'\r\n"
                            "\r\n"
                            "[ Preklad 2 ]\r\n"
                            "Standartdni tecka=\xB7\r\n"
                            "Autodetekce sm\xEC"
                            "ru p\xF8"
                            "ekladu=Ne\r\n";

TEST(IniFile, SectionsAndKeysMatchWithoutRegardToCase)
{
    const IniFile ini = IniFile::FromBytes(kSample);
    EXPECT_EQ(ini.ReadString("obecne", "PISMO", "x"), "Arial");
    EXPECT_EQ(ini.ReadString("OBECNE", "pismo", "x"), "Arial");
    // The header "[ Preklad 2 ]" matches "preklad 2", so blanks inside the brackets are trimmed.
    EXPECT_EQ(ini.ReadString("preklad 2", "standartdni TECKA", "x"), "\xB7");
    EXPECT_TRUE(ini.SectionExists("PREKLAD 2"));
    EXPECT_TRUE(ini.ValueExists("obecne", "jazyk"));
    EXPECT_FALSE(ini.ValueExists("obecne", "Nic"));
    EXPECT_FALSE(ini.ValueExists("Nic", "Pismo"));
}

TEST(IniFile, WindowsBytesInKeysAndValuesAreKept)
{
    const IniFile ini = IniFile::FromBytes(kSample);
    EXPECT_EQ(ini.ReadString("Preklad 2", "Autodetekce sm\xEC"
                                          "ru p\xF8"
                                          "ekladu",
                             "Ano"),
              "Ne");
    // Only ASCII letters fold: the upper-case bytes of ě and ř (0xCC, 0xD8) are other keys.
    EXPECT_EQ(ini.ReadString("Preklad 2", "AUTODETEKCE SM\xCC"
                                          "RU P\xD8"
                                          "EKLADU",
                             "Ano"),
              "Ano");
    // Parsing and writing back gives the sample byte for byte, with its padding, comment and high
    // bytes.
    EXPECT_EQ(IniFile::FromBytes(kSample).ToBytes(), std::string(kSample));
}

TEST(IniFile, ValuesLoseBlanksThenOnePairOfQuotes)
{
    const IniFile ini = IniFile::FromBytes(kSample);
    EXPECT_EQ(ini.ReadString("Obecne", "Jazyk", ""), "czech.lng");
    // Blanks are trimmed before the quotes are stripped, so the blanks inside the quotes stay.
    EXPECT_EQ(ini.ReadString("Obecne", "Uvozovky", ""), "  mezera  ");
    EXPECT_EQ(ini.ReadString("Obecne", "Nepar", ""), "\"ab'");
    EXPECT_EQ(ini.ReadString("Obecne", "Prazdny", "default"), "");
    EXPECT_EQ(ini.ReadString("Obecne", "Chybi", "default"), "default");
    // A value that is one double quote is kept, because its first and last character are the same
    // one and not a pair.
    EXPECT_EQ(IniFile::FromBytes("[a]\nk=\"\nq='\n").ReadString("a", "k", "x"), "\"");
    EXPECT_EQ(IniFile::FromBytes("[a]\nk=\"\"\n").ReadString("a", "k", "x"), "");
    // Only the first "=" splits key from value, and tabs are trimmed like spaces.
    EXPECT_EQ(IniFile::FromBytes("[a]\nk=\t v=w \t\n").ReadString("a", "k", "x"), "v=w");
}

TEST(IniFile, ValuesAreCutAt2047Characters)
{
    const std::string longValue(3000, 'a');
    // A value of 3000 characters reads as its first 2047, and one of exactly 2047 comes back
    // whole, so the limit is inclusive.
    const IniFile ini = IniFile::FromBytes("[s]\r\nk=" + longValue + "\r\nexact=" + std::string(2047, 'b') + "\r\n");
    EXPECT_EQ(ini.ReadString("s", "k", ""), std::string(2047, 'a'));
    EXPECT_EQ(ini.ReadString("s", "exact", ""), std::string(2047, 'b'));
    // The whole value stays in the file.
    EXPECT_NE(ini.ToBytes().find(longValue), std::string::npos);
}

TEST(IniFile, FirstSectionAndFirstKeyWin)
{
    // "A" and "a" are one section and "k" and "K" one key, so the second of each is skipped; "j",
    // under the repeated header, is not found at all.
    const IniFile ini = IniFile::FromBytes("[A]\nk=1\nK=2\n[a]\nk=3\nj=4\n");
    EXPECT_EQ(ini.ReadString("a", "k", ""), "1");
    EXPECT_EQ(ini.ReadString("a", "j", "none"), "none");
    EXPECT_EQ(ini.Sections(), (Lines { "A" }));
    EXPECT_EQ(ini.Keys("A"), (Lines { "k" }));
}

TEST(IniFile, ListsSectionsAndKeysInFileOrder)
{
    const IniFile ini = IniFile::FromBytes("top=1\n[Anonym]\n; comment=1\n"
                                           "1.1.2026 10:00:00=12;10;0:03:25;x\nbez rovnitka\n"
                                           "2.1.2026 9:00:00=1;1;0:00:10;y\n[Petr]\n[Jana]\nk=v\n");
    EXPECT_EQ(ini.Sections(), (Lines { "Anonym", "Petr", "Jana" }));
    EXPECT_EQ(ini.Keys("anonym"), (Lines { "1.1.2026 10:00:00", "2.1.2026 9:00:00" }));
    // A semicolon inside a value does not start a comment.
    EXPECT_EQ(ini.ReadString("Anonym", "1.1.2026 10:00:00", ""), "12;10;0:03:25;x");
    EXPECT_TRUE(ini.Keys("Petr").empty());
    EXPECT_TRUE(ini.Keys("Nikdo").empty());
    // A key before the first section belongs to no section.
    EXPECT_FALSE(ini.ValueExists("", "top"));
}

TEST(IniFile, WriteUpdatesAKeyInPlace)
{
    // WriteString replaces the whole line, dropping the padding and taking the key spelling passed
    // in, while the header keeps its own spelling.
    IniFile ini = IniFile::FromBytes("[Obecne]\r\n  pismo = Arial \r\nJine=1\r\n[Zvuk]\r\nDelka tecky=70\r\n");
    ini.WriteString("OBECNE", "Pismo", "Tahoma");
    ini.WriteString("zvuk", "Delka tecky", "");
    EXPECT_EQ(ini.Lines(), (Lines { "[Obecne]", "Pismo=Tahoma", "Jine=1", "[Zvuk]", "Delka tecky=" }));
}

TEST(IniFile, NewKeyGoesAfterTheLastLineOfItsSection)
{
    IniFile ini = IniFile::FromBytes("[A]\r\nx=1\r\n; note\r\n\r\n\r\n[B]\r\ny=2\r\n");
    ini.WriteString("a", "z", "3");
    ini.WriteString("B", "w", "4");
    // In A the key goes after the comment, the last non-blank line of the section, so the blank
    // lines stay before [B]; in B, the last section, it goes at the end.
    EXPECT_EQ(ini.Lines(), (Lines { "[A]", "x=1", "; note", "z=3", "", "", "[B]", "y=2", "w=4" }));
}

TEST(IniFile, NewSectionGoesAtTheEnd)
{
    IniFile ini = IniFile::FromBytes("[A]\nx=1\n");
    ini.WriteString("Nova", "k", "v");
    ini.WriteString("Nova", "l", "w");
    ini.WriteString("A", "y", "2");
    // The new section is appended after all lines, its later key follows its last line, and a key
    // for A goes in before the new header.
    EXPECT_EQ(ini.ToBytes(), "[A]\r\nx=1\r\ny=2\r\n[Nova]\r\nk=v\r\nl=w\r\n");

    IniFile empty;
    empty.WriteString("S", "k", "");
    EXPECT_EQ(empty.ToBytes(), "[S]\r\nk=\r\n");
}

// A line written is read as any line of the file: a key that starts with "[" gives a header line,
// and the sections after it are found where they now are.
TEST(IniFile, AWrittenLineThatReadsAsAHeaderOpensASection)
{
    IniFile ini = IniFile::FromBytes("[A]\r\nx=1\r\n[B]\r\ny=2\r\n");
    ini.WriteString("A", "[k", "v");
    ini.WriteString("A", "z", "3");
    ini.WriteString("B", "y", "4");
    // z lands after x because "[k=v" is now the header of a section named "k=v", which ends A;
    // that same line also hides the key "[k".
    EXPECT_EQ(ini.Lines(), (Lines { "[A]", "x=1", "z=3", "[k=v", "[B]", "y=4" }));
    EXPECT_EQ(ini.Sections(), (Lines { "A", "k=v", "B" }));
    EXPECT_FALSE(ini.ValueExists("A", "[k"));

    ini.WriteString("Nova", "[m", "w");
    EXPECT_EQ(ini.Sections(), (Lines { "A", "k=v", "B", "Nova", "m=w" }));
    EXPECT_EQ(ini.ReadString("b", "y", ""), "4");
}

TEST(IniFile, LinesAreWrittenWithCrLf)
{
    // LF, CR LF and a last line without an ending all count as lines, and an empty object writes
    // nothing.
    const IniFile ini = IniFile::FromBytes("[A]\nx=1\r\ny=2");
    EXPECT_EQ(ini.ToBytes(), "[A]\r\nx=1\r\ny=2\r\n");
    EXPECT_EQ(IniFile().ToBytes(), "");
}

TEST(IniFile, LoadAndSaveFiles)
{
    TempDir dir;
    const std::string path = dir.File("statistika.ini");
    IniFile ini;
    EXPECT_FALSE(ini.Load(path));
    EXPECT_TRUE(ini.Lines().empty());

    ini.WriteString("Anonym", "k", "\x8A\xEC");
    ASSERT_TRUE(ini.Save(path));
    EXPECT_EQ(ReadFileBytes(path).value_or(""), "[Anonym]\r\nk=\x8A\xEC\r\n");

    IniFile again;
    ASSERT_TRUE(again.Load(path));
    EXPECT_EQ(again.ReadString("anonym", "K", ""), "\x8A\xEC");
    EXPECT_FALSE(again.Save(dir.File("missing/folder/x.ini")));
    EXPECT_EQ(dir.Entries(), (Lines { "statistika.ini" }));
}

// A FIFO would block the reader until someone writes into it, and a link to a device that never
// ends would be read until memory runs out. Each case runs in a child that an alarm ends.
TEST(IniFile, SomethingOtherThanAPlainFileIsNeitherReadNorWritten)
{
    TempDir dir;
    const std::string fifo = dir.File("fifo.ini");
    const std::string zero = dir.File("zero.ini");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(::symlink("/dev/zero", zero.c_str()), 0);
    for (const std::string& path : { fifo, zero }) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child reports through its exit code whether Load failed and read nothing, only the
        // written header and key are held, and Save failed.
        if (child == 0) {
            ::alarm(5);
            IniFile ini;
            const bool loaded = ini.Load(path);
            ini.WriteString("Obecne", "Pismo", "Arial");
            const bool saved = ini.Save(path);
            ::_exit(!loaded && ini.Lines().size() == 2 && !saved ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << path << " status " << status;
    }
    // Neither the FIFO nor the symbolic link has been replaced by a regular file; lstat looks at
    // the link itself, not at the device it points to.
    struct stat info {};
    ASSERT_EQ(::stat(fifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    ASSERT_EQ(::lstat(zero.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
}
} // namespace
