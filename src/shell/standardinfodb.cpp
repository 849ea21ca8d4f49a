#include "standardinfodb.h"

#include "filesaving.h"
#include "globalproperties.h"
#include "sqlitefilename.h"
#include "standardscheck.h"
#include "standardsfiles.h"
#include "systemlock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

using namespace StandardsCheck;

namespace {
const char* const kCreateTable =
    "CREATE TABLE Standard(uuid TEXT UNIQUE, standardName TEXT UNIQUE,standardType INTEGER, "
    "standardUnitType INTEGER, valueList TEXT, isPreset BOOL, isCurStandard BOOL)";

const char* const kPresetValues = "1000.00,900.00,800.00,700.00,600.00,500.00,400.00,300.00,200.00,100.00";

StandardInfo presetStandard(bool current)
{
    return StandardInfo(QStringLiteral("Preset standard"), Protein, KDa, QString::fromLatin1(kPresetValues), true,
                        current);
}

// The notice of a repair is kept beside the database from just before the
// swap until the user has seen it: a start ended in between (killed, or the
// machine off) leaves a new file with fewer standards, and the next start
// must still say where the rest are.
QString pendingNoticeFile(const QString& fileName)
{
    return QFileInfo(fileName).absolutePath() + QStringLiteral("/StandardInfo-repair-notice.ini");
}

StandardInfo readRow(const QSqlQuery& query)
{
    const QSqlRecord record = query.record();
    StandardInfo info;
    info.uuid = QUuid(query.value(record.indexOf(QStringLiteral("uuid"))).toString());
    info.standardName = query.value(record.indexOf(QStringLiteral("standardName"))).toString();
    info.standardType = query.value(record.indexOf(QStringLiteral("standardType"))).toInt();
    info.standardUnitType = query.value(record.indexOf(QStringLiteral("standardUnitType"))).toInt();
    info.valueList = query.value(record.indexOf(QStringLiteral("valueList"))).toString();
    info.isPreset = query.value(record.indexOf(QStringLiteral("isPreset"))).toBool();
    info.isCurStandard = query.value(record.indexOf(QStringLiteral("isCurStandard"))).toBool();
    return info;
}

void bindAll(QSqlQuery& query, const StandardInfo& info)
{
    query.bindValue(QStringLiteral(":uuid"), info.uuid);
    query.bindValue(QStringLiteral(":standardName"), info.standardName);
    query.bindValue(QStringLiteral(":standardType"), info.standardType);
    query.bindValue(QStringLiteral(":standardUnitType"), info.standardUnitType);
    query.bindValue(QStringLiteral(":valueList"), info.valueList);
    query.bindValue(QStringLiteral(":isPreset"), info.isPreset);
    query.bindValue(QStringLiteral(":isCurStandard"), info.isCurStandard);
}

bool insertRow(QSqlQuery& query, const StandardInfo& info)
{
    query.prepare(QStringLiteral(
        "INSERT INTO Standard(uuid, standardName, standardType, standardUnitType, valueList, isPreset, "
        "isCurStandard)VALUES(:uuid, :standardName, :standardType, :standardUnitType, :valueList, "
        ":isPreset, :isCurStandard)"));
    bindAll(query, info);
    return query.exec();
}
} // namespace

StandardInfoDB::StandardInfoDB(QObject* parent)
    : QObject(parent)
{
    openDatabase();
}

StandardInfoDB::~StandardInfoDB()
{
    // The connection goes with its object, so that the next one opens the file anew.
    const QString connection = database.connectionName();
    database.close();
    database = QSqlDatabase();
    if (!connection.isEmpty())
        QSqlDatabase::removeDatabase(connection);
}

void StandardInfoDB::openDatabase()
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/Databases/");
    QDir().mkpath(folder);
    fileName = folder + QStringLiteral("StandardInfo.db");
    const QString checkCopy = folder + QStringLiteral("StandardInfo-check.db");
    const QString building = folder + QStringLiteral("StandardInfo-repair.db");

    // Two processes opening a new folder together (tests run in parallel)
    // would both see no file and the later one would fail to create the
    // table; holding the folder's lock makes the check and the seeding one step.
    SystemLock folderLock(folder);
    folderLock.lock();

    outcome = Ready;
    problem = Damaged;
    keptAside.clear();
    untold.clear();
    carried = leftOut = failureCode = 0;
    unread = false;
    partWay = false;
    replacedMeanwhile = false;
    failureText.clear();
    systemReason.clear();
    lost = NotLost;
    setApart.clear();
    // What a start stopped part way left: never the user's file. The new file
    // of a swap that could not be settled stays, to tell the next start.
    StoppedSwap stopped;
    if (!settleStoppedSwap(fileName, building, stopped, systemReason)) {
        outcome = NotRepaired;
        partWay = true;
        qWarning("StandardInfo.db: a repair stopped part way could not be undone: %s", qPrintable(systemReason));
        leaveUnopened();
        return;
    }
    QList<Repair> pending = readPendingNotice();
    const bool tellAtOnce = tellStoppedSwap(stopped, pending);
    untold = stillToTell(pending);
    // A notice with nothing left to tell goes. A stopped swap is forgotten
    // only once the notice tells what became of it; until then every start
    // settles it again, to the same end.
    const bool swapToTell = stopped.finding != StoppedSwap::NoneStopped && stopped.finding != StoppedSwap::Undone;
    const bool told = swapToTell || (untold.isEmpty() && !pending.isEmpty()) ? writePendingNotice(untold) : true;
    if (!swapToTell || told) {
        forgetStoppedSwap(fileName, stopped);
        removeWithCompanions(building);
    }
    removeWithCompanions(checkCopy);

    const bool existed = QFile::exists(fileName);
    // Nothing may write to a file that is left as it is.
    bool readOnly = false;
    Inspection found;
    const QFileInfo userFile(fileName);
    // SQLite finds the companions of a file it reaches through a symbolic
    // link beside the file the link points to; so does the check.
    const QString pairedName = userFile.isSymLink() ? userFile.canonicalFilePath() : fileName;
    if (existed && userFile.isFile()) {
        // Reading a file that has a journal or a log beside it finishes or
        // undoes what they hold. Where that can happen it happens to a copy,
        // so that a file set aside is kept exactly as the user had it.
        if (companionsOf(pairedName).isEmpty() && !isWriteAheadLogged(fileName)) {
            found = inspectFile(fileName, true);
        } else if (!folderWritable(folder)) {
            found = inspectFile(fileName, true);
            readOnly = true;
        } else if (copyForCheck(pairedName, checkCopy, found)) {
            found = inspectFile(checkCopy, false);
            removeWithCompanions(checkCopy);
        }
    }
    const FileState state = found.state;
    switch (state) {
    case FileState::Busy:
        qWarning("StandardInfo.db is in use by another program.");
        outcome = InUse;
        break;
    case FileState::Damaged:
    case FileState::OtherColumns:
        problem = state == FileState::Damaged ? Damaged : OtherColumns;
        unread = found.unread;
        leftOut = found.unsound;
        outcome = replaceWith(found.rows) ? ReplacedUnusable : NotRepaired;
        break;
    case FileState::Unchecked:
        problem = Unchecked;
        systemReason = found.systemReason;
        outcome = NotRepaired;
        break;
    case FileState::Unreadable:
        outcome = Unreadable;
        failureCode = found.failure.nativeErrorCode().toInt();
        failureText = found.failure.databaseText();
        readOnly = true;
        break;
    default:
        break;
    }
    if (outcome == NotRepaired) {
        // The start ends: the file is not even opened, so that nothing of
        // SQLite's comes to lie beside it.
        qWarning("StandardInfo.db is left as it is and not opened.");
        leaveUnopened();
        return;
    }

    // A retry reopens the connection it made before.
    if (database.isOpen())
        database.close();
    if (!database.isValid())
        database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("StandardInfo"));
    nameDatabaseFile(database, fileName, readOnly ? QStringLiteral("QSQLITE_OPEN_READONLY") : QString());
    if (!database.open())
        qFatal("StandardInfo.db open failed.");
    // A kept file that now stands alone is told at once, beside the database
    // made anew.
    const bool tellUntold = outcome == Ready && !untold.isEmpty()
        && ((existed && state == FileState::Fine) || (!existed && tellAtOnce));
    if (outcome == Ready && !tellUntold && existed && heldByAnotherProgram()) {
        qWarning("StandardInfo.db is in use by another program.");
        outcome = InUse;
    }
    if (outcome == InUse)
        return;
    qDebug("StandardInfo.db open success.");
    if (outcome != Ready)
        return;
    if (!existed || state == FileState::NoTable) {
        // An empty or foreign file has no standards table: it is made and seeded
        // as on a first start, or the preset standard would be lost for good.
        initTable();
    } else if (state == FileState::NoPreset) {
        restorePreset();
    }
    if (tellUntold) {
        tell(untold.last());
        outcome = ReplacedUnusable;
    }
}

bool StandardInfoDB::tellStoppedSwap(const StoppedSwap& stopped, QList<Repair>& repairs)
{
    // The notice written just before the swap tells of it last.
    if (stopped.finding == StoppedSwap::NoneStopped || stopped.finding == StoppedSwap::Undone || repairs.isEmpty())
        return false;
    Repair& repair = repairs.last();
    // A start ended after it told of a file kept nowhere told it as it was.
    if (repair.lost != NotLost)
        return stopped.userFileGone;
    if (stopped.finding == StoppedSwap::NotKept) {
        repair.lost = !stopped.writtenOver.isEmpty() ? WrittenOver : stopped.userFileGone ? Removed : TakenPlace;
        repair.setApart = stopped.setApart;
        return stopped.userFileGone;
    }
    if (!stopped.userFileGone) {
        repair.replacedMeanwhile = true;
        return false;
    }
    // Every standard stays in the kept file alone.
    repair.leftOut += repair.carried;
    repair.carried = 0;
    return QFileInfo::exists(repair.keptAside);
}

void StandardInfoDB::leaveUnopened()
{
    if (database.isOpen())
        database.close();
}

// Another program's write that is not yet committed shows only to a
// connection that asks for the write lock itself; a file that cannot be
// written at all is not held.
bool StandardInfoDB::heldByAnotherProgram()
{
    QSqlQuery query(database);
    query.exec(QStringLiteral("PRAGMA busy_timeout = 1000"));
    const bool locked = query.exec(QStringLiteral("BEGIN IMMEDIATE"));
    const bool held = !locked && isBusy(query.lastError());
    if (locked)
        query.exec(QStringLiteral("ROLLBACK"));
    query.exec(QStringLiteral("PRAGMA busy_timeout = 5000"));
    return held;
}

bool StandardInfoDB::replaceWith(QList<StandardInfo> rows)
{
    const QString building = QFileInfo(fileName).absolutePath() + QStringLiteral("/StandardInfo-repair.db");
    removeWithCompanions(building);
    bool replaced = forgetFinishedSwap(fileName, systemReason) && writeNewFile(building, std::move(rows));
    bool handedOver = false;
    if (replaced) {
        keptAside = keptName(fileName);
        // Told with the repairs not yet told, which stay named until the user has seen them.
        Repair made;
        made.keptAside = keptAside;
        made.problem = problem;
        made.carried = carried;
        made.leftOut = leftOut;
        made.unread = unread;
        const QList<Repair> told = untold + QList<Repair> { made };
        handedOver = writePendingNotice(told, &systemReason);
        const SwapEnd end =
            handedOver ? keepAsideAndReplace(fileName, keptAside, building, systemReason) : SwapEnd::NothingChanged;
        replaced = end == SwapEnd::Replaced;
        partWay = end == SwapEnd::StoppedPartWay;
        if (replaced)
            untold = told;
    }
    if (!replaced) {
        // The swap removes the new file itself, or keeps it to tell the next
        // start to finish putting the user's files back; until then the
        // notice names the kept name too, which stays should the user's file
        // be replaced meanwhile. Otherwise it names again only the repairs
        // that were made.
        if (!handedOver)
            removeWithCompanions(building);
        else if (!partWay)
            writePendingNotice(untold);
        keptAside.clear();
        carried = 0;
        qWarning("StandardInfo.db cannot be used and could not be repaired now: %s", qPrintable(systemReason));
        return false;
    }
    qWarning("StandardInfo.db cannot be used (%s); kept as %s. %d standards carried over, %d left out%s.",
             problem == Damaged ? "damaged" : "other columns", qPrintable(keptAside), carried, leftOut,
             unread ? ", some could not be read" : "");
    return true;
}

// The new database, whole or not at all: one transaction, and the file is
// complete and closed before anything else happens.
bool StandardInfoDB::writeNewFile(const QString& building, QList<StandardInfo> rows)
{
    // Made here first so that a file the folder cannot take is told in the system's own words.
    const int fd = ::open(QFile::encodeName(building).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        systemReason = qt_error_string(errno);
        return false;
    }
    ::close(fd);

    // One preset, the first read (it may hold the user's own edits), else a
    // new one; one current standard, the first read if it can be carried,
    // else the preset. Names and uuids stay unique.
    int presetAt = -1;
    int currentAt = -1;
    for (int i = 0; i < rows.size(); ++i) {
        if (rows[i].isPreset && presetAt < 0)
            presetAt = i;
        if (rows[i].isCurStandard && currentAt < 0)
            currentAt = i;
    }
    const bool presetCurrent = presetAt >= 0 && presetAt == currentAt;
    QList<StandardInfo> written { presetAt < 0 ? presetStandard(false) : rows[presetAt] };
    QSet<QString> names { written.first().standardName };
    QSet<QUuid> uuids { written.first().uuid };
    bool currentCarried = presetCurrent;
    for (int i = 0; i < rows.size(); ++i) {
        StandardInfo row = rows[i];
        if (i == presetAt)
            continue;
        if (names.contains(row.standardName)) {
            ++leftOut;
            continue;
        }
        if (uuids.contains(row.uuid))
            row.uuid = QUuid::createUuid();
        names.insert(row.standardName);
        uuids.insert(row.uuid);
        row.isPreset = false;
        row.isCurStandard = i == currentAt;
        currentCarried = currentCarried || row.isCurStandard;
        written << row;
    }
    written.first().isPreset = true;
    written.first().isCurStandard = !currentCarried || presetCurrent;

    const QString connection = QStringLiteral("StandardInfoRepair");
    bool complete = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        nameDatabaseFile(db, building);
        QSqlQuery query(db);
        QSqlError failure;
        if (!db.open()) {
            failure = db.lastError();
        } else if (!query.exec(QStringLiteral("BEGIN")) || !query.exec(QString::fromLatin1(kCreateTable))) {
            failure = query.lastError();
        } else {
            for (const StandardInfo& row : written) {
                if (!insertRow(query, row)) {
                    failure = query.lastError();
                    break;
                }
            }
            if (!failure.isValid() && !query.exec(QStringLiteral("COMMIT")))
                failure = query.lastError();
        }
        if (failure.isValid()) {
            systemReason = reasonOf(failure);
            query.exec(QStringLiteral("ROLLBACK"));
        } else {
            carried = written.size() - 1;
            complete = true;
        }
        query.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return complete;
}

namespace {
// One repair's lines of the notice file, as QSettings reads them (a list
// of names is separated by commas, which no kept name holds).
QString noticeLines(const QString& prefix, const QString& kept, bool otherColumns, int carried, int leftOut,
                    bool unread, bool replacedMeanwhile, int lost, const QStringList& setApart)
{
    return QStringLiteral("%1keptAs=%2\n%1otherColumns=%3\n%1carried=%4\n%1leftOut=%5\n%1unread=%6\n"
                          "%1replacedMeanwhile=%7\n%1lost=%8\n%1setApart=%9\n")
        .arg(prefix, kept)
        .arg(otherColumns ? 1 : 0)
        .arg(carried)
        .arg(leftOut)
        .arg(unread ? 1 : 0)
        .arg(replacedMeanwhile ? 1 : 0)
        .arg(lost)
        .arg(setApart.join(QLatin1Char(',')));
}
} // namespace

// The last repair is written as the only one was before; the earlier ones
// follow as an array.
bool StandardInfoDB::writePendingNotice(const QList<Repair>& repairs, QString* why)
{
    const QString noticeFile = pendingNoticeFile(fileName);
    if (repairs.isEmpty()) {
        if (!QFile::exists(noticeFile) || QFile::remove(noticeFile))
            return true;
        if (why)
            *why = qt_error_string(errno);
        return false;
    }
    const auto lines = [](const QString& prefix, const Repair& repair) {
        QStringList apart;
        for (const QString& name : repair.setApart)
            apart << QFileInfo(name).fileName();
        return noticeLines(prefix, QFileInfo(repair.keptAside).fileName(), repair.problem == OtherColumns,
                           repair.carried, repair.leftOut, repair.unread, repair.replacedMeanwhile, repair.lost, apart);
    };
    QString text = lines(QString(), repairs.last());
    if (repairs.size() > 1) {
        text += QStringLiteral("[earlier]\n");
        for (int i = 0; i < repairs.size() - 1; ++i)
            text += lines(QString::number(i + 1) + QLatin1Char('\\'), repairs[i]);
        text += QStringLiteral("size=%1\n").arg(repairs.size() - 1);
    }
    return writeThroughTemporary(noticeFile, text.toUtf8(), why);
}

// A notice left by a start that ended before the user saw it.
QList<StandardInfoDB::Repair> StandardInfoDB::readPendingNotice()
{
    const QString noticeFile = pendingNoticeFile(fileName);
    if (!QFileInfo::exists(noticeFile))
        return {};
    QSettings notice(noticeFile, QSettings::IniFormat);
    const QString folder = QFileInfo(fileName).absolutePath() + QLatin1Char('/');
    const auto inFolder = [&folder](const QString& name) {
        return name.isEmpty() || name.contains(QLatin1Char('/')) ? QString() : folder + name;
    };
    const auto read = [&notice, &inFolder] {
        Repair repair;
        repair.keptAside = inFolder(notice.value(QStringLiteral("keptAs")).toString());
        repair.problem = notice.value(QStringLiteral("otherColumns")).toBool() ? OtherColumns : Damaged;
        repair.carried = notice.value(QStringLiteral("carried")).toInt();
        repair.leftOut = notice.value(QStringLiteral("leftOut")).toInt();
        repair.unread = notice.value(QStringLiteral("unread")).toBool();
        repair.replacedMeanwhile = notice.value(QStringLiteral("replacedMeanwhile")).toBool();
        const int lost = notice.value(QStringLiteral("lost")).toInt();
        repair.lost = lost >= NotLost && lost <= Removed ? Lost(lost) : NotLost;
        for (const QString& name : notice.value(QStringLiteral("setApart")).toStringList()) {
            if (!inFolder(name).isEmpty())
                repair.setApart << inFolder(name);
        }
        return repair;
    };
    QList<Repair> repairs;
    const int earlier = notice.beginReadArray(QStringLiteral("earlier"));
    for (int i = 0; i < earlier; ++i) {
        notice.setArrayIndex(i);
        repairs << read();
    }
    notice.endArray();
    repairs << read();
    return repairs;
}

QList<StandardInfoDB::Repair> StandardInfoDB::stillToTell(QList<Repair> repairs)
{
    // A kept file the user has removed needs no telling, nor does one of a
    // swap that was undone; a file kept nowhere is told whatever is left.
    repairs.erase(std::remove_if(repairs.begin(), repairs.end(),
                                 [](const Repair& repair) {
                                     return repair.keptAside.isEmpty()
                                         || (repair.lost == NotLost && !QFileInfo::exists(repair.keptAside));
                                 }),
                  repairs.end());
    if (!repairs.isEmpty())
        qWarning("StandardInfo.db: the notice of an earlier repair was not seen; it is shown again.");
    return repairs;
}

void StandardInfoDB::tell(const Repair& repair)
{
    // Nothing is kept under the name meant for a file kept nowhere.
    keptAside = repair.lost == NotLost ? repair.keptAside : QString();
    lost = repair.lost;
    setApart = repair.setApart;
    problem = repair.problem;
    carried = repair.carried;
    leftOut = repair.leftOut;
    unread = repair.unread;
    replacedMeanwhile = repair.replacedMeanwhile;
}

void StandardInfoDB::noticeSeen()
{
    if (outcome == ReplacedUnusable)
        QFile::remove(pendingNoticeFile(fileName));
}

void StandardInfoDB::restorePreset()
{
    // The preset becomes current only when no other standard is.
    QSqlQuery current(database);
    const bool noneCurrent = current.exec(QStringLiteral("SELECT count(*) FROM Standard WHERE isCurStandard"))
        && current.next() && current.value(0).toInt() == 0;
    current.finish();
    QSqlQuery insert(database);
    if (!insertRow(insert, presetStandard(noneCurrent))) {
        qWarning("Preset standard could not be put back: %s", qPrintable(insert.lastError().text()));
        outcome = PresetNotRestored;
        failureCode = insert.lastError().nativeErrorCode().toInt();
        failureText = insert.lastError().databaseText();
        return;
    }
    qWarning("Preset standard was missing and has been put back.");
    outcome = PresetRestored;
}

QString StandardInfoDB::lostText(Lost how)
{
    switch (how) {
    case WrittenOver:
        return tr("The damaged file could not be kept, because it was written over before its repair could finish.");
    case TakenPlace:
        return tr("The damaged file could not be kept, because another file took its place before its repair could "
                  "finish.");
    case Removed: return tr("The damaged file could not be kept, because it was removed before its repair could finish.");
    case NotLost: break;
    }
    return QString();
}

// The companions of a file kept nowhere, where they now lie; empty when none were left.
QString StandardInfoDB::setApartText(const QStringList& names)
{
    QStringList shown;
    for (const QString& name : names)
        shown << QDir::toNativeSeparators(name);
    if (shown.isEmpty())
        return QString();
    return QLatin1Char('\n')
        + tr("The files SQLite kept beside the damaged file are kept where no database takes them in:\n%1")
              .arg(shown.join(QLatin1Char('\n')));
}

QString StandardInfoDB::openNotice() const
{
    const QString file = QDir::toNativeSeparators(fileName);
    const QString problemText = problem == Damaged ? tr("the file is damaged.")
                                                   : tr("its table of standards has other columns than this program uses.");
    switch (outcome) {
    case Ready: return QString();
    case PresetRestored:
        return tr("The preset standard was missing from the standards database and has been put back.");
    case ReplacedUnusable: {
        QString notice;
        if (lost != NotLost) {
            notice = tr("The standards database could not be used: %1").arg(problemText) + QLatin1Char('\n')
                + lostText(lost) + QLatin1Char('\n')
                + (lost == Removed ? tr("A new standards database with the preset standard is used from now on.")
                                   : tr("The file now in place is used as it is."))
                + setApartText(setApart);
        } else if (replacedMeanwhile) {
            notice = tr("The standards database could not be used: %1\nIt has been kept as:\n%2\n"
                        "Its repair stopped part way, and another file was put in its place before the next start; "
                        "that file is used as it is.")
                         .arg(problemText, QDir::toNativeSeparators(keptAside));
        } else {
            notice = tr("The standards database could not be used: %1\nIt has been kept as:\n%2\n"
                        "A new standards database with the preset standard is used from now on.")
                         .arg(problemText, QDir::toNativeSeparators(keptAside));
            notice += QLatin1Char('\n') + tr("Standards carried over into it: %1.").arg(carried);
            if (leftOut > 0)
                notice += QLatin1Char('\n')
                    + tr("Standards that could not be carried over (they stay in the kept file): %1.").arg(leftOut);
            if (unread)
                notice += QLatin1Char('\n') + tr("Some standards could not be read; they stay in the kept file.");
        }
        QStringList earlier;
        QString earlierLost;
        for (int i = 0; i < untold.size() - 1; ++i) {
            if (untold[i].lost == NotLost) {
                earlier << QDir::toNativeSeparators(untold[i].keptAside);
                continue;
            }
            earlierLost += QLatin1Char('\n') + tr("An earlier repair, not told until now, stopped part way.")
                + QLatin1Char('\n') + lostText(untold[i].lost) + setApartText(untold[i].setApart);
        }
        if (!earlier.isEmpty())
            notice += QLatin1Char('\n')
                + tr("Earlier repairs, not told until now, kept the standards database as:\n%1")
                      .arg(earlier.join(QLatin1Char('\n')));
        return notice + earlierLost;
    }
    case NotRepaired: {
        const QString whatNow = partWay
            ? tr("The repair stopped part way. The program ends now; its next start finishes or undoes the repair. "
                 "Until then, do not open %1 with another program.")
                  .arg(file)
            : tr("Nothing has been changed. The program ends now and tries again at its next start.");
        if (problem == Unchecked)
            return tr("The standards database could not be checked now: %1\n%2\n").arg(systemReason, file) + whatNow;
        return tr("The standards database could not be used: %1\n%2\nIt could not be repaired now: %3\n")
                   .arg(problemText, file, systemReason)
            + whatNow;
    }
    case InUse:
        return tr("The standards database is in use by another program:\n%1\n"
                  "Close that program and choose Yes to try again, or No to quit.")
            .arg(file);
    case PresetNotRestored:
        return tr("The preset standard is missing from the standards database and could not be put back: %1\n%2")
            .arg(isReadOnly(failureCode & 0xff) ? tr("the file cannot be written.") : failureText, file);
    case Unreadable:
        return tr("The standards database cannot be read: %1\n%2\n"
                  "It has been left as it is; no standard can be chosen until it can be read.")
            .arg((failureCode & 0xff) == kReadOnly
                     ? tr("a change to it was not finished and cannot be undone while its folder cannot be written.")
                     : failureText,
                 file);
    }
    return QString();
}

bool StandardInfoDB::createTable()
{
    QSqlQuery query(database);
    return query.exec(QString::fromLatin1(kCreateTable));
}

void StandardInfoDB::initTable()
{
    if (!createTable())
        qFatal("Table create failed.");
    insertStandard(presetStandard(true));
    qDebug("Table create success.");
}

bool StandardInfoDB::insertStandard(const StandardInfo& info)
{
    QSqlQuery query(database);
    return insertRow(query, info);
}

bool StandardInfoDB::updateStandard(const StandardInfo& info)
{
    QSqlQuery query(database);
    query.prepare(QStringLiteral(
        "UPDATE Standard SET standardName = :standardName, standardType = :standardType, "
        "standardUnitType = :standardUnitType, valueList = :valueList, isPreset = :isPreset, "
        "isCurStandard = :isCurStandard where uuid = :uuid"));
    bindAll(query, info);
    return query.exec() && query.numRowsAffected() > 0;
}

bool StandardInfoDB::deleteStandard(const QUuid& uuid)
{
    QSqlQuery query(database);
    query.prepare(QStringLiteral("DELETE FROM Standard where uuid = :uuid"));
    query.bindValue(QStringLiteral(":uuid"), uuid);
    return query.exec() && query.numRowsAffected() > 0;
}

StandardInfo* StandardInfoDB::selectStandard(const QUuid& uuid)
{
    QSqlQuery query(database);
    query.prepare(QStringLiteral("SELECT * FROM Standard where uuid = :uuid"));
    query.bindValue(QStringLiteral(":uuid"), uuid);
    if (!query.exec())
        return nullptr;
    StandardInfo* found = nullptr;
    while (query.next()) {
        delete found;
        found = new StandardInfo(readRow(query));
    }
    return found;
}

QList<StandardInfo>* StandardInfoDB::selectAllStandards()
{
    QSqlQuery query(database);
    if (!query.exec(QStringLiteral("SELECT * FROM Standard")))
        return nullptr;
    QList<StandardInfo> rows;
    while (query.next())
        rows.append(readRow(query));
    if (rows.isEmpty())
        return nullptr;
    return new QList<StandardInfo>(rows);
}
