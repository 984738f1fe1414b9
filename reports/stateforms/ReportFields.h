#pragma once
#include <QHash>
#include <QIODevice>
#include <QStringList>
#include <memory>
#include <vector>

#include "reports/stateforms/RptFieldRecord.h"
#include "reports/stateforms/TreeList.h"

class TCSVReader;

struct TRptFldGroup {
    QString Name;
    int Indx = 0;
};

class TRptFldGroups {
public:
    void AddGroup(const QString& name, int indx);
    // The first group of that name, in any case; -1 when none.
    int Find(const QString& name) const;
    QString GetName(int idx) const { return FGroups.at(size_t(idx)).Name; }
    int GetIndx(int idx) const { return FGroups.at(size_t(idx)).Indx; }
    int Count() const { return int(FGroups.size()); }
    void Clear() {
        FGroups.clear();
        FIndex.clear();
    }

private:
    std::vector<TRptFldGroup> FGroups;
    QHash<QString, int> FIndex;  // case-folded name -> first group of it
};

// The records of a report-field definition, their groups and the three-level tree (group,
// field or sub-group header, sub-group member) the value builder walks. The tree owns the
// records placed in it; records left out of it (an unknown sub-group) are kept here.
class TReportFields {
public:
    static const QStringList& ColumnNames();
    static const QStringList& DisplayHeaders();

    // False (no records) for an unknown header name or more than nine columns, after the
    // error box; false silently when the reader holds no data rows.
    bool ReadCSV(const TCSVReader& rdr);
    void BuildTreeList();
    TRptFieldRecord* AddRecord(std::unique_ptr<TRptFieldRecord> record);
    TRptFieldRecord* GetRecord(int idx) const { return FRecords.at(size_t(idx)); }
    int Count() const { return int(FRecords.size()); }
    void Clear();
    const TRptFldGroups& Groups() const { return FGroups; }
    const TTreeList& Tree() const { return FTree; }

private:
    TRptFldGroups FGroups;
    std::vector<TRptFieldRecord*> FRecords;
    // Records not (yet) in the tree, at the index of FRecords (empty once the tree owns it).
    std::vector<std::unique_ptr<TRptFieldRecord>> FLoose;
    TTreeList FTree;
};

// Values of the definition's object stream: Booleans 1 byte, integers 4 bytes signed, texts a
// 4-byte count of UTF-16 units and the units, all little-endian. Reads fail on short data.
class TObjStream {
public:
    explicit TObjStream(QIODevice& device) : FDevice(device) {}
    void WriteBool(bool value);
    void WriteInt(qint32 value);
    void WriteText(const QString& value);
    bool ReadBool(bool& value);
    bool ReadInt(qint32& value);
    bool ReadText(QString& value);

private:
    QIODevice& FDevice;
};

class TReportDef {
public:
    QString ReportName() const { return FName; }
    QString ReportTitle() const { return FTitle; }
    void SetReportName(const QString& value) {
        FName = value;
        FModified = true;
    }
    void SetReportTitle(const QString& value) {
        FTitle = value;
        FModified = true;
    }
    bool Modified() const { return FModified; }
    TReportFields& ReportFields() { return FFields; }
    bool ReadCSV(const TCSVReader& rdr);
    void Save(QIODevice& device);
    // False when the stream is short or damaged (the definition is then empty).
    bool Load(QIODevice& device);

private:
    QString FName, FTitle;
    bool FModified = false;
    TReportFields FFields;
};
