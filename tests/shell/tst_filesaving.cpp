/*
 * Checks three functions: withFilterSuffix, which completes a file name, chooseSaveFile, which
 * asks for one, and writeThroughTemporary, which writes it. The dialog tests install a scripted
 * prompter, queue the names, filters and yes/no answers a user would give, call chooseSaveFile and
 * then compare both the returned path and the prompter's record of what was asked. The write tests
 * work in a folder of their own and look at the target's content, its mode and whatever else is
 * left beside it. The last test also starts this same program a second time, to have a writer it
 * can kill.
 */
#include "filesaving.h"
#include "patience.h"
#include "scriptedprompter.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

// The one save dialog of the program and the write that only replaces a file
// once the new one is complete.
class TestFileSaving : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs the private slots as tests. A slot ending in _data is not a test itself: it
    // fills the table for the slot of the same name, which then runs once per row.
    void suffixRule_data();
    void suffixRule();
    void dialogStartsInAFolderThatExistsWithAnEmptyName();
    void dialogAppendsTheChosenFiltersSuffix_data();
    void dialogAppendsTheChosenFiltersSuffix();
    void typedNameUnderEachFilter_data();
    void typedNameUnderEachFilter();
    void existingFileUnderTheAddedSuffixIsAskedAbout_data();
    void existingFileUnderTheAddedSuffixIsAskedAbout();
    void declinedReplaceReopensTheDialogAsLeft_data();
    void declinedReplaceReopensTheDialogAsLeft();
    void writeReplacesTheTargetOnlyWhenComplete_data();
    void writeReplacesTheTargetOnlyWhenComplete();
    void writtenFileKeepsTheOldModeOrTakesTheUmasks_data();
    void writtenFileKeepsTheOldModeOrTakesTheUmasks();
    void readOnlyFolderKeepsTheOldFile();
    void linkIsFollowedAndDevicesAreRefused();
    void killedWriteLeavesNothingForTheNextOne();
};

// A name is left alone when its suffix matches a pattern of the filter, whatever the letter case.
// Otherwise the filter's first suffix is added.
void TestFileSaving::suffixRule_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no suffix") << "/d/wb_results" << "*.csv" << "/d/wb_results.csv";
    QTest::newRow("has suffix") << "/d/a.csv" << "*.csv" << "/d/a.csv";
    QTest::newRow("upper case suffix kept") << "/d/a.CSV" << "*.csv" << "/d/a.CSV";
    // The suffix is appended, not exchanged: "txt" is not in the filter, so it counts as part of
    // the name and a.txt becomes a.txt.csv.
    QTest::newRow("other suffix gets the filter's") << "/d/a.txt" << "*.csv" << "/d/a.txt.csv";
    QTest::newRow("second suffix of the filter") << "/d/a.jpg" << "*.png;; *.jpg" << "/d/a.jpg";
    QTest::newRow("first suffix of a list") << "/d/a" << "*.png;; *.jpg" << "/d/a.png";
    QTest::newRow("named filter") << "/d/a" << "Tiff (*.tif *.tiff)" << "/d/a.tif";
    QTest::newRow("named filter second") << "/d/a.tiff" << "Tiff (*.tif *.tiff)" << "/d/a.tiff";
    // Only the dot after the last slash counts. A search over the whole path would take "x/a" for
    // a suffix.
    QTest::newRow("dot in folder") << "/d.x/a" << "*.pdf" << "/d.x/a.pdf";
    // The dot already typed is used, so the result is a.pdf and not "a..pdf".
    QTest::newRow("final dot takes the suffix after it") << "/d/a." << "*.pdf" << "/d/a.pdf";
    // The pattern "*" names no suffix, so there is nothing to add.
    QTest::newRow("no suffix in filter") << "/d/a" << "All files (*)" << "/d/a";
    // An empty name is also what a cancelled dialog returns. Were it to become ".csv", a cancel
    // would turn into a file to write.
    QTest::newRow("empty name stays empty") << "" << "*.csv" << "";
}

void TestFileSaving::suffixRule()
{
    QFETCH(QString, name);
    QFETCH(QString, filter);
    QFETCH(QString, expected);
    QCOMPARE(withFilterSuffix(name, filter), expected);
}

void TestFileSaving::dialogStartsInAFolderThatExistsWithAnEmptyName()
{
    // Nothing is queued, so the scripted dialog counts as cancelled and chooseSaveFile must return
    // an empty string.
    ScriptedPrompter* prompter = ScriptedPrompter::install();
    QCOMPARE(chooseSaveFile(nullptr, "Save CSV", "*.csv"), QString());
    // A failed QCOMPARE leaves the function, so first() below is not reached on an empty list.
    QCOMPARE(prompter->asked.size(), 1);
    const QString dir = prompter->asked.first().dir;
    QVERIFY(QFileInfo(dir).isDir());
    // A folder, not a file name: the dialog opens with an empty name.
    QVERIFY(dir.endsWith('/'));
    // Canonical paths have links resolved and no final slash, so two spellings of one folder
    // compare equal.
    QCOMPARE(QDir(dir).canonicalPath(), QDir(defaultSaveFolder()).canonicalPath());
    Prompter::install(nullptr);
}

// The filter picked in these rows is Png, though Tiff comes first in the dialog's list. A bare
// "picture" must therefore become picture.png, not picture.tif.
void TestFileSaving::dialogAppendsTheChosenFiltersSuffix_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no suffix takes the chosen filter's") << "/tmp/x/picture" << "/tmp/x/picture.png";
    QTest::newRow("the chosen filter's suffix") << "/tmp/x/picture.png" << "/tmp/x/picture.png";
    // The preselected filter must not turn a typed "gel.tif" into "gel.tif.png".
    QTest::newRow("another filter's suffix is kept") << "/tmp/x/gel.TIF" << "/tmp/x/gel.TIF";
    // "v2" belongs to neither filter of the dialog, so it is taken as part of the name.
    QTest::newRow("unknown suffix takes the chosen filter's") << "/tmp/x/gel.v2" << "/tmp/x/gel.v2.png";
}

// The typed name and the picked filter come from separate queues and are used by one dialog. The
// filter is reported as picked even where the name disagrees with it: gel.TIF is returned together
// with "Png (*.png)", so the filter alone does not tell a caller which suffix the path has.
void TestFileSaving::dialogAppendsTheChosenFiltersSuffix()
{
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    ScriptedPrompter* prompter = ScriptedPrompter::install();
    prompter->files.enqueue(typed);
    prompter->saveFilters.enqueue("Png (*.png)");
    QString chosen;
    QCOMPARE(chooseSaveFile(nullptr, "Save", "Tiff (*.tif);;Png (*.png)", &chosen), expected);
    QCOMPARE(chosen, QString("Png (*.png)"));
    Prompter::install(nullptr);
}

// A typed suffix is kept if it belongs to any filter of the same dialog, not just the picked one,
// or is the longer name of such a format, as jpeg for jpg and tiff for tif. Otherwise the picked
// filter's suffix is added. So g.png stays as it is under 600dpi among the pictures, while
// report.png becomes report.png.pdf in a dialog that offers only pdf.
void TestFileSaving::typedNameUnderEachFilter_data()
{
    QTest::addColumn<QString>("filters");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    // Two filters share *.tif, so the suffix cannot tell which was picked: 600dpi and 300dpi
    // differ only in the filter's text.
    const QString pictures = "600dpi(*.tif);;300dpi(*.tif);;*.bmp;;*.jpg;;*.png";
    // The blank after the separator is part of this string, while the rows name the picked filter
    // "*.jpg" without it.
    const QString charts = "*.png;; *.jpg";
    // The other name of one of the dialog's formats, in any letter case.
    QTest::newRow("jpeg under jpg") << pictures << "*.jpg" << "/d/g.jpeg" << "/d/g.jpeg";
    QTest::newRow("JPEG under jpg") << pictures << "*.jpg" << "/d/g.JPEG" << "/d/g.JPEG";
    QTest::newRow("tiff under 600dpi") << pictures << "600dpi(*.tif)" << "/d/h.tiff" << "/d/h.tiff";
    QTest::newRow("tiff under 300dpi") << pictures << "300dpi(*.tif)" << "/d/h.tiff" << "/d/h.tiff";
    QTest::newRow("jpeg under png") << pictures << "*.png" << "/d/g.jpeg" << "/d/g.jpeg";
    QTest::newRow("jpeg under png of a chart") << charts << "*.png" << "/d/c.jpeg" << "/d/c.jpeg";
    // Another filter of the same dialog.
    QTest::newRow("png under 600dpi") << pictures << "600dpi(*.tif)" << "/d/g.png" << "/d/g.png";
    QTest::newRow("png under jpg of a chart") << charts << "*.jpg" << "/d/c.png" << "/d/c.png";
    QTest::newRow("upper case csv under csv") << "*.csv" << "*.csv" << "/d/r.CSV" << "/d/r.CSV";
    QTest::newRow("xlsx under xlsx") << "*.xlsx" << "*.xlsx" << "/d/r.xlsx" << "/d/r.xlsx";
    // No suffix, a final dot, a dot only in the folder's name.
    QTest::newRow("bare under jpg") << pictures << "*.jpg" << "/d/g" << "/d/g.jpg";
    QTest::newRow("bare under 600dpi") << pictures << "600dpi(*.tif)" << "/d/h" << "/d/h.tif";
    QTest::newRow("bare under bmp") << pictures << "*.bmp" << "/d/b" << "/d/b.bmp";
    QTest::newRow("bare under csv") << "*.csv" << "*.csv" << "/d/r" << "/d/r.csv";
    QTest::newRow("bare under pdf") << "*.pdf" << "*.pdf" << "/d/r" << "/d/r.pdf";
    QTest::newRow("final dot under jpg") << pictures << "*.jpg" << "/d/g." << "/d/g.jpg";
    // The folder is called d.png but the file has no suffix, so g still gets one.
    QTest::newRow("dotted folder under png") << pictures << "*.png" << "/d.png/g" << "/d.png/g.png";
    // Another kind's suffix is only part of the name: the file is of the dialog's kind.
    QTest::newRow("unknown under png") << pictures << "*.png" << "/d/gel.v2" << "/d/gel.v2.png";
    QTest::newRow("xlsx under csv") << "*.csv" << "*.csv" << "/d/results.xlsx" << "/d/results.xlsx.csv";
    QTest::newRow("pdf name under csv") << "*.csv" << "*.csv" << "/d/r.pdf" << "/d/r.pdf.csv";
    QTest::newRow("csv under xlsx") << "*.xlsx" << "*.xlsx" << "/d/table.csv" << "/d/table.csv.xlsx";
    QTest::newRow("text under xlsx") << "*.xlsx" << "*.xlsx" << "/d/r.txt" << "/d/r.txt.xlsx";
    QTest::newRow("png under pdf") << "*.pdf" << "*.pdf" << "/d/report.png" << "/d/report.png.pdf";
    QTest::newRow("pdf under 600dpi") << pictures << "600dpi(*.tif)" << "/d/g.pdf" << "/d/g.pdf.tif";
    QTest::newRow("CSV under jpg") << pictures << "*.jpg" << "/d/g.CSV" << "/d/g.CSV.jpg";
    QTest::newRow("tif under png of a chart") << charts << "*.png" << "/d/c.tif" << "/d/c.tif.png";
    QTest::newRow("bmp under jpg of a chart") << charts << "*.jpg" << "/d/c.bmp" << "/d/c.bmp.jpg";
}

// What the user typed under the filter picked is the name written.
void TestFileSaving::typedNameUnderEachFilter()
{
    QFETCH(QString, filters);
    QFETCH(QString, chosen);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    ScriptedPrompter* prompter = ScriptedPrompter::install();
    prompter->files.enqueue(typed);
    prompter->saveFilters.enqueue(chosen);
    // The argument for the picked filter is left out, so chooseSaveFile must also work with
    // nowhere to report it. No answer is queued, as the names under /d are not expected to exist.
    QCOMPARE(chooseSaveFile(nullptr, "Save", filters), written);
    Prompter::install(nullptr);
}

// The answers are those given to the question about replacing, and the last column counts how
// often that question comes up.
void TestFileSaving::existingFileUnderTheAddedSuffixIsAskedAbout_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<QString>("written"); // relative to the folder; empty: cancelled
    QTest::addColumn<int>("questions");
    // results.csv exists in the folder.
    QTest::newRow("suffix added, replace") << "results" << QList<bool> { true } << "results.csv" << 1;
    // The name becomes results.xlsx.csv, which does not exist, so nothing is asked and the queued
    // answer stays unused.
    QTest::newRow("other kind's suffix, replace") << "results.xlsx" << QList<bool> { true } << "results.xlsx.csv"
                                                  << 0;
    QTest::newRow("suffix added, keep, cancel") << "results" << QList<bool> { false } << "" << 1;
    // The dialog asked about the name as typed itself.
    QTest::newRow("typed in full") << "results.csv" << QList<bool> {} << "results.csv" << 0;
}

// A name the dialog gives a suffix is another file than the one it asked
// about: an existing one is not replaced without a question.
void TestFileSaving::existingFileUnderTheAddedSuffixIsAskedAbout()
{
    QFETCH(QString, typed);
    QFETCH(QList<bool>, answers);
    QFETCH(QString, written);
    QFETCH(int, questions);
    // The folder and its files are deleted when dir goes out of scope, also when a check fails and
    // leaves the function early.
    QTemporaryDir dir;
    QFile existing(dir.filePath("results.csv"));
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.close();
    ScriptedPrompter* prompter = ScriptedPrompter::install();
    prompter->files.enqueue(dir.filePath(typed));
    for (bool answer : answers)
        prompter->answers.enqueue(answer);
    // A cancelled row is compared with an empty string explicitly, because filePath of an empty
    // name gives the folder's path and not an empty string.
    QCOMPARE(chooseSaveFile(nullptr, "Save CSV", "*.csv"), written.isEmpty() ? QString() : dir.filePath(written));
    // Dialogs and questions are recorded in one list, told apart by kind. What is not "ask" here
    // is a save dialog.
    int asked = 0;
    for (const PromptRecord& record : prompter->asked) {
        if (record.kind == "ask") {
            ++asked;
            // The question has to name the file that would be lost, results.csv, and not the
            // "results" that was typed.
            QVERIFY2(record.text.contains(QDir::toNativeSeparators(dir.filePath("results.csv"))), qPrintable(record.text));
        }
    }
    QCOMPARE(asked, questions);
    // Declining opens the dialog again on the name as typed, which the empty queue then cancels.
    QCOMPARE(prompter->asked.count() - asked, written.isEmpty() ? 2 : 1);
    // For a reopened dialog the field dir holds the folder together with the typed name. It must
    // be "results" without the added suffix.
    if (written.isEmpty())
        QCOMPARE(prompter->asked.last().dir, dir.filePath(typed));
    Prompter::install(nullptr);
}

// Each row starts with a name whose completed file exists and a No to replacing it. A second
// answer is queued only where the same name is typed again and so raises the question again.
void TestFileSaving::declinedReplaceReopensTheDialogAsLeft_data()
{
    QTest::addColumn<QString>("filters");
    QTest::addColumn<QString>("chosen");   // picked in the first dialog
    QTest::addColumn<QString>("typed");    // in the first dialog; its file with the chosen suffix exists
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<QString>("retyped");  // in the second dialog, the filter left as it opened; empty: cancel
    QTest::addColumn<QString>("written");  // empty: cancelled
    const QString pictures = "600dpi(*.tif);;300dpi(*.tif);;*.bmp;;*.jpg;;*.png";
    // Traced: "gel" under *.png means gel.png, which exists. After No the dialog opens again,
    // "gel2" is typed, and with *.png still selected the result is gel2.png.
    QTest::newRow("image, png, another name") << pictures << "*.png" << "gel" << QList<bool> { false } << "gel2"
                                              << "gel2.png";
    // The resolution follows the filter: 300 dpi stays 300 dpi.
    QTest::newRow("image, 300 dpi, another name") << pictures << "300dpi(*.tif)" << "gel" << QList<bool> { false }
                                                  << "gel2" << "gel2.tif";
    QTest::newRow("image, bmp, cancel") << pictures << "*.bmp" << "gel" << QList<bool> { false } << "" << "";
    QTest::newRow("image, jpg, same name, yes") << pictures << "*.jpg" << "gel" << QList<bool> { false, true } << "gel"
                                                << "gel.jpg";
    QTest::newRow("chart, jpg, another name") << "*.png;; *.jpg" << "*.jpg" << "curve" << QList<bool> { false }
                                              << "curve2" << "curve2.jpg";
    // The typed png is kept because the dialog offers it too, though the filter reported is still
    // *.jpg.
    QTest::newRow("chart, jpg, name with png") << "*.png;; *.jpg" << "*.jpg" << "curve" << QList<bool> { false }
                                               << "curve2.png" << "curve2.png";
    QTest::newRow("csv, another name") << "*.csv" << "*.csv" << "results" << QList<bool> { false } << "results2"
                                       << "results2.csv";
    QTest::newRow("xlsx, same name, yes") << "*.xlsx" << "*.xlsx" << "table" << QList<bool> { false, true }
                                          << "table" << "table.xlsx";
    QTest::newRow("pdf, name with suffix") << "*.pdf" << "*.pdf" << "report" << QList<bool> { false }
                                           << "report2.pdf" << "report2.pdf";
}

// No to replacing the file the added suffix names opens the dialog again as
// the user left it: the folder, the name as typed and the filter picked, so
// the next name is written in the format chosen, not the first filter's.
void TestFileSaving::declinedReplaceReopensTheDialogAsLeft()
{
    QFETCH(QString, filters);
    QFETCH(QString, chosen);
    QFETCH(QString, typed);
    QFETCH(QList<bool>, answers);
    QFETCH(QString, retyped);
    QFETCH(QString, written);
    QTemporaryDir dir;
    // The suffix rule itself names the file to create, so it is the one chooseSaveFile will find:
    // "gel" under 300dpi(*.tif) gives gel.tif.
    const QString existing = withFilterSuffix(dir.filePath(typed), chosen);
    // The unnamed QFile is closed at the end of the statement and leaves an empty file. Only its
    // existence matters.
    QVERIFY(QFile(existing).open(QIODevice::WriteOnly));
    ScriptedPrompter* prompter = ScriptedPrompter::install();
    prompter->files.enqueue(dir.filePath(typed));
    prompter->saveFilters.enqueue(chosen);
    // No filter is queued for the second dialog, which stands for a user who leaves the selection
    // as it opened. Without a second name the empty queue cancels it.
    if (!retyped.isEmpty())
        prompter->files.enqueue(dir.filePath(retyped));
    for (bool answer : answers)
        prompter->answers.enqueue(answer);
    QString picked;
    QCOMPARE(chooseSaveFile(nullptr, "Save", filters, &picked), written.isEmpty() ? QString() : dir.filePath(written));
    // The filter is reported after a cancel as well, so only an empty path tells a caller that
    // nothing was chosen.
    QCOMPARE(picked, chosen);

    QList<PromptRecord> dialogs;
    for (const PromptRecord& record : prompter->asked) {
        if (record.kind == "save")
            dialogs << record;
    }
    // This guards the indexing below: a missing second dialog fails here instead of reading past
    // the end.
    QCOMPARE(dialogs.size(), 2);
    QCOMPARE(dialogs[0].preselected, QString());
    QCOMPARE(dialogs[1].preselected, chosen);
    QCOMPARE(dialogs[1].dir, dir.filePath(typed));
    // Two dialogs plus one question per queued answer: with No and then Yes that makes four
    // records. It shows that each answer was used and nothing else was asked.
    QCOMPARE(prompter->asked.size(), 2 + answers.size());
    Prompter::install(nullptr);
}

void TestFileSaving::writeReplacesTheTargetOnlyWhenComplete_data()
{
    QTest::addColumn<int>("outcome"); // 0 writes, 1 reports failure, 2 throws
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QString>("reason");
    QTest::newRow("complete write replaces") << 0 << QByteArray("new") << QString();
    // The disk has room: no reason but the failure itself.
    QTest::newRow("failed write keeps the old file")
        << 1 << QByteArray("old") << "The file could not be written completely.";
    QTest::newRow("throwing writer keeps the old file") << 2 << QByteArray("old") << "encoder failed";
}

// The writer callback gets the temporary path and returns whether it finished. Both a false result
// and an exception must leave "old" in the target, and writeThroughTemporary must catch the
// exception and pass on its text as the reason.
void TestFileSaving::writeReplacesTheTargetOnlyWhenComplete()
{
    QFETCH(int, outcome);
    QFETCH(QByteArray, expected);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString target = dir.filePath("table.csv");
    {
        // The inner block closes the file, so "old" is on disk before the write under test begins.
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    // Others may read the old file. A replacement that arrived with narrower rights would fail the
    // ReadOther check below.
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                      | QFileDevice::ReadOther);
    QString seenPath;
    QString error;
    const bool ok = writeThroughTemporary(
        target,
        [&](const QString& temp) {
            seenPath = temp;
            QFile f(temp);
            if (!f.open(QIODevice::WriteOnly))
                return false;
            // "partial" differs from both "old" and "new", so the content read back shows which
            // file ended up in place. The file closes as f goes out of scope, also when the
            // exception passes through.
            f.write(outcome == 0 ? "new" : "partial");
            if (outcome == 2)
                throw std::runtime_error("encoder failed");
            return outcome == 0;
        },
        &error);
    QCOMPARE(ok, outcome == 0);
    QCOMPARE(error, reason);
    // The writer works beside the target, under the target's suffix.
    QCOMPARE(QFileInfo(seenPath).absolutePath(), QFileInfo(target).absolutePath());
    QVERIFY(seenPath.endsWith(".csv"));
    QFile result(target);
    QVERIFY(result.open(QIODevice::ReadOnly));
    QCOMPARE(result.readAll(), expected);
    QVERIFY(result.permissions() & QFileDevice::ReadOther);
    // Hidden files are listed too because the temporary name starts with a dot. After failure,
    // exception or success, only the target may remain.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { "table.csv" });
}

// The values are octal. A new file gets 0666 less the bits of the umask: under 027 that is 0640. A
// replaced file keeps its old mode, even one the umask would not have allowed, such as 0666 under
// 077.
void TestFileSaving::writtenFileKeepsTheOldModeOrTakesTheUmasks_data()
{
    QTest::addColumn<int>("mask");
    QTest::addColumn<int>("oldMode"); // -1: no old file
    QTest::addColumn<int>("mode");
    QTest::newRow("new file, umask 022") << 022 << -1 << 0644;
    QTest::newRow("new file, umask 027") << 027 << -1 << 0640;
    QTest::newRow("new file, umask 002") << 002 << -1 << 0664;
    QTest::newRow("new file, umask 077") << 077 << -1 << 0600;
    // Neither the umask's mode nor the temporary file's.
    QTest::newRow("old 0640 under umask 022") << 022 << 0640 << 0640;
    QTest::newRow("old 0604 under umask 027") << 027 << 0604 << 0604;
    QTest::newRow("old 0666 under umask 077") << 077 << 0666 << 0666;
}

// A replaced file keeps who may read it; a new one gets what any file
// created under the umask gets, with either kind of writer.
void TestFileSaving::writtenFileKeepsTheOldModeOrTakesTheUmasks()
{
    QFETCH(int, mask);
    QFETCH(int, oldMode);
    QFETCH(int, mode);
    // The umask belongs to the whole process. The guard puts it back even when a failing check
    // returns early, so later tests do not run under this row's mask.
    const mode_t before = ::umask(mode_t(mask));
    const auto restore = qScopeGuard([before] { ::umask(before); });
    QTemporaryDir dir;
    // The byte count is compared because a short write would otherwise pass for success.
    const auto writeNew = [](const QString& temp) {
        QFile f(temp);
        return f.open(QIODevice::WriteOnly) && f.write("new") == 3;
    };
    // The two names select the two overloads: bytes.csv is written from a QByteArray, writer.pdf
    // through the callback.
    for (const QString& name : { QString("bytes.csv"), QString("writer.pdf") }) {
        const QString target = dir.filePath(name);
        if (oldMode >= 0) {
            QFile old(target);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old");
            old.close();
            // The mode is set with chmod because creation is subject to the umask: under 077 a new
            // file could not get 0666.
            QCOMPARE(::chmod(QFile::encodeName(target).constData(), mode_t(oldMode)), 0);
        }
        QVERIFY(name.endsWith(".csv") ? writeThroughTemporary(target, QByteArray("new"))
                                      : writeThroughTemporary(target, writeNew));
        struct stat written;
        QCOMPARE(::stat(QFile::encodeName(target).constData(), &written), 0);
        // The mask drops the file type bits of st_mode and keeps the permission bits with setuid,
        // setgid and sticky.
        QVERIFY2(int(written.st_mode & 07777) == mode,
                 qPrintable(QString("%1 is %2").arg(name).arg(written.st_mode & 07777, 4, 8, QChar('0'))));
        QFile result(target);
        QVERIFY(result.open(QIODevice::ReadOnly));
        QCOMPARE(result.readAll(), QByteArray("new"));
    }
}

void TestFileSaving::readOnlyFolderKeepsTheOldFile()
{
    // Permission bits do not hold root back, so the write would succeed and the test would prove
    // nothing.
    if (geteuid() == 0)
        QSKIP("root writes into read-only folders; the full-disk case is tested by the exports");
    QTemporaryDir dir;
    const QString target = dir.filePath("a.csv");
    QFile(target).open(QIODevice::WriteOnly);
    // Read and execute without write lets the folder be entered and listed, but no file can be
    // created, renamed or removed in it.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QString error;
    // The callback claims success without writing, so the failure has to be noticed by
    // writeThroughTemporary itself.
    QVERIFY(!writeThroughTemporary(target, [](const QString&) { return true; }, &error));
    QVERIFY(!error.isEmpty());
    // The folder must be writable again before dir goes out of scope, or the file in it could not
    // be deleted.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QVERIFY(QFile::exists(target));
}

// Writing through a link replaces the linked file, not the link; a pipe or
// device in the target's place is never replaced by a file.
void TestFileSaving::linkIsFollowedAndDevicesAreRefused()
{
    QTemporaryDir dir;
    const QString real = dir.filePath("real.csv");
    const QString link = dir.filePath("link.csv");
    QFile(real).open(QIODevice::WriteOnly);
    QVERIFY(QFile::link(real, link));
    const auto writeNew = [](const QString& temp) {
        QFile f(temp);
        return f.open(QIODevice::WriteOnly) && f.write("new") == 3;
    };
    QVERIFY(writeThroughTemporary(link, writeNew));
    // Had the new file been renamed onto the link's own path, this would now be a regular file and
    // real.csv would still be empty.
    QVERIFY(QFileInfo(link).isSymLink());
    QFile result(real);
    QVERIFY(result.open(QIODevice::ReadOnly));
    QCOMPARE(result.readAll(), QByteArray("new"));

    // The pipe has no reader, so a plain blocking open for writing would wait. The call has to
    // fail with a reason instead.
    const QString pipe = dir.filePath("pipe.csv");
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QString error;
    QVERIFY(!writeThroughTemporary(pipe, writeNew, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!QFileInfo(pipe).isFile());
    // QDir::System is needed for the pipe to be listed. The three names also show that neither
    // write left a temporary file behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
             QStringList({ "link.csv", "pipe.csv", "real.csv" }));
}

// A write killed midway leaves its temporary file; the next write of the same
// target removes it, and nothing else: not a write still running, not another
// target's, not a file of the user's that merely looks alike.
void TestFileSaving::killedWriteLeavesNothingForTheNextOne()
{
    // This function runs in two processes. The one started below finds the variable set, acts as
    // the writer and returns; the test proper runs where it is unset.
    const QString childTarget = qEnvironmentVariable("LUMIVEX_TEST_TARGET");
    if (!childTarget.isEmpty()) {
        writeThroughTemporary(childTarget, [](const QString& temp) {
            QFile f(temp);
            f.open(QIODevice::WriteOnly);
            f.write("partial");
            // The partial content leaves the buffer before the parent is told, so it is in the
            // file when the kill comes.
            f.flush();
            printf("writing\n");
            // Output to a pipe is buffered in blocks, so without this the parent would wait for a
            // word that is never sent.
            fflush(stdout);
            // The child stays inside the callback, so its temporary file is still in use while the
            // parent makes the next write.
            holdUntilInputEnds();
            return false;
        });
        return;
    }
    QTemporaryDir dir;
    const QString target = dir.filePath("table.csv");
    const auto writeNew = [](const QString& temp) {
        QFile f(temp);
        return f.open(QIODevice::WriteOnly) && f.write("new") == 3;
    };
    const auto entries = [&dir] {
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                                          QDir::Name);
    };
    // Each differs from a leftover of table.csv at one edge of its name.
    QStringList others { ".table.backup.csv", ".table.lumivex-AbCdEf.txt", ".other.lumivex-AbCdEf.csv",
                         "table.lumivex-AbCdEf.csv", ".table.lumivex-AbCdE.csv", "precious.csv",
                         ".table.lumivex-AbCdEf.csv.bak", "x.table.lumivex-AbCdEf.csv",
                         ".table.lumivex-AbCdEfG.csv", ".table.lumivex-Ab-dEf.csv", ".tableXlumivex-AbCdEf.csv",
                         ".table.lumivex-AbCdEfXcsv", ".table.lumivex-AbCdEf.CSV" };
    // The names probe how strictly a leftover is matched: AbCdE is one character short, AbCdEfG
    // one too long, Ab-dEf has a dash inside, and .CSV differs in case alone. An X in place of a
    // dot catches a pattern where the dot matches any character.
    for (const QString& name : others) {
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("keep");
    }
    // This name fits a leftover of table.csv completely, but it is a symbolic link, and must be
    // kept for that reason.
    QVERIFY(QFile::link(dir.filePath("precious.csv"), dir.filePath(".table.lumivex-LinkEd.csv")));
    others << ".table.lumivex-LinkEd.csv";

    QProcess writer;
    // The child inherits the environment with one variable added, so it can still find its
    // libraries and platform settings.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LUMIVEX_TEST_TARGET", target);
    writer.setProcessEnvironment(env);
    // The program runs itself with this slot's name as argument, so the child executes no other
    // test.
    writer.start(QCoreApplication::applicationFilePath(), { "killedWriteLeavesNothingForTheNextOne" });
    QVERIFY(writer.waitForStarted(patienceMs()));
    QByteArray said;
    // The output is gathered in said because the word may arrive in pieces and after the lines Qt
    // Test prints at the start.
    PATIENT_VERIFY((said += writer.readAllStandardOutput()).contains("writing"));
    // The target does not exist yet, so once the prepared names are taken out, the child's
    // temporary file is the only entry left.
    QStringList leftover = entries();
    for (const QString& name : others)
        leftover.removeOne(name);
    QCOMPARE(leftover.size(), 1);
    const QString leftoverPath = dir.filePath(leftover.first());

    // A write that is still running keeps its file.
    QVERIFY(writeThroughTemporary(target, writeNew));
    QVERIFY(QFile::exists(leftoverPath));
    ::kill(pid_t(writer.processId()), SIGKILL);
    // Waiting makes sure the child has ended, so the next write can no longer take it for a
    // running one.
    QVERIFY(writer.waitForFinished(patienceMs()));
    // SIGKILL cannot be caught, so the child had no chance to clean up. The file still being here
    // means its removal below is the work of the next write.
    QVERIFY(QFile::exists(leftoverPath));

    QVERIFY(writeThroughTemporary(target, writeNew));
    QVERIFY(!QFile::exists(leftoverPath));
    // isFile follows links, so for the link this fails if either the link or precious.csv is gone.
    for (const QString& name : others)
        QVERIFY2(QFileInfo(dir.filePath(name)).isFile(), qPrintable(name + " was removed"));
    QStringList expected = others;
    expected << "table.csv";
    expected.sort();
    // The whole listing is compared, which also shows that the two finished writes left no
    // temporary file of their own.
    QCOMPARE(entries(), expected);
    QFile precious(dir.filePath("precious.csv"));
    QVERIFY(precious.open(QIODevice::ReadOnly));
    QCOMPARE(precious.readAll(), QByteArray("keep"));
}

// The macro supplies main with the application object that applicationFilePath needs above. The
// moc file has to be included because the Q_OBJECT class is declared in a source file and not in a
// header.
QTEST_MAIN(TestFileSaving)
#include "tst_filesaving.moc"
