#pragma once
#include <QString>

#include "database/engine/Table.h"
#include "hostlink/EngineHostDataset.h"

// The list-request table (QzRlst) of a folder as the transaction-list request uses it: opened
// for one request and closed when the object goes. Opening raises the engine's error when the
// table is missing or cannot be read.
class THostListTable : public THostDataset {
public:
    explicit THostListTable(const QString& folder);
    ~THostListTable() override;
    THostListTable(const THostListTable&) = delete;
    THostListTable& operator=(const THostListTable&) = delete;

    THostRow& Row() override { return Rows.Row(); }
    void Append() override { Rows.Append(); }
    void Edit() override { Rows.Edit(); }
    bool Post(QString* error = nullptr) override { return Rows.Post(error); }
    void DeleteAll() override { Rows.DeleteAll(); }

    static inline const QString TableName = QStringLiteral("QzRlst");

private:
    TTable Table;
    TEngineHostDataset Rows;
};
