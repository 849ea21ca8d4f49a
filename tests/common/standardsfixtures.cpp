#include "standardsfixtures.h"

#include "smallfilesystem.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

#include <unistd.h>

namespace {
const char* const kCreateStandard =
    "CREATE TABLE Standard(uuid TEXT UNIQUE, standardName TEXT UNIQUE,standardType INTEGER, "
    "standardUnitType INTEGER, valueList TEXT, isPreset BOOL, isCurStandard BOOL)";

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
            QStringList values;
            for (int i = 0; i < 20; ++i)
                values << QString::number(1000 - 10 * i) + ".00";
            for (int i = 1; state == "damaged leaf" && i <= 40; ++i)
                addRow(db, QString("Ladder %1").arg(i), values.join(","), false, false);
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
} // namespace

QString StandardsFixtures::databaseFile()
{
    const QString folder = QCoreApplication::applicationDirPath() + "/Databases";
    QDir().mkpath(folder);
    return folder + "/StandardInfo.db";
}

QByteArray StandardsFixtures::write(const QString& state)
{
    const QString file = databaseFile();
    for (const QString& companion : { QString(), QString("-journal"), QString("-wal"), QString("-shm") })
        QFile::remove(file + companion);
    const Pages pages = buildTables(file, state);
    const QByteArray garbage(4096, char(0xA5));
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
    return readAll(file);
}

QByteArray StandardsFixtures::readAll(const QString& file)
{
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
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

ReadOnlyDatabases::ReadOnlyDatabases()
{
    const QString folder = QFileInfo(StandardsFixtures::databaseFile()).absolutePath();
    const QStringList files = QDir(folder).entryList(QDir::Files);
    if (::geteuid() != 0) {
        for (const QString& name : files)
            QFile::setPermissions(folder + "/" + name, QFileDevice::ReadOwner);
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        readOnly = !QFileInfo(folder).isWritable();
        why = "the folder stays writable";
        return;
    }
    mount = std::make_unique<SmallFileSystem>(1 << 20);
    why = mount->whyNot();
    if (!mount->isMounted())
        return;
    for (const QString& name : files) {
        if (!QFile::copy(folder + "/" + name, mount->path() + "/" + name)) {
            why = "cannot copy " + name;
            return;
        }
    }
    if (!QDir(folder).removeRecursively() || !QFile::link(mount->path(), folder) || !mount->makeReadOnly()) {
        why = "cannot put the folder on the read-only file system";
        return;
    }
    readOnly = true;
}

ReadOnlyDatabases::~ReadOnlyDatabases()
{
    if (mount)
        return; // unmounted by its own destructor
    const QString folder = QFileInfo(StandardsFixtures::databaseFile()).absolutePath();
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    for (const QString& name : QDir(folder).entryList(QDir::Files))
        QFile::setPermissions(folder + "/" + name, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}
