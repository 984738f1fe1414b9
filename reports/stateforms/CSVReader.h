#pragma once
#include <QString>
#include <QStringList>
#include <vector>

class TCSVRow {
public:
    explicit TCSVRow(QStringList fields) : FFields(std::move(fields)) {}
    QString GetField(int idx) const { return FFields.value(idx); }
    int Count() const { return int(FFields.size()); }

private:
    QStringList FFields;
};

class TCSVRowSet {
public:
    void AddRow(const TCSVRow& row) { FRows.push_back(row); }
    const TCSVRow& GetRow(int idx) const { return FRows.at(size_t(idx)); }
    int Count() const { return int(FRows.size()); }

private:
    std::vector<TCSVRow> FRows;
};

// Reads a report-field definition file at creation: line 1 the headers; every further line
// has control characters blanked, a "//" comment cut off (the rest trimmed), and is skipped when
// nothing was before the comment, when empty, or when exactly seven commas. A missing file
// says "No such file: " + path and leaves the reader empty.
class TCSVReader {
public:
    explicit TCSVReader(const QString& aFileName);
    const QStringList& Headers() const { return FHeaders; }
    const QStringList& Groups() const { return FGroups; }
    const QStringList& Lines() const { return FLines; }
    const TCSVRowSet& RowSet() const { return FRows; }
    bool Loaded() const { return FLoaded; }

    // The row a data line gives; false when the line is skipped.
    static bool RowOfLine(const QString& line, QStringList& fields);

private:
    bool FLoaded = false;
    QStringList FHeaders, FGroups, FLines;
    TCSVRowSet FRows;
};
