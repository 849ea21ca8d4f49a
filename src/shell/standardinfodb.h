#pragma once

#include "standardinfo.h"

#include <QList>
#include <QObject>
#include <QSqlDatabase>

// The molecular-weight standards in Databases/StandardInfo.db beside the
// executable: opens it, creates and seeds it on first use, repairs or
// replaces a file it cannot use (carrying over what can still be read of
// it), and queries it.
class StandardInfoDB : public QObject
{
    Q_OBJECT
public:
    // What the last openDatabase found; the start-up tells the user about
    // anything but Ready once the translations are in place.
    enum OpenOutcome {
        Ready,
        PresetRestored,    // the preset standard was missing and has been put back
        ReplacedUnusable,  // the file was damaged or foreign: kept aside, a new one made
        InUse,             // another program holds the file; openDatabase again to retry
        PresetNotRestored, // the preset standard is missing and the file refused it back
        Unreadable         // the file is left as it is but cannot be read
    };

    explicit StandardInfoDB(QObject* parent = nullptr);
    ~StandardInfoDB() override;

    // Also a retry after InUse.
    void openDatabase();
    bool createTable();
    void initTable();

    OpenOutcome openOutcome() const { return outcome; }
    // Where the unusable file now is, after ReplacedUnusable.
    QString keptAsidePath() const { return keptAside; }
    // What the user is told about the outcome, in the current language; empty for Ready.
    QString openNotice() const;

    bool insertStandard(const StandardInfo& info);
    // False also when no row has the uuid.
    bool updateStandard(const StandardInfo& info);
    bool deleteStandard(const QUuid& uuid);
    // The caller owns the result; null when the statement failed or found no row.
    StandardInfo* selectStandard(const QUuid& uuid);
    // The caller owns the result; null when the statement failed or the table is empty.
    QList<StandardInfo>* selectAllStandards();

    QSqlDatabase database;

private:
    enum Problem { Damaged, OtherColumns };

    void restorePreset();
    void carryOver(QList<StandardInfo> rows);

    OpenOutcome outcome = Ready;
    Problem problem = Damaged;
    QString keptAside;
    QString fileName;
    // Of a replaced file: the standards now in the new one besides the
    // preset, and those read from it that could not be.
    int carried = 0;
    int leftOut = 0;
    // What SQLite said, for PresetNotRestored and Unreadable.
    int failureCode = 0;
    QString failureText;
};
