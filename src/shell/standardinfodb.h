#pragma once

#include "standardinfo.h"

#include <QList>
#include <QObject>
#include <QSqlDatabase>
#include <QStringList>

struct StoppedSwap;

// The molecular-weight standards in Databases/StandardInfo.db beside the
// executable: opens it, creates and seeds it on first use, replaces a file it
// cannot use by a new one holding what can still be read of it (the old file
// is kept as it was), and queries it.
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
        Unreadable,        // the file is left as it is but cannot be read
        NotRepaired        // the file needs a repair that cannot be made now; nothing was changed, or
                           // a swap of the files stopped part way and waits for the next start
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
    // The user has seen the notice of a repair: the next start no longer
    // repeats it. Until then every start does.
    void noticeSeen();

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
    enum Problem { Damaged, OtherColumns, Unchecked };
    // How a file whose repair stopped part way came to be kept nowhere.
    enum Lost { NotLost, WrittenOver, TakenPlace, Removed };
    // A repair as its notice tells it.
    struct Repair
    {
        QString keptAside;
        Problem problem = Damaged;
        int carried = 0;
        int leftOut = 0;
        bool unread = false;
        // Its swap stopped part way and another file took the user's file's
        // place before the next start: the kept file is all the repair made.
        bool replacedMeanwhile = false;
        // Its swap stopped part way and the damaged file was kept nowhere:
        // nothing of it is left but its companions, set apart under these names.
        Lost lost = NotLost;
        QStringList setApart;
    };

    void restorePreset();
    bool heldByAnotherProgram();
    // Builds the new file beside the old one and swaps them; false, with
    // systemReason, when the old file had to stay where it was or the swap
    // stopped part way (partWay).
    bool replaceWith(QList<StandardInfo> rows);
    bool writeNewFile(const QString& building, QList<StandardInfo> rows);
    // The notice file holding repairs, the last one first among them; with
    // none it is removed.
    bool writePendingNotice(const QList<Repair>& repairs, QString* why = nullptr);
    // The repairs whose notice the user has not seen, oldest first, the last
    // written last.
    QList<Repair> readPendingNotice();
    // Of those, the ones still to be told: a file kept that is still there,
    // or one kept nowhere.
    static QList<Repair> stillToTell(QList<Repair> repairs);
    // Tells the repair of a swap stopped part way (the last of repairs) what
    // the start made of its files; true when it is to be told at once, its
    // kept file, or what is left of it, alone as the user's file is gone.
    static bool tellStoppedSwap(const StoppedSwap& stopped, QList<Repair>& repairs);
    void tell(const Repair& repair);
    // Why a file was kept nowhere, and where its companions went.
    static QString lostText(Lost how);
    static QString setApartText(const QStringList& names);
    void leaveUnopened();

    OpenOutcome outcome = Ready;
    Problem problem = Damaged;
    QString keptAside;
    // Repairs not yet told: the one told now is the last; the others are
    // named after it.
    QList<Repair> untold;
    QString fileName;
    // Of a replaced file: the standards now in the new one besides the
    // preset, those read from it that could not be, and whether part of it
    // could not be read at all.
    int carried = 0;
    int leftOut = 0;
    bool unread = false;
    // Of NotRepaired: the user's files were left part way through a swap.
    bool partWay = false;
    // Of ReplacedUnusable: the repair told made nothing but the kept file;
    bool replacedMeanwhile = false;
    // or could not keep even that, but for the companions set apart.
    Lost lost = NotLost;
    QStringList setApart;
    // Why a repair or a check could not be made, as the system says it.
    QString systemReason;
    // What SQLite said, for PresetNotRestored and Unreadable.
    int failureCode = 0;
    QString failureText;
};
