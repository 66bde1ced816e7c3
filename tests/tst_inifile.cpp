// Writing set.ini: one key changes, every other byte of the file stays, the file keeps its
// encoding, and a write that cannot be done leaves the old file alone.
#include "FileBytes.h"

#include "os/IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

namespace {

// The names in the Chinese ANSI code page, spelled out byte by byte so the expectations do not
// depend on the encoder under test.
const QByteArray kBasic = QByteArray::fromHex("bbf9b1bed0c5cfa2"); // 基本信息
// This name and the next end in the same four bytes, cde2b9db, so a key has to be matched by its
// whole name.
const QByteArray kSkin = QByteArray::fromHex("bde7c3e6cde2b9db");  // 界面外观
const QByteArray kMenu = QByteArray::fromHex("b2cbb5a5cde2b9db");  // 菜单外观
const QByteArray kAbout = QByteArray::fromHex("b9d8d3da");         // 关于
const QByteArray kAuthor = QByteArray::fromHex("d7f7d5df");        // 作者

// The same names as text, as callers pass them to IniFile; the byte forms above are what must be
// found on disk.
const QString kBasicSection = QStringLiteral("基本信息");
const QString kSkinKey = QStringLiteral("界面外观");
const QString kMenuKey = QStringLiteral("菜单外观");

QByteArray utf16(const QString& text)
{
    // Copies the code units as they lie in memory, two bytes each and without a mark. This agrees
    // with the FF FE mark the rows put in front only on a little-endian machine.
    return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

} // namespace

// Each test prepares set.ini, calls IniFile, and compares the raw bytes or the value read back.
// All tests and rows share one temporary folder, so each has to remove or overwrite set.ini before
// it starts.
class TestIniFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void write_data();
    void write();
    void writtenValueReadsBack();
    void remove_data();
    void remove();
    void lastLineCutInsideACharacterReadsTheSameAfterAWrite();
    void failedWriteLeavesTheFileAlone_data();
    void failedWriteLeavesTheFileAlone();
    void refusedFileIsNeitherWrittenNorWrittenThrough_data();
    void refusedFileIsNeitherWrittenNorWrittenThrough();
    void oversizedFileReadsAsMissing();
    void newFileIsTheOwnersAlone();
    void fileEditedMeanwhileReadsAnew();

private:
    QString setIni() const { return m_folder.filePath(QStringLiteral("set.ini")); }

    // Lives as long as the test object, so files stay from one row to the next until a test
    // removes them.
    QTemporaryDir m_folder;
};

void TestIniFile::write_data()
{
    // The difference between null and empty matters: QByteArray() means the file is absent,
    // QByteArray("") a file of zero bytes.
    QTest::addColumn<QByteArray>("before"); // null: no file
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("after");

    const QByteArray basic = "[" + kBasic + "]";
    // A new file gets the ANSI code page, no byte-order mark and CRLF.
    QTest::newRow("no file") << QByteArray() << kSkinKey << "2"
                             << basic + "\r\n" + kSkin + "=2\r\n";
    QTest::newRow("empty file") << QByteArray("") << kSkinKey << "-1"
                                << basic + "\r\n" + kSkin + "=-1\r\n";
    QTest::newRow("value replaced, other sections kept")
        << "[" + kAbout + "]\r\n" + kAuthor + "=x\r\n" + basic + "\r\n" + kSkin + "=7\r\n" + kMenu
               + "=9\r\n"
        << kSkinKey << "3"
        << "[" + kAbout + "]\r\n" + kAuthor + "=x\r\n" + basic + "\r\n" + kSkin + "=3\r\n" + kMenu
               + "=9\r\n";
    // The section line keeps its padding, but the key's line is written anew, so " \t" before the
    // name and the spaces around "=" go.
    QTest::newRow("padded names found") << "  [ " + kBasic + " ]  \r\n \t" + kSkin + " = 7 \r\n"
                                        << kSkinKey << "3"
                                        << "  [ " + kBasic + " ]  \r\n" + kSkin + "=3\r\n";
    QTest::newRow("missing key joins its section before the blank line")
        << basic + "\r\n" + kSkin + "=3\r\n\r\n[" + kAbout + "]\r\n"
        << kMenuKey << "5"
        << basic + "\r\n" + kSkin + "=3\r\n" + kMenu + "=5\r\n\r\n[" + kAbout + "]\r\n";
    // The open line "=x" must be given its CRLF first, or the new section header would become part
    // of that value.
    QTest::newRow("missing section appended after an unended last line")
        << "[" + kAbout + "]\r\n" + kAuthor + "=x" << kSkinKey << "2"
        << "[" + kAbout + "]\r\n" + kAuthor + "=x\r\n" + basic + "\r\n" + kSkin + "=2\r\n";
    // The CR is completed to one CRLF rather than followed by another, so no blank line appears.
    QTest::newRow("lone CR ending the only line becomes CR LF")
        << "[" + kAbout + "]\r" << kSkinKey << "2"
        << "[" + kAbout + "]\r\n" + basic + "\r\n" + kSkin + "=2\r\n";
    // New lines take the line ending the file already uses.
    QTest::newRow("LF file gets LF lines") << "[" + kAbout + "]\n"
                                           << kSkinKey << "2"
                                           << "[" + kAbout + "]\n" + basic + "\n" + kSkin + "=2\n";
    // The line starting with ";" does not count as the key, so 2 goes into a line of its own below
    // it.
    QTest::newRow("comment naming the key kept")
        << basic + "\r\n;" + kSkin + "=1\r\n"
        << kSkinKey << "2" << basic + "\r\n;" + kSkin + "=1\r\n" + kSkin + "=2\r\n";
    // A key before the first header belongs to no section; its 1 stays and the section is added at
    // the end.
    QTest::newRow("key above every section is not the section's")
        << kSkin + "=1\r\n"
        << kSkinKey << "2" << kSkin + "=1\r\n" + basic + "\r\n" + kSkin + "=2\r\n";
    // The key exists only in the second section of the name, with 9. The write still goes to the
    // end of the first and leaves that 9 alone.
    QTest::newRow("only the first of two sections is written")
        << basic + "\r\n" + kMenu + "=1\r\n" + basic + "\r\n" + kSkin + "=9\r\n"
        << kSkinKey << "2"
        << basic + "\r\n" + kMenu + "=1\r\n" + kSkin + "=2\r\n" + basic + "\r\n" + kSkin + "=9\r\n";
    // 0xFF cannot occur in GBK, so decoding and encoding the whole file again would alter it. The
    // untouched lines have to be carried over as bytes.
    QTest::newRow("bytes that are no GBK kept as they were")
        << "[" + kAbout + "]\r\n" + kAuthor + "=\x81\xff\r\n" + basic + "\r\n" + kSkin + "=1\r\n"
        << kSkinKey << "2"
        << "[" + kAbout + "]\r\n" + kAuthor + "=\x81\xff\r\n" + basic + "\r\n" + kSkin + "=2\r\n";
    QTest::newRow("UTF-8 with BOM stays UTF-8")
        << "\xEF\xBB\xBF" + QStringLiteral("[关于]\n作者=某人\n[基本信息]\n界面外观=1\n").toUtf8()
        << kSkinKey << "2"
        << "\xEF\xBB\xBF" + QStringLiteral("[关于]\n作者=某人\n[基本信息]\n界面外观=2\n").toUtf8();
    QTest::newRow("UTF-16 with BOM stays UTF-16")
        << "\xFF\xFE" + utf16(QStringLiteral("[关于]\r\n作者=某人\r\n")) << kMenuKey << "4"
        << "\xFF\xFE"
               + utf16(QStringLiteral("[关于]\r\n作者=某人\r\n[基本信息]\r\n菜单外观=4\r\n"));
    // The lone 4E is half a code unit. If it stayed, everything appended after it would be shifted
    // by one byte and read as other characters.
    QTest::newRow("UTF-16 cut inside a character drops the stray byte")
        << "\xFF\xFE" + utf16(QStringLiteral("[关于]\r\n作者=某人")) + "\x4E" << kMenuKey << "4"
        << "\xFF\xFE"
               + utf16(QStringLiteral("[关于]\r\n作者=某人\r\n[基本信息]\r\n菜单外观=4\r\n"));
}

void TestIniFile::write()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, key);
    QFETCH(QString, value);
    // The previous row's file is still in the shared folder, and the "no file" row depends on its
    // absence.
    QFile::remove(setIni());
    if (!before.isNull())
        QVERIFY(writeFileBytes(setIni(), before));

    QVERIFY(IniFile::write(setIni(), kBasicSection, key, value));

    // QTEST compares with the "after" column of the current row.
    QTEST(readFileBytes(setIni()), "after");
    // Nothing of the temporary file it was written through is left beside it.
    QCOMPARE(QDir(m_folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"set.ini"});
}

// Unlike write, which touches only the first section of a name, remove has to clear each copy of
// the key in all sections of that name, and leave other sections alone.
void TestIniFile::remove_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");

    const QByteArray basic = "[" + kBasic + "]";
    // The same key under 关于 keeps its line, while the padded " = 7" is still recognised and goes.
    QTest::newRow("only the key's line goes")
        << "[" + kAbout + "]\r\n" + kSkin + "=1\r\n" + basic + "\r\n" + kSkin + " = 7\r\n" + kMenu
               + "=9\r\n"
        << "[" + kAbout + "]\r\n" + kSkin + "=1\r\n" + basic + "\r\n" + kMenu + "=9\r\n";
    // A second copy, in the section or in a repeated one, would still hold the value.
    QTest::newRow("every copy in every section of the name")
        << basic + "\r\n" + kSkin + "=1\r\n" + kSkin + "=2\r\n" + basic + "\n" + kSkin + "=3"
        << basic + "\r\n" + basic + "\n";
    QTest::newRow("comment naming the key kept") << basic + "\r\n;" + kSkin + "=1\r\n"
                                                 << basic + "\r\n;" + kSkin + "=1\r\n";
    // The last line has no line break and holds bytes that are no GBK; neither may change when
    // there is nothing to remove.
    QTest::newRow("nothing to remove: file untouched")
        << basic + "\r\n" + kMenu + "=\x81\xff" << basic + "\r\n" + kMenu + "=\x81\xff";
    QTest::newRow("UTF-16 stays UTF-16")
        << "\xFF\xFE" + utf16(QStringLiteral("[基本信息]\r\n界面外观=1\r\n菜单外观=4\r\n"))
        << "\xFF\xFE" + utf16(QStringLiteral("[基本信息]\r\n菜单外观=4\r\n"));
}

void TestIniFile::remove()
{
    QFETCH(QByteArray, before);
    QVERIFY(writeFileBytes(setIni(), before));

    // Success is expected even in the rows where the key is absent: having nothing to remove is no
    // failure.
    QVERIFY(IniFile::remove(setIni(), kBasicSection, kSkinKey));

    QTEST(readFileBytes(setIni()), "after");
    // Getting the default back shows that no copy is left that a read would find.
    QCOMPARE(IniFile::read(setIni(), kBasicSection, kSkinKey, "gone"), QString("gone"));
}

// The three writes create the file, add a second key and replace the first one. The default "x"
// equals none of the values, so a key that was lost would show.
void TestIniFile::writtenValueReadsBack()
{
    QFile::remove(setIni());
    QVERIFY(IniFile::write(setIni(), kBasicSection, kSkinKey, "3"));
    QVERIFY(IniFile::write(setIni(), kBasicSection, kMenuKey, "-1"));
    QVERIFY(IniFile::write(setIni(), kBasicSection, kSkinKey, "0"));

    QCOMPARE(IniFile::read(setIni(), kBasicSection, kSkinKey, "x"), QString("0"));
    QCOMPARE(IniFile::read(setIni(), kBasicSection, kMenuKey, "x"), QString("-1"));
}

void TestIniFile::lastLineCutInsideACharacterReadsTheSameAfterAWrite()
{
    // 作者=某 followed by the first byte of another character: the write gives the line its
    // break, which must not change what the line reads as.
    QVERIFY(writeFileBytes(setIni(), "[" + kAbout + "]\r\n" + kAuthor + "=\xC4\xB3\xD6"));
    const QString author = QStringLiteral("作者");
    // How the lone byte D6 decodes is left open; only the 某 before it is fixed. The text read now
    // is the measure for the read after the write.
    const QString before = IniFile::read(setIni(), QStringLiteral("关于"), author, "x");
    QVERIFY(before.startsWith(QStringLiteral("某")));

    // The section is missing, so it is appended and the open line gets its break. D6 is then
    // followed by a CR, which must not be taken as the second half of a character.
    QVERIFY(IniFile::write(setIni(), kBasicSection, kSkinKey, "2"));

    QCOMPARE(IniFile::read(setIni(), QStringLiteral("关于"), author, "x"), before);
}

void TestIniFile::failedWriteLeavesTheFileAlone_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("value");
    // GBK has no emoji: a '?' in its place would change the value behind the user's back.
    QTest::newRow("value the file's encoding cannot hold") << "set.ini"
                                                           << "\U0001F600";
    QTest::newRow("folder that does not exist") << "missing/set.ini"
                                                << "2";
}

void TestIniFile::failedWriteLeavesTheFileAlone()
{
    QFETCH(QString, path);
    QFETCH(QString, value);
    const QByteArray before = "[" + kBasic + "]\r\n" + kSkin + "=1\r\n";
    QVERIFY(writeFileBytes(setIni(), before));

    // Only the first row aims at the existing set.ini; the second aims into a folder that is not
    // there. Both must report failure.
    QVERIFY(!IniFile::write(m_folder.filePath(path), kBasicSection, kSkinKey, value));

    QCOMPARE(readFileBytes(setIni()), before);
    // A failed write must not create the missing folder on the way.
    QVERIFY(!QFileInfo::exists(m_folder.filePath("missing")));
}

void TestIniFile::refusedFileIsNeitherWrittenNorWrittenThrough_data()
{
    QTest::addColumn<QString>("kind");
    // A piece of the message that refusal must give for this kind of file.
    QTest::addColumn<QString>("named");
    QTest::newRow("link to another file") << "link"
                                          << "是一个链接";
    QTest::newRow("file of another user") << "owner"
                                          << "属于另一个用户";
    QTest::newRow("file over 1 MiB") << "size"
                                     << "大于 1 MB";
}

void TestIniFile::refusedFileIsNeitherWrittenNorWrittenThrough()
{
    QFETCH(QString, kind);
    QFETCH(QString, named);
    QFile::remove(setIni());
    QByteArray before = "[" + kBasic + "]\r\n" + kSkin + "=1\r\n";
    // 1,048,576 line breaks on top of the section and key put the file just over 1 MiB.
    if (kind == "size")
        before += QByteArray(1024 * 1024, '\n');
    // The path where the bytes really lie: set.ini itself, or the target in the link row. The link
    // is made before its target exists, which a symbolic link allows.
    QString written = setIni();
    if (kind == "link") {
        // Whatever the link points at, here a file of the user's own.
        written = m_folder.filePath("elsewhere.txt");
        QVERIFY(QFile::link(written, setIni()));
    }
    QVERIFY(writeFileBytes(written, before));
    // Changing a file's owner normally needs administrator rights; without them only this row is
    // skipped.
    if (kind == "owner" && ::chown(QFile::encodeName(setIni()).constData(), 65534, 65534) != 0)
        QSKIP("giving a file to another user needs the administrator");

    // The message must give both the reason and the path, the latter in the platform's notation.
    QVERIFY2(IniFile::refusal(setIni()).contains(named), qPrintable(IniFile::refusal(setIni())));
    QVERIFY(IniFile::refusal(setIni()).contains(QDir::toNativeSeparators(setIni())));
    QVERIFY(!IniFile::write(setIni(), kBasicSection, kSkinKey, "2"));
    QVERIFY(!IniFile::remove(setIni(), kBasicSection, kSkinKey));
    // Read through the target's path, so a write that followed the link would show here.
    QCOMPARE(readFileBytes(written), before);
    // Replacing set.ini by a finished temporary file would turn the link into an ordinary file;
    // that counts as writing too.
    QCOMPARE(QFileInfo(setIni()).isSymLink(), kind == "link");
}

void TestIniFile::oversizedFileReadsAsMissing()
{
    QFile::remove(setIni());
    // 20 MB of line breaks once took half a minute and gigabytes to read.
    QVERIFY(writeFileBytes(setIni(), "[" + kBasic + "]\r\n" + kSkin + "=1\r\n"
                                         + QByteArray(20 * 1024 * 1024, '\n')));
    QVERIFY(IniFile::tooLarge(setIni()));
    // The key stands at the very top with the value 1, yet the default is expected: the file is
    // refused as a whole, not read up to the limit.
    QCOMPARE(IniFile::read(setIni(), kBasicSection, kSkinKey, "default"), QString("default"));
}

void TestIniFile::newFileIsTheOwnersAlone()
{
    QFile::remove(setIni());
    // It may come to hold a password or a connection string.
    QVERIFY(IniFile::write(setIni(), kBasicSection, kSkinKey, "2"));
    // Owner, group and others, as the mode bits show them.
    const auto mode = [this] { return QFileInfo(setIni()).permissions() & 0x0777; };
    // The mask keeps the User, Group and Other bits and drops Qt's separate Owner bits, hence
    // ReadUser here although setPermissions below is given ReadOwner. The result is mode 0600.
    QCOMPARE(mode(), QFileDevice::ReadUser | QFileDevice::WriteUser);
    // A file the administrator made readable keeps its mode.
    QVERIFY(QFile::setPermissions(setIni(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    QVERIFY(IniFile::write(setIni(), kBasicSection, kSkinKey, "3"));
    // Mode 0644 must survive although the content is written through a temporary file, so the old
    // mode has to be carried over to the new one.
    QCOMPARE(mode(), QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ReadGroup
                         | QFileDevice::ReadOther);
}

void TestIniFile::fileEditedMeanwhileReadsAnew()
{
    QFile::remove(setIni());
    QVERIFY(writeFileBytes(setIni(), "[" + kBasic + "]\r\n" + kSkin + "=1\r\n"));
    {
        // Start-up's reads share one parse, and still see what the program writes itself.
        const IniFile::SharedReads oneParse(setIni());
        QCOMPARE(IniFile::read(setIni(), kBasicSection, kSkinKey, "x"), QString("1"));
        // A write inside the scope must make the shared parse out of date, or the next read would
        // still give 1.
        QVERIFY(IniFile::write(setIni(), kBasicSection, kSkinKey, "3"));
        QCOMPARE(IniFile::read(setIni(), kBasicSection, kSkinKey, "x"), QString("3"));
    }
    // Edited by hand while the program runs, at once and to the same size: the next read
    // sees it.
    QVERIFY(writeFileBytes(setIni(), "[" + kBasic + "]\r\n" + kSkin + "=2\r\n"));
    // The scope of the shared parse has ended. The file went from "=3" to "=2" at the same length,
    // so comparing sizes could not reveal the edit.
    QCOMPARE(IniFile::read(setIni(), kBasicSection, kSkinKey, "x"), QString("2"));
}

// No widgets are used, so a QCoreApplication is enough and the tests run without a display.
QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
