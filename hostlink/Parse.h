#pragma once
#include <QString>

#include "hostlink/HostFieldTables.h"
#include "hostlink/HostRow.h"

// Builds the host record text from one or two rows and stores a reply back into them, by the
// field table of the record type. Class operations only; nothing creates a TParse.
//
// Text: each value followed by "$", "^" between sections (a section without entries still
// gives its "^"), skipped positions as empty values, trailing "$" of a section and of the
// record dropped, "%" at the end. Values are not escaped, so the builder refuses a value that
// holds "$", "^" or "%" (a "$" is data inside a single-value memo section), naming the column:
// sending it would shift every later field the state receives.
class TParse {
public:
    // Replaces text with the record built from the current rows. The second row is used only
    // by rtTitle and rtRecovery and only when given and open. Returns false (text emptied,
    // error set) when a value cannot travel; a record type outside the six does nothing.
    static bool HublinkBuildOutgoing(const THostRow* table, const THostRow* table2, QString& text, int recordType,
                                     QString* error = nullptr);
    // Stores the reply's non-empty values into the rows (the second row as above). Unknown
    // positions, missing columns and an absent second row drop values. A reply that lacks its
    // closing "%" is read to its end. Returns the first section that holds more positions than
    // its field table (also a section past the table's last one holding a value), or 0. A reply
    // that does not follow its layout is malformed (a "$" or "^" inside a value shifted what
    // follows): fault gets the first mismatch, a surplus position or a value longer than its
    // column (which the row would cut), or is emptied when there is none.
    static int HublinkParseIncoming(THostRow* table, THostRow* table2, const QString& text, int recordType,
                                    QString* fault = nullptr);

    // The builder's value of one column: the main row's when it has the column, else the
    // second row's; enciphered columns trimmed (dates of date kind as yyyymmdd); a read error
    // gives an empty value.
    static QString GetFieldValue(const THostRow* table, const THostRow* table2, const QString& fieldName);
    // The parser's store of one value; false when no row has the column.
    static bool SetFieldValue(THostRow* table, THostRow* table2, const QString& fieldName, const QString& value);
    // True when the row's column is enciphered.
    static bool EncField(const THostRow* table, const QString& fieldName);
    // True when the section carries one value in which "$" is data (decided by the first
    // entry at or after the section: a memo column of the main row, not enciphered unless it
    // is Section9). Section 1 never is.
    static bool IsSingleValueSection(const THostRow* table, int recordType, int section);

private:
    // The row's resolution of the record type's table under its current LayoutKey() (made
    // when the key changed); nullptr for a row read by name. The row must be open.
    static const THostRowSlots* SlotsOf(const THostRow* row, int recordType);
};
