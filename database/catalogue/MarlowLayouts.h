#pragma once
#include <QString>

#include "database/catalogue/MarlowTableType.h"
#include "database/engine/TableDef.h"

// The record layouts of every table the station keeps, as data: fields in order with type,
// width, host-record section and the enciphered flag, plus the few indexes. Creation,
// conversion, verification and the host field tables all start from these definitions.
//
// Some layouts carry the current version column, a one-character column whose NAME records the
// layout version ("Ver" + characters 2 to 5 of the communications version); the caller passes
// that name. The definitions are pure data and never fail.
class TMarlowLayouts {
public:
    // The layout of a kind, named after its table ("QzRegt"). An ordinal outside the
    // enumeration gives an empty definition.
    static TTableDef Layout(int type, const QString& versionColumn);

    // True for the kinds whose layout holds the current version column.
    static bool HasCurrentVersionColumn(int type);

    // The suspense report table of the data folder ("QzSuspenseRpt").
    static TTableDef SuspenseRptLayout();
    // ZIP look-up table of the reference-table folder: ZipCode, City, State, County.
    static TTableDef ZipCodesLayout();
    // State codes of the reference-table folder: StateCode, StateName.
    static TTableDef StateCodesLayout();

    // The characters a deal column of the two registration tables holds (0: no text column of
    // that name), what every box that stores into it may take.
    static int DealColumnWidth(const QString& column);

    // Names of the enciphered columns of a layout, in field order.
    static QStringList EncryptedColumns(const TTableDef& def);
};
