#include "hostlink/Parse.h"
#include "platform/Latin1.h"

namespace {

const THostRow* Second(const THostRow* table2, int recordType) {
    if (!table2 || !THostFieldTables::AcceptsSecondRow(recordType) || !table2->IsOpen())
        return nullptr;
    return table2;
}

void ChopTrailing(QString& text, QChar c) {
    qsizetype n = text.size();
    while (n > 0 && text[n - 1] == c)
        --n;
    text.truncate(n);
}

} // namespace

bool TParse::EncField(const THostRow* table, const QString& fieldName) {
    return table && table->IsOpen() && table->HasField(fieldName) && table->IsEncrypted(fieldName);
}

QString TParse::GetFieldValue(const THostRow* table, const THostRow* table2, const QString& fieldName) {
    const THostRow* row = nullptr;
    if (table && table->IsOpen() && table->HasField(fieldName))
        row = table;
    else if (table2 && table2->IsOpen() && table2->HasField(fieldName))
        row = table2;
    if (!row)
        return {};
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

bool TParse::HublinkBuildOutgoing(const THostRow* table, const THostRow* table2, QString& text, int recordType,
                                  QString* error) {
    if (!THostFieldTables::IsValidType(recordType))
        return true;
    const THostRow* second = Second(table2, recordType);
    QString out;
    int section = 1;
    int position = 1;
    bool single = false;
    for (const THostFieldEntry& e : THostFieldTables::Table(recordType)) {
        if (e.Section != section) {
            ChopTrailing(out, '$');
            for (; section < e.Section; ++section)
                out += '^';
            position = 1;
            single = IsSingleValueSection(table, recordType, section);
        }
        for (; position < e.Position; ++position)
            out += '$';
        const QString value = GetFieldValue(table, second, e.FieldName);
        for (QChar c : value) {
            if (c == '^' || c == '%' || (c == '$' && !single)) {
                text.clear();
                if (error)
                    *error = QString("The value of %1 holds \"%2\", which cannot be sent to the host. "
                                     "Please correct it and send again.")
                                 .arg(e.FieldName, QString(c));
                return false;
            }
        }
        // The host record is 8-bit text: a character outside Latin-1 would arrive as "?".
        const QString unstorable = TLatin1::UnstorableMessage(e.FieldName, value);
        if (!unstorable.isEmpty()) {
            text.clear();
            if (error)
                *error = unstorable + QStringLiteral(". Please correct it and send again.");
            return false;
        }
        out += value;
        out += '$';
        ++position;
    }
    ChopTrailing(out, '$');
    ChopTrailing(out, '^');
    out += '%';
    text = out;
    return true;
}

void TParse::HublinkParseIncoming(THostRow* table, THostRow* table2, const QString& text, int recordType) {
    if (!THostFieldTables::IsValidType(recordType))
        return;
    THostRow* second = const_cast<THostRow*>(Second(table2, recordType));
    const QList<THostFieldEntry>& entries = THostFieldTables::Table(recordType);
    int section = 1;
    int position = 1;
    bool single = false;
    qsizetype valueStart = 0;
    qsizetype searchFrom = 0;

    auto store = [&](qsizetype end) {
        if (end <= valueStart)
            return;  // an empty value leaves the column as it was
        const QString value = text.mid(valueStart, end - valueStart);
        while (searchFrom < entries.size() &&
               (entries[searchFrom].Section < section ||
                (entries[searchFrom].Section == section && entries[searchFrom].Position < position)))
            ++searchFrom;
        if (searchFrom < entries.size() && entries[searchFrom].Section == section &&
            entries[searchFrom].Position == position)
            SetFieldValue(table, second, entries[searchFrom].FieldName, value);
    };

    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == '%') {
            store(i);
            return;
        }
        if (c == '$' && !single) {
            store(i);
            ++position;
            valueStart = i + 1;
        } else if (c == '^') {
            store(i);
            ++section;
            position = 1;
            single = IsSingleValueSection(table, recordType, section);
            valueStart = i + 1;
        }
    }
    store(text.size());
}
