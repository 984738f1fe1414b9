#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

// A deal type: a key of at most 2 characters and a text of at most 30.
class TDealType {
public:
    static constexpr int KeyLength = 2;
    static constexpr int TextLength = 30;
    QString Key() const { return FKey; }
    QString Text() const { return FText; }
    void SetKey(const QString& key) { FKey = key.left(KeyLength); }
    void SetText(const QString& text) { FText = text.left(TextLength); }
    void Copy(const TDealType& other) {
        FKey = other.FKey;
        FText = other.FText;
    }

private:
    QString FKey, FText;
};

// Shared reading of the two header-and-pairs lists ("DealTypes.csv", "Forms.csv"): line 1 is the
// header; a line that is empty, exactly ",," or starts with "//" is skipped; every other line
// gives its first two fields (a line of one field keeps an empty second field). A missing file
// says "No such file: " + path and leaves the list empty.
class TPairFile {
public:
    QDateTime FileDate;
    QStringList Headers;
    // False when the file is missing or unreadable.
    bool Read(const QString& lfn, std::vector<std::pair<QString, QString>>& rows);
};

class TDealTypeList {
public:
    QDateTime FileDate() const { return FFile.FileDate; }
    const QStringList& Headers() const { return FFile.Headers; }
    void ReadFile(const QString& lfn);
    int Count() const { return int(FDeals.size()); }
    // Throws std::out_of_range outside the list.
    const TDealType& GetDeal(int idx) const { return FDeals.at(size_t(idx)); }

private:
    TPairFile FFile;
    std::vector<TDealType> FDeals;
};

struct TReportItem {
    QString FileName;
    QString Title;
};

class TReportList {
public:
    QDateTime FileDate() const { return FFile.FileDate; }
    const QStringList& Headers() const { return FFile.Headers; }
    // The folder arguments are kept for the callers' sake and not used.
    void ReadFile(const QString& lfn, const QString& src = QString(), const QString& rpt = QString());
    int Count() const { return int(FReports.size()); }
    const TReportItem& GetReport(int idx) const { return FReports.at(size_t(idx)); }

private:
    TPairFile FFile;
    std::vector<TReportItem> FReports;
};
