#pragma once

#include "standardinfo.h"

#include <QList>
#include <QObject>
#include <QSqlDatabase>

// The molecular-weight standards in Databases/StandardInfo.db beside the
// executable: opens it, creates and seeds it on first use, and queries it.
class StandardInfoDB : public QObject
{
    Q_OBJECT
public:
    explicit StandardInfoDB(QObject* parent = nullptr);
    ~StandardInfoDB() override;

    void openDatabase();
    bool createTable();
    void initTable();

    bool insertStandard(const StandardInfo& info);
    // True also when no row has the uuid.
    bool updateStandard(const StandardInfo& info);
    bool deleteStandard(const QUuid& uuid);
    // The caller owns the result; null when the statement failed or found no row.
    StandardInfo* selectStandard(const QUuid& uuid);
    // The caller owns the result; null when the statement failed or the table is empty.
    QList<StandardInfo>* selectAllStandards();

    QSqlDatabase database;
};
