#pragma once
#include <QString>

class TDataSet;

// The plain row routines of the table users: like TRecUtils, but a field of the source that
// the destination lacks is reported ("CopyRecord error: " + name) rather than skipped, and one
// field can be left out. Raise EDatabaseError when a dataset is closed.

// Copies the current source row into the destination's current row (a new row when the
// destination is empty), except autoincrement fields and ExceptField, and posts it.
void CopyDataSetRecord(TDataSet& Source, TDataSet& Dest, const QString& ExceptField = QString());
// Inserts a destination row, copies the current source row into it and posts it.
void InsertDataSetRecord(TDataSet& Source, TDataSet& Dest);
// CopyDataSetRecord, then deletes the source row.
void MoveDataSetRecord(TDataSet& Source, TDataSet& Dest, const QString& ExceptField = QString());
// Appends a destination row, copies the source row into it, posts it and deletes the source row.
void MoveAppendDataSetRecord(TDataSet& Source, TDataSet& Dest);
