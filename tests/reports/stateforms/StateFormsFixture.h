#pragma once
#include <QByteArray>
#include <QMap>
#include <QString>

#include "common/QtPrinters.h"
#include "common/TempRoot.h"
#include "reports/stateforms/FldDefs.h"
#include "shell/forms/PrinterSource.h"

// A printer source with fictional printers and bins.
class TFakePrinters : public TPrinterSource {
public:
    QStringList Names;
    QString Current;
    QMap<QString, QList<TPaperBin>> Bins;
    QStringList Unreadable;
    QStringList PrinterNames() const override { return Names; }
    QString CurrentPrinterName() const override { return Current; }
    bool PaperBins(const QString& printer, QList<TPaperBin>& bins) const override {
        if (Unreadable.contains(printer))
            return false;
        bins = Bins.value(printer);
        return true;
    }
};

class TStateFormsTest : public TTempRootTest {
protected:
    static void WriteFile(const QString& path, const QByteArray& bytes);
    static QByteArray ReadFile(const QString& path);
    // A plain PDF of the given pages (Letter), each page showing its number.
    static QByteArray PlainPdf(int pages);
    static void SaveDefs(const QString& path, const TFldDefs& defs);
    // A field definition: kind, page, name, bounds (points from the top left), size.
    static TFldDef& AddDef(TFldDefs& defs, int typ, int pag, const QString& nam, double left, double top, double width,
                           double height, double siz = 10);
    static void AddKid(TFldDef& def, int pag, const QString& cap, double left, double top, double size = 14);
};

#include <QVariantMap>

#include "database/crypto/InitEnc.h"

// A station with one company and one deal: the company table in DATA, the deal (with an
// enciphered licence and birth date) in the company folder, body and make names in TBLS, and a
// fixed database key installed.
class TDealStationTest : public TStateFormsTest {
protected:
    void SetUp() override;
    void TearDown() override;
    QString DataPath() const { return TempPath("DATA/"); }
    QString CompanyPath() const { return TempPath("DATA/Company 1/"); }
    QString TblsPath() const { return TempPath("TBLS/"); }
    // Changes columns of the deal row.
    void SetDeal(const QVariantMap& values);
    // Adds a text column to the deal table (columns of other editions' layouts).
    void AddDealColumn(const QString& name, const QString& value);
    // Another deal: the fixture deal's values with these changes.
    void InsertDeal(const QVariantMap& changes);

    static const QVariantMap& DealValues();
    TInitEnc Init{QStringLiteral("A1B2C3D4E5F60718")};

private:
    TInitEnc* Previous = nullptr;
};
