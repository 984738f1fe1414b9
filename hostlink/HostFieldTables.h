#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// The record types of the host record, in the order the system numbers them.
enum TRecordType { rtTitle, rtInquiry, rtNameInquiry, rtRecovery, rtINVU, rtInvPO };

// One value of a host record: which column of the local row supplies it on the way out and
// receives it on the way back.
struct THostFieldEntry {
    quint8 Section = 0;   // 1 to 9
    quint8 Position = 0;  // 1-based within the section
    QString FieldName;    // column name, matched without regard to case
};

// The six field tables as data. Each table is sorted by section, then position, starts at
// section 1 position 1, and names the main row's columns (rtTitle also the companion row's
// Own_misc/Lsr_misc columns). Tables are built once and never change.
class THostFieldTables {
public:
    // The table of a record type; an empty list for a value outside the six.
    static const QList<THostFieldEntry>& Table(int recordType);
    static bool IsValidType(int recordType) { return recordType >= rtTitle && recordType <= rtInvPO; }
    // Only rtTitle and rtRecovery take a second row.
    static bool AcceptsSecondRow(int recordType) { return recordType == rtTitle || recordType == rtRecovery; }
    // Every distinct column name of a table, in first-use order.
    static QStringList FieldNames(int recordType);
};
