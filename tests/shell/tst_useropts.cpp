/*
 * Checks the options file by writing with one UserOpts object and reading with another, then
 * looking at the raw bytes for readable names. The cases that touch the file start with
 * SANDBOXED(). The fatal case works in two processes: the outer run starts the same case again and
 * judges how that process ended, while the inner run makes the bad call. Both data-driven tests
 * take their rows from the matching _data function, which Qt Test calls first.
 */
#include "shellsandbox.h"
#include "useropts.h"

#include <QtTest>

// The options file: scrambled names, plain values, every option round-trips,
// missing keys read as 0. Each case writes beside its own copy of this program.
class TestUserOpts : public QObject
{
    Q_OBJECT
private slots:
    void scrambleKeyIsStable_data();
    void scrambleKeyIsStable();
    void missingFileReadsZero();
    void everyOptionRoundTripsUnderScrambledNames();
    void detectSensitivityStaysInMemory();
    void unknownOptionTypeIsFatal_data();
    void unknownOptionTypeIsFatal();
};

void TestUserOpts::scrambleKeyIsStable_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("scrambled");
    // Pinned: files written by earlier runs must stay readable.
    QTest::newRow("group") << "UserOption" << "WgyyPgjj}h";
    QTest::newRow("theme") << "ThemeID" << "V|yfz^Z";
    QTest::newRow("language") << "LanguageID" << "Nurljvyf[B";
    QTest::newRow("empty") << "" << "";
    // 'h' ^ 'j' is 2, so a leading byte 2 scrambles to zero and cuts the key there.
    QTest::newRow("zero byte cuts") << QString(QChar(2) + QStringLiteral("xyz")) << "";
    // The second byte is combined with 0x14, as 'h' (0x68) turning into '|' (0x7c) in the theme
    // row shows. A second byte of 0x14 therefore becomes zero, and only the V made from T is left.
    QTest::newRow("cut after first byte") << QString(QStringLiteral("T") + QChar(0x14) + QStringLiteral("xyz"))
                                          << "V";
}

void TestUserOpts::scrambleKeyIsStable()
{
    QFETCH(QString, text);
    QFETCH(QString, scrambled);
    QCOMPARE(UserOpts::scrambleKey(text), scrambled);
    // A second call with the same text must agree, so no state may carry over between calls.
    QCOMPARE(UserOpts::scrambleKey(text), UserOpts::scrambleKey(text));
}

void TestUserOpts::missingFileReadsZero()
{
    SANDBOXED();
    // Without this check, a leftover file could supply the values read below.
    QVERIFY(!QFile::exists(UserOpts::filePath()));
    UserOpts opts;
    QCOMPARE(opts.languageID, 1); // the constructor reads nothing
    // Values other than the defaults expected below show that readOption overwrites a field when
    // its key is missing, instead of leaving it alone.
    opts.themeID = 5;
    opts.importPath = "/somewhere";
    opts.mwCurveType = 1;
    for (UserOptType type : { LanguageID, ThemeID, ImportPath, DetectSensitivity, MWCurveType })
        opts.readOption(type);
    QCOMPARE(opts.languageID, 0);
    QCOMPARE(opts.themeID, 0);
    QCOMPARE(opts.importPath, QString());
    QCOMPARE(opts.detectSensitivity, 0);
    QCOMPARE(opts.mwCurveType, 0);
}

void TestUserOpts::everyOptionRoundTripsUnderScrambledNames()
{
    SANDBOXED();
    // Characters outside ASCII show that the path survives the file's text encoding.
    const QString folder = QString::fromUtf8("/data/gels/凝胶 2024");
    {
        // The inner block destroys the writer before the reader is made, so the two objects never
        // exist together.
        UserOpts writer;
        writer.languageID = 1;
        writer.themeID = 1;
        writer.importPath = folder;
        writer.detectSensitivity = 7;
        writer.mwCurveType = 1;
        for (UserOptType type : { LanguageID, ThemeID, ImportPath, DetectSensitivity, MWCurveType })
            writer.writeOption(type);
    }
    UserOpts reader;
    // 9 is neither the written 1 nor the 0 of a missing key, so a read that did nothing would show
    // up.
    reader.languageID = 9;
    for (UserOptType type : { LanguageID, ThemeID, ImportPath, DetectSensitivity, MWCurveType })
        reader.readOption(type);
    QCOMPARE(reader.languageID, 1);
    QCOMPARE(reader.themeID, 1);
    QCOMPARE(reader.importPath, folder);
    QCOMPARE(reader.detectSensitivity, 7);
    QCOMPARE(reader.mwCurveType, 1);

    QFile file(UserOpts::filePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // The section name is checked along with the five keys, since it is scrambled too.
    for (const char* name : { "UserOption", "LanguageID", "ThemeID", "ImportPath", "DetectSensitivity",
                              "MWCurveType" })
        QVERIFY2(!text.contains(name), name);
    QCOMPARE(text.count('\n') >= 6, true); // one group line and five entries
}

void TestUserOpts::detectSensitivityStaysInMemory()
{
    SANDBOXED();
    UserOpts opts;
    opts.detectSensitivity = 4;
    opts.themeID = 1;
    // Writes the theme alone: the 4 in detectSensitivity must not be saved along with it. The read
    // below then finds no key and replaces the 3 with 0.
    opts.writeOption(ThemeID);
    UserOpts next;
    next.detectSensitivity = 3;
    next.readOption(DetectSensitivity);
    QCOMPARE(next.detectSensitivity, 0);
}

void TestUserOpts::unknownOptionTypeIsFatal_data()
{
    // The type travels as a plain int, since the rows need numbers outside the options in use, and
    // is cast at the call.
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("write");
    QTest::newRow("read 8") << 8 << false;
    QTest::newRow("write 8") << 8 << true;
    QTest::newRow("read unused 1") << 1 << false;
    QTest::newRow("write unused 6") << 6 << true;
}

void TestUserOpts::unknownOptionTypeIsFatal()
{
    QFETCH(int, type);
    QFETCH(bool, write);
    // True in the process started by rerunCurrent below, where the bad call is expected to end the
    // program.
    if (ShellSandbox::inside()) {
        UserOpts opts;
        if (write)
            opts.writeOption(UserOptType(type));
        else
            opts.readOption(UserOptType(type));
        // Reached only if the call came back; the process can then end normally, and the CrashExit
        // check in the outer run fails.
        return;
    }
    const SandboxRun run = ShellSandbox::rerunCurrent();
    QVERIFY(run.finished);
    // A fatal Qt message aborts the process, which QProcess reports as a crash and not as an exit
    // code.
    QCOMPARE(run.exitStatus, QProcess::CrashExit);
    // The message ties the crash to the option type, so a crash for some other reason does not
    // pass. The text must match the program's output letter for letter.
    QVERIFY2(run.output.contains("Unknow UserOptType."), qPrintable(run.output));
}

QTEST_MAIN(TestUserOpts)
#include "tst_useropts.moc"
