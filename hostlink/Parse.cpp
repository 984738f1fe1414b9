/*
 * Turns one or two rows into the delimited host text and stores a reply back, both driven by the
 * same field table. Builder and parser count sections and positions from 1 and match them against
 * the table entries, so the entries must be sorted by section and then by position. SlotsOf
 * resolves a row's columns once per layout and keeps the result in the row; TRowRef then lets the
 * helpers work by slot, or by name for a row without a layout key. The main row is asked first for
 * each column, and the companion supplies only what the main row lacks.
 */
#include "hostlink/Parse.h"

#include <algorithm>

#include "platform/Latin1.h"

namespace {

// A companion that is absent, closed or not accepted for the record type becomes nullptr, which
// TRowRef::Has answers with false, so the later steps need no check of their own.
const THostRow* Second(const THostRow* table2, int recordType) {
    if (!table2 || !THostFieldTables::AcceptsSecondRow(recordType) || !table2->IsOpen())
        return nullptr;
    return table2;
}

// Stops at the first other character from the end, so separators between values stay: "A$$B$$"
// becomes "A$$B".
void ChopTrailing(QString& text, QChar c) {
    qsizetype n = text.size();
    while (n > 0 && text[n - 1] == c)
        --n;
    text.truncate(n);
}

// One row as the builder and parser address it: by slot when the row numbers its columns,
// else by name. Row is nullptr for an absent or closed row.
struct TRowRef {
    const THostRow* Row = nullptr;
    const THostRowSlots* Slots = nullptr;

    bool Has(qsizetype entry, const QString& name) const {
        // Slots are indexed by table entry, not by column; -1 marks a column the row lacks.
        return Row && (Slots ? Slots->Slots[size_t(entry)] >= 0 : Row->HasField(name));
    }
};

// The value of a column the row has, as GetFieldValue gives it.
QString ValueOf(const THostRow* row, const QString& fieldName) {
    try {
        if (!row->IsEncrypted(fieldName))
            return row->GetText(fieldName);
        if (row->IsEncryptedDate(fieldName)) {
            const QDate date = row->DateValue(fieldName);
            return date.isValid() ? date.toString("yyyyMMdd").trimmed() : QString();
        }
        return row->GetText(fieldName).trimmed();
    } catch (...) {
        return {};
    }
}

// Appends the same value of table entry `entry` to out; enciphered columns are few and go by
// name.
void AppendValue(const TRowRef& ref, qsizetype entry, const QString& fieldName, QString& out) {
    if (!ref.Slots || ref.Slots->Encrypted[size_t(entry)]) {
        out += ValueOf(ref.Row, fieldName);
        return;
    }
    // AppendTextAt may have added part of its text before it throws; cutting back to start empties
    // this value and keeps the earlier ones whole.
    const qsizetype start = out.size();
    try {
        ref.Row->AppendTextAt(ref.Slots->Slots[size_t(entry)], out);
    } catch (...) {
        out.truncate(start);
    }
}

int WidthAt(const TRowRef& ref, qsizetype entry, const QString& fieldName) {
    return ref.Slots ? ref.Slots->Widths[size_t(entry)] : ref.Row->WidthOf(fieldName);
}

void StoreAt(const TRowRef& ref, qsizetype entry, const QString& fieldName, QStringView value) {
    // TRowRef holds const rows because the builder uses it too. Only HublinkParseIncoming stores,
    // and its rows came in as non-const pointers.
    THostRow* row = const_cast<THostRow*>(ref.Row);
    if (ref.Slots)
        row->SetTextAt(ref.Slots->Slots[size_t(entry)], value);
    else
        row->SetText(fieldName, value.toString());
}

bool SingleValue(const TRowRef& main, int recordType, int section) {
    if (!main.Slots)
        return TParse::IsSingleValueSection(main.Row, recordType, section);
    // The last flag answers for every section past the table. With a last section of 9 there are
    // 11 flags, and sections 10, 11 and 12 all read index 10.
    const std::vector<char>& single = main.Slots->SingleValue;
    return single[std::min(size_t(section), single.size() - 1)] != 0;
}

} // namespace

const THostRowSlots* TParse::SlotsOf(const THostRow* row, int recordType) {
    if (!row || !THostFieldTables::IsValidType(recordType))
        return nullptr;
    // Key 0 marks a row that is addressed by name only, so nothing is resolved for it.
    const quint64 key = row->LayoutKey();
    if (key == 0)
        return nullptr;
    THostRowSlots& s = row->Resolved[size_t(recordType)];
    if (s.Key == key)
        return &s;
    // Cleared first and set again last: if a call on the row throws midway, the half-filled arrays
    // do not pass for the current layout.
    s.Key = 0;
    const QList<THostFieldEntry>& entries = THostFieldTables::Table(recordType);
    s.Slots.assign(size_t(entries.size()), -1);
    s.Encrypted.assign(size_t(entries.size()), 0);
    s.Widths.assign(size_t(entries.size()), 0);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QString& name = entries[i].FieldName;
        const int slot = row->SlotOf(name);
        if (slot < 0)
            continue;
        s.Slots[size_t(i)] = slot;
        s.Encrypted[size_t(i)] = row->IsEncrypted(name) ? 1 : 0;
        s.Widths[size_t(i)] = row->WidthOf(name);
    }
    // Sections 0 to the last one, and one more standing for every section past the table.
    const int last = entries.isEmpty() ? 0 : entries.last().Section;
    s.SingleValue.assign(size_t(last) + 2, 0);
    for (int section = 0; section <= last + 1; ++section)
        s.SingleValue[size_t(section)] = IsSingleValueSection(row, recordType, section) ? 1 : 0;
    s.Key = key;
    return &s;
}

bool TParse::EncField(const THostRow* table, const QString& fieldName) {
    return table && table->IsOpen() && table->HasField(fieldName) && table->IsEncrypted(fieldName);
}

// Unlike the builder, this checks no record type: table2 is used whenever it is open and has a
// column the main row lacks.
QString TParse::GetFieldValue(const THostRow* table, const THostRow* table2, const QString& fieldName) {
    const THostRow* row = nullptr;
    if (table && table->IsOpen() && table->HasField(fieldName))
        row = table;
    else if (table2 && table2->IsOpen() && table2->HasField(fieldName))
        row = table2;
    return row ? ValueOf(row, fieldName) : QString();
}

bool TParse::SetFieldValue(THostRow* table, THostRow* table2, const QString& fieldName, const QString& value) {
    if (table && table->IsOpen() && table->HasField(fieldName)) {
        table->SetText(fieldName, value);
        return true;
    }
    if (table2 && table2->IsOpen() && table2->HasField(fieldName)) {
        table2->SetText(fieldName, value);
        return true;
    }
    return false;
}

bool TParse::IsSingleValueSection(const THostRow* table, int recordType, int section) {
    if (section <= 1 || !table || !table->IsOpen())
        return false;
    const QList<THostFieldEntry>& entries = THostFieldTables::Table(recordType);
    if (entries.isEmpty())
        return false;
    // A section past the table is judged by the last entry, a section without entries by the next
    // section that has some. With entries in sections 1, 3 and 9, section 2 is judged by section 3
    // and section 12 by section 9.
    const THostFieldEntry* pick = &entries.last();
    for (const THostFieldEntry& e : entries)
        if (e.Section >= section) {
            pick = &e;
            break;
        }
    const QString& name = pick->FieldName;
    if (!table->HasField(name) || !table->IsMemo(name))
        return false;
    return !table->IsEncrypted(name) || name.compare("Section9", Qt::CaseInsensitive) == 0;
}

// Separators are written for every position and the surplus is cut afterwards. With entries at
// 1/1, 1/3 and 3/1 holding X, Y and Z, the text grows to "X$$Y$", is cut and extended to "X$$Y^^",
// and ends as "X$$Y^^Z%". error is written only when a value is refused.
bool TParse::HublinkBuildOutgoing(const THostRow* table, const THostRow* table2, QString& text, int recordType,
                                  QString* error) {
    if (!THostFieldTables::IsValidType(recordType))
        return true;
    const THostRow* open = table && table->IsOpen() ? table : nullptr;
    const THostRow* second = Second(table2, recordType);
    const TRowRef main{open, SlotsOf(open, recordType)};
    const TRowRef companion{second, SlotsOf(second, recordType)};
    const QList<THostFieldEntry>& entries = THostFieldTables::Table(recordType);
    // Built in place: the caller's buffer is reused when it is its own.
    QString& out = text;
    out.resize(0);
    int section = 1;
    int position = 1;
    bool single = false;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const THostFieldEntry& e = entries[i];
        if (e.Section != section) {
            // Must run before the "^" is added, while the "$" to be dropped are still at the end
            // of the text.
            ChopTrailing(out, '$');
            for (; section < e.Section; ++section)
                out += '^';
            position = 1;
            // Only the main row decides this, even when the value then comes from the companion.
            single = SingleValue(main, recordType, section);
        }
        for (; position < e.Position; ++position)
            out += '$';
        // A column that neither row has still gets its "$" below, so the later positions keep
        // their numbers.
        const TRowRef* from = main.Has(i, e.FieldName) ? &main : companion.Has(i, e.FieldName) ? &companion : nullptr;
        const qsizetype start = out.size();
        if (from)
            AppendValue(*from, i, e.FieldName, out);
        // The value is checked where it landed; a refused one empties the whole text.
        bool wide = false;
        for (qsizetype k = start; k < out.size(); ++k) {
            const QChar c = out.at(k);
            if (c == u'^' || c == u'%' || (c == u'$' && !single)) {
                if (error)
                    *error = QString("The value of %1 holds \"%2\", which cannot be sent to the host. "
                                     "Please correct it and send again.")
                                 .arg(e.FieldName, QString(c));
                text.clear();
                return false;
            }
            wide = wide || c.unicode() > 0xFF;
        }
        // The host record is 8-bit text: a character outside Latin-1 would arrive as "?".
        if (wide) {
            // Told only after the whole value was scanned, so a separator in the same value is
            // reported first.
            if (error)
                *error = TLatin1::UnstorableMessage(e.FieldName, out.sliced(start)) +
                         QStringLiteral(". Please correct it and send again.");
            text.clear();
            return false;
        }
        out += u'$';
        ++position;
    }
    // The "$" go first because they stand behind the last "^": "A^$$" becomes "A^" and then "A".
    // Earlier sections were already cut in the loop.
    ChopTrailing(out, '$');
    ChopTrailing(out, '^');
    out += u'%';
    return true;
}

// Walks the reply once and stores at each separator: "X$$Y^^Z%" puts X at 1/1, Y at 1/3 and Z at
// 3/1, while the empty position 1/2 and section 2 store nothing.
int TParse::HublinkParseIncoming(THostRow* table, THostRow* table2, const QString& text, int recordType,
                                 QString* fault) {
    if (fault)
        fault->clear();
    if (!THostFieldTables::IsValidType(recordType))
        return 0;
    const THostRow* open = table && table->IsOpen() ? table : nullptr;
    const THostRow* second = Second(table2, recordType);
    const TRowRef main{open, SlotsOf(open, recordType)};
    const TRowRef companion{second, SlotsOf(second, recordType)};
    const QList<THostFieldEntry>& entries = THostFieldTables::Table(recordType);
    const QStringView all(text);
    int section = 1;
    int position = 1;
    bool single = false;
    qsizetype valueStart = 0;
    qsizetype searchFrom = 0;
    // The last position of each section of the table (0 for a section without entries).
    const int lastSection = entries.isEmpty() ? 0 : entries.last().Section;
    // An empty table gives one element and a lastSection of 0. Sections count from 1, so each
    // lookup compares the section with lastSection before it indexes.
    std::vector<int> lastPosition(size_t(lastSection) + 1, 0);
    for (const THostFieldEntry& e : entries)
        if (e.Section <= lastSection)
            lastPosition[size_t(e.Section)] = std::max(lastPosition[size_t(e.Section)], int(e.Position));
    int overfull = 0;
    // A value where the table has no place, or one longer than its column, shows the reply does
    // not follow the layout (a "$" or "^" inside a value shifted what follows); the first such
    // fault is told.
    auto misfit = [&](const QString& why) {
        if (fault && fault->isEmpty())
            *fault = why;
    };
    // The returned section and fault are kept apart: after an earlier overlong value, fault keeps
    // that text while overfull still takes the section.
    auto surplus = [&] {
        if (!overfull) {
            overfull = section;
            misfit(QString("section %1 holds more values than its field table").arg(section));
        }
    };

    auto store = [&](qsizetype end) {
        if (end <= valueStart)
            return;  // an empty value leaves the column as it was
        if (section > lastSection || position > lastPosition[size_t(section)]) {
            surplus();
            return;
        }
        // The search resumes where it stopped, which works because the section and position pair
        // never goes back during the walk.
        while (searchFrom < entries.size() &&
               (entries[searchFrom].Section < section ||
                (entries[searchFrom].Section == section && entries[searchFrom].Position < position)))
            ++searchFrom;
        // A gap between two positions of the table drops its value without a fault, unlike a
        // position past the section's end.
        if (searchFrom >= entries.size() || entries[searchFrom].Section != section ||
            entries[searchFrom].Position != position)
            return;
        const QString& name = entries[searchFrom].FieldName;
        const QStringView value = all.mid(valueStart, end - valueStart);
        const TRowRef* into = main.Has(searchFrom, name) ? &main : companion.Has(searchFrom, name) ? &companion : nullptr;
        if (!into)
            return;
        // A width of 0 or less turns the check off. An overlong value is reported and still handed
        // to the row.
        if (const int width = WidthAt(*into, searchFrom, name); width > 0 && value.size() > width)
            misfit(QString("value at section %1, position %2 is longer than its column %3 (%4 characters)")
                       .arg(section)
                       .arg(position)
                       .arg(name)
                       .arg(width));
        StoreAt(*into, searchFrom, name, value);
    };

    for (qsizetype i = 0; i < all.size(); ++i) {
        const QChar c = all[i];
        // Ends the walk even inside a single-value section; text behind the "%" is ignored.
        if (c == u'%') {
            store(i);
            return overfull;
        }
        if (c == u'$' && !single) {
            store(i);
            ++position;
            valueStart = i + 1;
            // Checked at the "$" itself, so an empty surplus position is noticed too: with two
            // positions in the table, "A$B$" already opens a third. Past the last section only a
            // value counts, through store.
            if (section <= lastSection && position > lastPosition[size_t(section)])
                surplus();
        } else if (c == u'^') {
            store(i);
            ++section;
            position = 1;
            // Decided on entering the section; a "$" in its value then matches neither branch and
            // stays part of the value.
            single = SingleValue(main, recordType, section);
            valueStart = i + 1;
        }
    }
    // Without a closing "%" the last value has not been stored yet.
    store(all.size());
    return overfull;
}
