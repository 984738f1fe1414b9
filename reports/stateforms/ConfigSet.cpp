/*
 * Turns the state-form configurations into text lines and back. LoadFromFile walks the lines with
 * one running index, giving deal lines to ParseDeal and choice lines to ParseLine; SaveToFile
 * writes the same order through IssueDeal and IssueLine. Reading and writing must therefore change
 * together. Configurations and choices are held by pointer, so a reference from AddConfig or
 * AddChoice stays valid while its list grows.
 */
#include "reports/stateforms/ConfigSet.h"

#include "reports/stateforms/StateFormsText.h"

// The test has(n) counts fields from 1 while f.at counts from 0: a line of three fields sets Id,
// Selected and Caption and leaves the rest. A number that does not parse becomes 0.
void TChoiceItem::ParseLine(const QString& line, const QString& sdefPrn, const QString& sdefprnbin) {
    const QStringList f = TStateFormsText::SplitCsv(line);
    const auto has = [&](int pos) { return f.size() >= pos; };
    if (has(1))
        Id = f.at(0).trimmed().toInt();
    if (has(2))
        Selected = f.at(1) == QStringLiteral("1");
    if (has(3))
        Caption = f.at(2);
    if (has(4))
        FileName = f.at(3);
    // The default replaces a field that is there but blank; a line of four fields leaves Printer
    // as it was.
    if (has(5))
        Printer = f.at(4).trimmed().isEmpty() ? sdefPrn : f.at(4);
    if (has(6))
        PaperBin = f.at(5).trimmed().isEmpty() ? sdefprnbin : f.at(5);
    if (has(7))
        Copies = f.at(6).trimmed().toInt();
    if (has(8))
        Direct = f.at(7) == QStringLiteral("1");
}

QString TChoiceItem::IssueLine() const {
    return QStringList{QString::number(Id), Selected ? QStringLiteral("1") : QStringLiteral("0"), Caption, FileName,
                       Printer, PaperBin, QString::number(Copies), Direct ? QStringLiteral("1") : QStringLiteral("0")}
        .join(QLatin1Char(','));
}

TChoiceItem& TChoiceList::AddChoice() {
    FItems.push_back(std::make_unique<TChoiceItem>());
    return *FItems.back();
}

void TChoiceList::Copy(const TChoiceList& src) {
    // Clear would destroy the source's own items before they were copied.
    if (&src == this)
        return;
    Clear();
    for (const auto& item : src.FItems)
        AddChoice().CopyChoice(*item);
}

// Quotes go first, then the first comma splits key from text, so 01,Lease,new gives the key 01 and
// the text Lease,new.
void TConfig::ParseDeal(const QString& line) {
    QString clean = line;
    clean.remove(QLatin1Char('"'));
    const qsizetype comma = clean.indexOf(QLatin1Char(','));
    DealType.SetKey(comma < 0 ? clean : clean.left(comma));
    DealType.SetText(comma < 0 ? QString() : clean.mid(comma + 1));
}

QString TConfig::IssueDeal() const {
    return DealType.Text().isEmpty() ? DealType.Key() : DealType.Key() + QLatin1Char(',') + DealType.Text();
}

TConfig& TConfigSet::AddConfig() {
    FConfigs.push_back(std::make_unique<TConfig>());
    return *FConfigs.back();
}

bool TConfigSet::LoadFromFile(const QString& lfn, const QString& sdefPrn, const QString& sdefprnbin, QString* error) {
    Clear();
    QStringList lines;
    if (!TStateFormsText::ReadLines(lfn, lines)) {
        if (error)
            *error = QStringLiteral("Unable to read ") + lfn;
        return false;
    }
    qsizetype at = 0;
    bool ok = true;
    auto number = [&](int& value) {
        if (at >= lines.size()) {
            ok = false;
            return;
        }
        value = lines.at(at++).trimmed().toInt(&ok);
    };
    int n = 0;
    number(n);
    // Built aside and moved in at the end, so a damaged file leaves the set empty rather than half
    // filled.
    std::vector<std::unique_ptr<TConfig>> loaded;
    for (int c = 0; ok && c < n; ++c) {
        auto config = std::make_unique<TConfig>();
        if (at >= lines.size()) {
            ok = false;
            break;
        }
        config->ParseDeal(lines.at(at++));
        int m = 0;
        number(m);
        for (int j = 0; ok && j < m; ++j) {
            if (at >= lines.size()) {
                ok = false;
                break;
            }
            config->Choices.AddChoice().ParseLine(lines.at(at++), sdefPrn, sdefprnbin);
        }
        loaded.push_back(std::move(config));
    }
    if (!ok) {
        // The index has already moved past a bad count, so it equals that line's number counted
        // from 1.
        if (error)
            *error = QStringLiteral("Damaged configuration file (line %1): ").arg(at) + lfn;
        return false;
    }
    FConfigs = std::move(loaded);
    return true;
}

// One configuration with two choices gives five lines: 1, the deal line, 2 and the two choice
// lines.
bool TConfigSet::SaveToFile(const QString& lfn, QString* error) const {
    QStringList lines{QString::number(Count())};
    for (const auto& config : FConfigs) {
        lines << config->IssueDeal() << QString::number(config->Choices.Count());
        for (int j = 0; j < config->Choices.Count(); ++j)
            lines << config->Choices.GetChoice(j).IssueLine();
    }
    return TStateFormsText::WriteLines(lfn, lines, error);
}
