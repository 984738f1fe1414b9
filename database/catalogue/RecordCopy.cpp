/*
 * Copies or moves one row between two open datasets. Each routine first refuses closed datasets,
 * then makes a destination row where one is wanted, and leaves field matching and posting to
 * TRecUtils::CopyFields with reporting of missing fields switched on. The moves delete the source
 * row last.
 */
#include "database/catalogue/RecordCopy.h"

#include "database/catalogue/RecUtils.h"
#include "database/engine/DataSet.h"

void CopyDataSetRecord(TDataSet& Source, TDataSet& Dest, const QString& ExceptField) {
    TRecUtils::RequireOpen(Source, Dest, QStringLiteral("Cannot copy when source or destination table is closed"));
    TRecUtils::CopyFields(Source, Dest, ExceptField, true);
}

void InsertDataSetRecord(TDataSet& Source, TDataSet& Dest) {
    TRecUtils::RequireOpen(Source, Dest, QStringLiteral("Cannot insert when source or destination table is closed"));
    // The open check comes first, so a closed source raises before Dest enters insert state.
    Dest.Insert();
    TRecUtils::CopyFields(Source, Dest, QString(), true);
    TRecUtils::ProcessMessages();
}

void MoveDataSetRecord(TDataSet& Source, TDataSet& Dest, const QString& ExceptField) {
    TRecUtils::RequireOpen(Source, Dest, QStringLiteral("Cannot move when source or destination table is closed"));
    TRecUtils::CopyFields(Source, Dest, ExceptField, true);
    // An exception leaving CopyFields skips this delete, so the source row stays.
    Source.Delete();
    TRecUtils::ProcessMessages();
}

void MoveAppendDataSetRecord(TDataSet& Source, TDataSet& Dest) {
    TRecUtils::RequireOpen(Source, Dest,
                           QStringLiteral("Cannot move/append when source or destination table is closed"));
    Dest.Append();
    TRecUtils::CopyFields(Source, Dest, QString(), true);
    Source.Delete();
    TRecUtils::ProcessMessages();
}
