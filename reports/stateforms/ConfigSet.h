#pragma once
#include <QString>
#include <memory>
#include <vector>

#include "reports/stateforms/DealTypeList.h"

// One form of a deal type's configuration: print it or not, where, how often, and whether it
// goes straight to the printer.
class TChoiceItem {
public:
    qint32 Id = 0;
    bool Selected = false;
    QString Caption;
    QString FileName;
    QString Printer;
    QString PaperBin;
    qint32 Copies = 0;
    bool Direct = false;

    void CopyChoice(const TChoiceItem& other) { *this = other; }
    // Eight comma-separated fields; missing ones keep their initial values, further ones are
    // ignored. A blank printer or bin takes the given default.
    void ParseLine(const QString& line, const QString& sdefPrn, const QString& sdefprnbin);
    QString IssueLine() const;
};

class TChoiceList {
public:
    int Count() const { return int(FItems.size()); }
    void Clear() { FItems.clear(); }
    TChoiceItem& AddChoice();
    TChoiceItem& GetChoice(int idx) { return *FItems.at(size_t(idx)); }
    const TChoiceItem& GetChoice(int idx) const { return *FItems.at(size_t(idx)); }
    void Copy(const TChoiceList& src);

private:
    std::vector<std::unique_ptr<TChoiceItem>> FItems;
};

// A deal type with its choices (owned).
class TConfig {
public:
    TDealType DealType;
    TChoiceList Choices;
    void ParseDeal(const QString& line);
    QString IssueDeal() const;
};

// The configurations of "Configs.csv": a count line, then per configuration its deal line, a
// choice count and the choice lines.
class TConfigSet {
public:
    int Count() const { return int(FConfigs.size()); }
    TConfig& AddConfig();
    TConfig& GetConfig(int idx) { return *FConfigs.at(size_t(idx)); }
    const TConfig& GetConfig(int idx) const { return *FConfigs.at(size_t(idx)); }
    void Clear() { FConfigs.clear(); }
    // False, with the set empty and the reason in error, when the file cannot be read or does
    // not hold what its counts announce.
    bool LoadFromFile(const QString& lfn, const QString& sdefPrn, const QString& sdefprnbin, QString* error = nullptr);
    bool SaveToFile(const QString& lfn, QString* error = nullptr) const;

private:
    std::vector<std::unique_ptr<TConfig>> FConfigs;
};
