#include "standardsfixtures.h"

#include "smallfilesystem.h"
#include "standardinfodb.h"
#include "wholefiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTranslator>
#include <QUuid>
#include <QVariant>

#include <sys/mount.h>
#include <unistd.h>

namespace {
const char* const kCreateStandard =
    "CREATE TABLE Standard(uuid TEXT UNIQUE, standardName TEXT UNIQUE,standardType INTEGER, "
    "standardUnitType INTEGER, valueList TEXT, isPreset BOOL, isCurStandard BOOL)";

const int kCutRows = 300;

bool run(QSqlDatabase& db, const QString& statement)
{
    QSqlQuery query(db);
    if (query.exec(statement))
        return true;
    qWarning("fixture statement failed: %s", qPrintable(statement));
    return false;
}

// Positional: the table's own columns in their order, then the extra ones.
void addRow(QSqlDatabase& db, const QVariantList& values)
{
    QStringList marks;
    for (int i = 0; i < values.size(); ++i)
        marks << "?";
    QSqlQuery insert(db);
    insert.prepare("INSERT INTO Standard VALUES(" + marks.join(", ") + ")");
    for (const QVariant& value : values)
        insert.addBindValue(value);
    if (!insert.exec())
        qWarning("fixture row refused: %s", qPrintable(insert.lastError().text()));
}

QString newUuid()
{
    return QUuid::createUuid().toString();
}

void addRow(QSqlDatabase& db, const QString& name, const QString& values, bool preset, bool current,
            const QVariantList& extra = {})
{
    addRow(db, QVariantList { newUuid(), name, preset ? 0 : 1, preset ? 0 : 2, values, preset ? 1 : 0,
                              current ? 1 : 0 }
               + extra);
}

QString ladderValues()
{
    QStringList values;
    for (int i = 0; i < 20; ++i)
        values << QString::number(1000 - 10 * i) + ".00";
    return values.join(",");
}

// The table with the preset, current, and "Ladder 2" up to "Ladder <rows>".
void addLadders(QSqlDatabase& db, int rows)
{
    run(db, kCreateStandard);
    run(db, "BEGIN");
    addRow(db, "Preset standard", "1000.00,900.00,800.00", true, true);
    QSqlQuery insert(db);
    insert.prepare("INSERT INTO Standard VALUES(?, ?, 1, 2, ?, 0, 0)");
    const QString values = ladderValues();
    for (int i = 2; i <= rows; ++i) {
        insert.bindValue(0, newUuid());
        insert.bindValue(1, QString("Ladder %1").arg(i));
        insert.bindValue(2, values);
        if (!insert.exec())
            qWarning("fixture row refused: %s", qPrintable(insert.lastError().text()));
    }
    run(db, "COMMIT");
}

// Rows a damaged file may hold, each after the standard it is named after:
// sound ones, and ones the standard dialog would refuse.
void addOddRows(QSqlDatabase& db)
{
    const QString ladderUuid = newUuid();
    const QVariant none(QVariant::Int);
    const QList<QVariantList> rows {
        { newUuid(), "Preset standard", 0, 0, "1000.00,900.00,800.00", 1, 0 },
        { ladderUuid, "DNA ladder", 1, 2, "10.00,5.00,1.00", 0, 1 },
        { newUuid(), "Second ladder", 1, 1, "500.00,100.00", 0, 1 },
        { newUuid(), "Old preset", 0, 0, "200.00,100.00", 1, 0 },
        { ladderUuid, "Same uuid", 1, 3, "2.00,1.00", 0, 0 },
        { newUuid(), "DNA ladder", 1, 2, "8.00", 0, 0 },
        { newUuid(), "", 1, 2, "8.00", 0, 0 },
        { newUuid(), "Unknown type", 7, 2, "8.00", 0, 0 },
        { newUuid(), "Protein in bp", 0, 1, "8.00", 0, 0 },
        { newUuid(), "Unit too large", 1, 4, "8.00", 0, 0 },
        { newUuid(), "No type", none, 2, "8.00", 0, 0 },
        { newUuid(), "Words", 1, 2, "ten,5.00", 0, 0 },
        { newUuid(), "No values", 1, 2, "", 0, 0 },
        { newUuid(), "Below zero", 1, 2, "10.00,-5.00", 0, 0 },
        { newUuid(), "Empty value", 1, 2, "10.00,,5.00", 0, 0 },
    };
    for (const QVariantList& row : rows)
        addRow(db, row + QVariantList { "lab 1" });
}

// Which page holds what, in a file of 4096-byte pages.
struct Pages
{
    int table = 0;
    int uuidIndex = 0;
};

Pages buildTables(const QString& file, const QString& state)
{
    Pages pages;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "fixture");
        db.setDatabaseName(file);
        db.open();
        run(db, "PRAGMA page_size = 4096");
        if (state == "intact, WAL")
            run(db, "PRAGMA journal_mode = WAL");
        if (state == "other columns") {
            run(db, "CREATE TABLE Standard(id INTEGER, name TEXT, ladder TEXT)");
            run(db, "INSERT INTO Standard VALUES(1, 'Old ladder', '10,5')");
        } else if (state == "column missing") {
            run(db, "CREATE TABLE Standard(uuid TEXT UNIQUE, standardName TEXT UNIQUE, standardType INTEGER, "
                    "standardUnitType INTEGER, valueList TEXT, isPreset BOOL)");
            addRow(db, QVariantList { newUuid(), "Preset standard", 0, 0, "1000.00,900.00,800.00", 1 });
            addRow(db, QVariantList { newUuid(), "DNA ladder", 1, 2, "10.00,5.00,1.00", 0 });
        } else if (state == "renamed column") {
            run(db, "CREATE TABLE Standard(uuid TEXT UNIQUE, name TEXT UNIQUE, standardType INTEGER, "
                    "standardUnitType INTEGER, valueList TEXT, isPreset BOOL, isCurStandard BOOL)");
            addRow(db, "Preset standard", "1000.00,900.00,800.00", true, true);
            addRow(db, "DNA ladder", "10.00,5.00,1.00", false, false);
        } else if (state == "extra column") {
            run(db, QString(kCreateStandard).chopped(1) + ", note TEXT)");
            addRow(db, "Preset standard", "1000.00,900.00,800.00", true, true, { QVariant(QVariant::String) });
            addRow(db, "DNA ladder", "10.00,5.00,1.00", false, false, { "from a later version" });
        } else if (state == "extra column, NOT NULL DEFAULT ''") {
            run(db, QString(kCreateStandard).chopped(1) + ", note TEXT NOT NULL DEFAULT '')");
            addRow(db, "Preset standard", "1000.00,900.00,800.00", true, true, { "" });
            addRow(db, "DNA ladder", "10.00,5.00,1.00", false, false, { "from a later version" });
        } else if (state == "cut") {
            addLadders(db, kCutRows);
        } else if (state == "index out of step") {
            run(db, kCreateStandard);
            addRow(db, "Preset standard", "1000.00,900.00,800.00", true, false);
            addRow(db, "DNA ladder", "10.00,5.00,1.00", false, false);
        } else if (state == "same name twice") {
            run(db, "CREATE TABLE Standard(uuid TEXT, standardName TEXT, standardType INTEGER, "
                    "standardUnitType INTEGER, valueList TEXT, isPreset BOOL, isCurStandard BOOL, lab TEXT NOT NULL)");
            addRow(db, "Preset standard", "1000.00,900.00,800.00", true, false, { "lab 1" });
            addRow(db, "DNA ladder", "10.00,5.00,1.00", false, false, { "lab 1" });
            addRow(db, "DNA ladder", "8.00,4.00", false, true, { "lab 2" });
        } else if (state == "column needing a value") {
            // No UNIQUE columns either, so that the odd rows fit.
            run(db, "CREATE TABLE Standard(uuid TEXT, standardName TEXT, standardType INTEGER, "
                    "standardUnitType INTEGER, valueList TEXT, isPreset BOOL, isCurStandard BOOL, lab TEXT NOT NULL)");
            addOddRows(db);
        } else {
            run(db, kCreateStandard);
            if (state != "emptied" && state != "no preset")
                addRow(db, "Preset standard", "1000.00,900.00,800.00", true, true);
            if (state != "emptied")
                addRow(db, "DNA ladder", "10.00,5.00,1.00", false, state == "no preset");
            for (int i = 1; state == "damaged leaf" && i <= 40; ++i)
                addRow(db, QString("Ladder %1").arg(i), ladderValues(), false, false);
        }
        QSqlQuery root(db);
        if (root.exec("SELECT name, rootpage FROM sqlite_master")) {
            while (root.next()) {
                if (root.value(0).toString() == "Standard")
                    pages.table = root.value(1).toInt();
                if (root.value(0).toString() == "sqlite_autoindex_Standard_1")
                    pages.uuidIndex = root.value(1).toInt();
            }
        }
    }
    QSqlDatabase::removeDatabase("fixture");
    return pages;
}

QByteArray page(const QString& file, int number)
{
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    f.seek(qint64(number - 1) * 4096);
    return f.read(4096);
}

// The leaf that the second cell of an interior page points to: with three
// leaves, the middle one.
int secondChild(const QByteArray& interior)
{
    const auto byte = [&](int at) { return int(uchar(interior.at(at))); };
    if (interior.size() < 16 || byte(0) != 0x05 || ((byte(3) << 8) | byte(4)) < 2)
        return 0;
    const int cell = (byte(14) << 8) | byte(15);
    return (byte(cell) << 24) | (byte(cell + 1) << 16) | (byte(cell + 2) << 8) | byte(cell + 3);
}

void overwrite(const QString& file, qint64 offset, const QByteArray& bytes)
{
    QFile f(file);
    f.open(QIODevice::ReadWrite);
    f.seek(offset);
    f.write(bytes);
}

void removeWithCompanions(const QString& file)
{
    for (const QString& companion : { QString(), QString("-journal"), QString("-wal"), QString("-shm") })
        QFile::remove(file + companion);
}

// Leaves beside the file what a program stopped in the middle of a change
// leaves: "unfinished journal" (a journal that must be rolled back, the file
// grown by pages of the change) or "log beside" (a write-ahead log holding a
// change to the DNA ladder that the file has not taken in yet).
void addCompanion(const QString& file, const QString& kind)
{
    QMap<QString, QByteArray> kept;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "companion");
        db.setDatabaseName(file);
        db.open();
        if (kind == "log beside") {
            run(db, "PRAGMA journal_mode = WAL");
            run(db, "UPDATE Standard SET valueList = '9.00,3.00' WHERE rowid = 2");
        } else {
            // A cache of one page spills the change into the file before it commits.
            run(db, "PRAGMA cache_size = 1");
            run(db, "BEGIN");
            run(db, "CREATE TABLE Scratch(x TEXT)");
            for (int i = 0; i < 200; ++i)
                run(db, "INSERT INTO Scratch VALUES(hex(randomblob(600)))");
        }
        for (const QString& suffix : { QString(), QString("-journal"), QString("-wal"), QString("-shm") }) {
            if (QFile::exists(file + suffix))
                kept.insert(suffix, StandardsFixtures::readAll(file + suffix));
        }
        if (kind != "log beside")
            run(db, "ROLLBACK");
        db.close();
    }
    QSqlDatabase::removeDatabase("companion");
    for (auto it = kept.cbegin(); it != kept.cend(); ++it) {
        if (!writeBytes(file + it.key(), it.value()))
            qWarning("fixture file not written: %s", qPrintable(file + it.key()));
    }
}
} // namespace

QString StandardsFixtures::databaseFile()
{
    const QString folder = QCoreApplication::applicationDirPath() + "/Databases";
    QDir().mkpath(folder);
    return folder + "/StandardInfo.db";
}

QByteArray StandardsFixtures::write(const QString& fullState)
{
    const QString file = databaseFile();
    removeWithCompanions(file);
    QString state = fullState;
    QString companion;
    for (const QString& kind : { QString("unfinished journal"), QString("log beside") }) {
        if (state.endsWith(", " + kind)) {
            state.chop(kind.size() + 2);
            companion = kind;
        }
    }
    const Pages pages = buildTables(file, state);
    const QByteArray garbage(4096, char(0xA5));
    if (state == "index out of step") {
        // The index as it was before the current standard was added.
        const QByteArray before = page(file, pages.uuidIndex);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "fixture");
            db.setDatabaseName(file);
            db.open();
            addRow(db, "Ladder 3", "30.00,20.00", false, true);
        }
        QSqlDatabase::removeDatabase("fixture");
        overwrite(file, qint64(pages.uuidIndex - 1) * 4096, before);
    }
    if (state == "cut")
        QFile::resize(file, QFileInfo(file).size() / 4096 * 6 / 10 * 4096);
    if (state == "corrupt page" || state == "corrupt page, journal")
        overwrite(file, qint64(pages.table - 1) * 4096, garbage);
    if (state == "damaged index")
        overwrite(file, qint64(pages.uuidIndex - 1) * 4096, garbage);
    if (state == "damaged leaf") {
        const int leaf = secondChild(page(file, pages.table));
        if (leaf > 0)
            overwrite(file, qint64(leaf - 1) * 4096, garbage);
        else
            qWarning("fixture: the table has no middle leaf");
    }
    if (state == "not a database")
        overwrite(file, 0, QByteArray("no database here"));
    // What a journal kept after its transaction looks like: a zeroed header,
    // which SQLite leaves where it is.
    if (state == "corrupt page, journal") {
        QFile journal(file + "-journal");
        journal.open(QIODevice::WriteOnly);
        journal.write(QByteArray(512, '\0') + QByteArray("old transaction").repeated(40));
    }
    if (!companion.isEmpty())
        addCompanion(file, companion);
    return readAll(file);
}

QByteArray StandardsFixtures::writeLarge(int rows)
{
    const QString file = databaseFile();
    removeWithCompanions(file);
    int uuidIndex = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "fixture");
        db.setDatabaseName(file);
        db.open();
        run(db, "PRAGMA page_size = 4096");
        addLadders(db, rows);
        QSqlQuery root(db);
        if (root.exec("SELECT rootpage FROM sqlite_master WHERE name = 'sqlite_autoindex_Standard_1'") && root.next())
            uuidIndex = root.value(0).toInt();
    }
    QSqlDatabase::removeDatabase("fixture");
    overwrite(file, qint64(uuidIndex - 1) * 4096, QByteArray(4096, char(0xA5)));
    return readAll(file);
}

QByteArray StandardsFixtures::readAll(const QString& file)
{
    return fileBytes(file);
}

QStringList StandardsFixtures::readableStandards()
{
    const QString file = databaseFile();
    const qint64 pagesLeft = QFileInfo(file).size() / 4096;
    const QByteArray root = page(file, 2);
    const auto byte = [&](int at) { return at < root.size() ? int(uchar(root.at(at))) : 0; };
    const auto pageNumber = [&](int at) { return (byte(at) << 24) | (byte(at + 1) << 16) | (byte(at + 2) << 8) | byte(at + 3); };
    if (byte(0) != 0x05)
        return { "the table has no interior root" };
    // Each cell of the root: a leaf and the last rowid in it; then the right-most leaf.
    QList<QPair<int, qint64>> leaves;
    const int cells = (byte(3) << 8) | byte(4);
    for (int i = 0; i < cells; ++i) {
        const int cell = (byte(12 + 2 * i) << 8) | byte(13 + 2 * i);
        qint64 key = 0;
        for (int at = cell + 4; at < cell + 13; ++at) {
            key = (key << 7) | (byte(at) & 0x7f);
            if (!(byte(at) & 0x80))
                break;
        }
        leaves << qMakePair(pageNumber(cell), key);
    }
    leaves << qMakePair(pageNumber(8), qint64(kCutRows));
    // A scan in rowid order stops at the first leaf past the cut, one from the end at the last.
    QSet<int> read;
    for (int i = 0; i < leaves.size() && leaves[i].first <= pagesLeft; ++i)
        read << i;
    for (int i = leaves.size() - 1; i >= 0 && leaves[i].first <= pagesLeft; --i)
        read << i;
    QStringList names;
    qint64 first = 1;
    for (int i = 0; i < leaves.size(); ++i) {
        for (qint64 rowid = std::max<qint64>(first, 2); read.contains(i) && rowid <= leaves[i].second; ++rowid)
            names << QString("Ladder %1").arg(rowid);
        first = leaves[i].second + 1;
    }
    return names;
}

bool StandardsFixtures::execRaw(const QString& statement)
{
    bool done = false;
    {
        QSqlDatabase raw = QSqlDatabase::addDatabase("QSQLITE", "raw");
        raw.setDatabaseName(databaseFile());
        done = raw.open() && run(raw, statement);
    }
    QSqlDatabase::removeDatabase("raw");
    return done;
}

int StandardsFixtures::countRows(const QSqlDatabase& db)
{
    QSqlQuery rows(db);
    return rows.exec("SELECT count(*) FROM Standard") && rows.next() ? rows.value(0).toInt() : -1;
}

QString StandardsFixtures::chineseNotice(const StandardInfoDB& db)
{
    QTranslator chinese;
    if (!chinese.load(":/EN_CN.qm"))
        return QString();
    QCoreApplication::installTranslator(&chinese);
    const QString notice = db.openNotice();
    QCoreApplication::removeTranslator(&chinese);
    return notice;
}

QMap<QString, QByteArray> StandardsFixtures::folderContents(const QString& folder)
{
    QMap<QString, QByteArray> contents;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
        contents.insert(name, readAll(folder + "/" + name));
    return contents;
}

ForeignHold::ForeignHold(const QString& file, bool exclusive)
    : connection("foreign-" + QUuid::createUuid().toString())
{
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", connection);
    db.setDatabaseName(file);
    if (!db.open())
        return;
    if (exclusive)
        holding = run(db, "BEGIN EXCLUSIVE");
    else
        holding = run(db, "BEGIN IMMEDIATE")
            && run(db, "UPDATE Standard SET valueList = valueList WHERE isPreset");
}

ForeignHold::~ForeignHold()
{
    release();
    QSqlDatabase::removeDatabase(connection);
}

void ForeignHold::release()
{
    QSqlDatabase db = QSqlDatabase::database(connection, false);
    if (holding)
        run(db, "ROLLBACK");
    holding = false;
    db.close();
}

ReadOnlyDatabases::ReadOnlyDatabases(bool filesWritable)
{
    const QString folder = QFileInfo(StandardsFixtures::databaseFile()).absolutePath();
    const QStringList files = QDir(folder).entryList(QDir::Files);
    if (::geteuid() != 0) {
        for (const QString& name : files)
            QFile::setPermissions(folder + "/" + name, QFileDevice::ReadOwner
                                      | (filesWritable ? QFileDevice::WriteOwner : QFileDevice::Permissions()));
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        readOnly = !QFileInfo(folder).isWritable();
        why = "the folder stays writable";
        return;
    }
    mount = std::make_unique<SmallFileSystem>(1 << 20);
    why = mount->whyNot();
    if (!mount->isMounted())
        return;
    if (filesWritable)
        writableFiles = std::make_unique<SmallFileSystem>(1 << 20);
    for (const QString& name : files) {
        if (!QFile::copy(folder + "/" + name, mount->path() + "/" + name)
            || (writableFiles && !QFile::copy(folder + "/" + name, writableFiles->path() + "/" + name))) {
            why = "cannot copy " + name;
            return;
        }
    }
    if (!QDir(folder).removeRecursively() || !QFile::link(mount->path(), folder) || !mount->makeReadOnly()) {
        why = "cannot put the folder on the read-only file system";
        return;
    }
    for (const QString& name : writableFiles ? files : QStringList()) {
        const QByteArray target = QFile::encodeName(mount->path() + "/" + name);
        if (::mount(QFile::encodeName(writableFiles->path() + "/" + name).constData(), target.constData(), nullptr,
                    MS_BIND, nullptr)
            != 0) {
            why = "cannot bind " + name + " onto the read-only file system";
            return;
        }
        bound << mount->path() + "/" + name;
    }
    readOnly = true;
}

ReadOnlyDatabases::~ReadOnlyDatabases()
{
    for (const QString& target : bound)
        ::umount2(QFile::encodeName(target).constData(), MNT_DETACH);
    if (mount)
        return; // unmounted by its own destructor
    const QString folder = QFileInfo(StandardsFixtures::databaseFile()).absolutePath();
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    for (const QString& name : QDir(folder).entryList(QDir::Files))
        QFile::setPermissions(folder + "/" + name, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

FullDatabases::FullDatabases()
    : mount(std::make_unique<SmallFileSystem>(1 << 20))
{
    why = mount->whyNot();
    if (!mount->isMounted())
        return;
    const QString folder = QFileInfo(StandardsFixtures::databaseFile()).absolutePath();
    for (const QString& name : QDir(folder).entryList(QDir::Files)) {
        if (!QFile::copy(folder + "/" + name, mount->path() + "/" + name)) {
            why = "cannot copy " + name;
            return;
        }
    }
    if (!QDir(folder).removeRecursively() || !QFile::link(mount->path(), folder) || !mount->fill()) {
        why = "cannot put the folder on a full file system";
        return;
    }
    full = true;
}

FullDatabases::~FullDatabases() = default;

bool FullDatabases::makeRoom()
{
    return QFile::remove(mount->path() + "/filler");
}
