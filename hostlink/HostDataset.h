#pragma once
#include <QString>

#include "hostlink/HostRow.h"

// A table as the host link uses it: a current row to build from or parse into, a new row,
// posting, and emptying (the list-request table). Adapters sit over the storage engine's
// tables; tests use rows in memory.
class THostDataset {
public:
    virtual ~THostDataset() = default;
    virtual THostRow& Row() = 0;  // the current row
    virtual void Append() = 0;    // a new, empty current row
    virtual void Edit() = 0;      // the current row into edit
    virtual bool Post(QString* error = nullptr) = 0;
    virtual void DeleteAll() = 0;
};
