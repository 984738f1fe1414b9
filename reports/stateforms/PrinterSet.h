#pragma once
#include <QString>
#include <memory>
#include <stdexcept>
#include <vector>

class TPrinterSource;

struct TPrinterDef {
    QString Name, Share, Server, Driver, Port;
};

class TPrinterSet {
public:
    int Count() const { return int(FPrinters.size()); }
    void AddPrinter(const TPrinterDef& def) { FPrinters.push_back(def); }
    // nullptr outside the list.
    const TPrinterDef* GetPrinter(int idx) const {
        return idx >= 0 && idx < Count() ? &FPrinters[size_t(idx)] : nullptr;
    }

private:
    std::vector<TPrinterDef> FPrinters;
};

// A paper bin: name (at most 24 characters) and the number the printer knows it by.
struct TBinDef {
    QString BinName;
    quint16 TrayIdx = 0;
};

class TBinList {
public:
    void Clear() { FBins.clear(); }
    int Count() const { return int(FBins.size()); }
    void AddBinDef(const TBinDef& def) { FBins.push_back(TBinDef{def.BinName.left(24), def.TrayIdx}); }
    const TBinDef& GetBinDef(int idx) const { return FBins.at(size_t(idx)); }
    QString GetDefaultBinName() const { return FBins.empty() ? QString() : FBins.front().BinName; }
    // The number of the first bin of that exact name; -1 when none.
    int FindTrayIdx(const QString& name) const;

private:
    std::vector<TBinDef> FBins;
};

// One print job of a filled form.
struct TPrtInfo {
    QString PrtName;
    QString BinName;
    quint16 TrayIdx = 0;
    quint16 Collate = 1;
    qint32 Copies = 1;
    quint16 Orient = 1;  // 1 portrait, 2 landscape
    bool Direct = false;
};

// A printer's bins could not be read.
class EPrinterBins : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Printer operations over the printer source (the desktop's printers, or a test's).
class TStateFormPrinters {
public:
    static constexpr quint16 DefaultTray = 65535;
    static std::unique_ptr<TPrinterSet> LoadPrinters(const TPrinterSource& source);
    static std::unique_ptr<TPrinterDef> GetDefaultPrinterDef(const TPrinterSource& source);
    // Appends the printer's bins; a printer reporting none leaves bins as they are. Throws
    // EPrinterBins when the printer's bins cannot be read.
    static void LoadBins(const TPrinterSource& source, const TPrinterDef& prt, TBinList& bins);
    // info.TrayIdx := the number of info.BinName on prt; 65535 when the printer has no such bin
    // or its bins cannot be read (the printer then uses its default source).
    static void SetTrayIdx(const TPrinterSource& source, const TPrinterDef& prt, TPrtInfo& info);
    static bool IsExistingFile(const QString& path);
};
