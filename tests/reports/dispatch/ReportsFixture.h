#pragma once
#include <QImage>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <memory>
#include <utility>

#include "database/modules/ModulesFixture.h"
#include "reports/dispatch/dmReport.h"

// A station with one company for the printed documents: the company's tables (deals,
// communication rows, inventory, logos, QA fees, posting status), the insurance companies, the
// dispatcher with its services pointing at the test's folders, printing to numbered PDF files
// (the "file printer"), previews captured as page texts.
class TReportsTest : public TModulesTest {
public:
    using TRow = QList<std::pair<QString, QString>>;

protected:

    void SetUp() override;
    void TearDown() override;

    // A deal row with sensible values; overrides replace or add fields.
    static TRow Deal(const QString& control, const TRow& overrides = {});
    // Inserts into a table of the company (enciphering table for the registration family).
    void AddRow(const QString& table, const TRow& values);
    void AddDeal(const QString& control, const TRow& overrides = {}) { AddRow("QzRegt", Deal(control, overrides)); }
    // Opens the shared query on SQL with parameters.
    void OpenQuery(const QString& sql, const QVariantMap& params = {});
    void OpenDeals() { OpenQuery("SELECT * FROM QzRegt ORDER BY Control"); }
    // A field of a deal as the table holds it.
    QString DealField(const QString& control, const QString& field);

    // The PDF files printed so far, in order.
    QStringList Jobs() const { return PrintedFiles; }
    // Page texts of a printed file.
    static QStringList Texts(const QString& pdf);
    // A page of a PDF rendered at dpi.
    static QImage RenderPdf(const QString& pdf, int page, double dpi);
    // Sets a printer group's offsets and names the file printer.
    void SetGroup(int group, int top, int left, int copies = 1);

    TReportServices Services;
    std::unique_ptr<TdmReport> Rpt;
    TCompanyRec Company;
    bool Prompts = false;
    int StationType = 0;
    QDate LastProcessed;
    int PrintLogo = 0;
    QString LogoId;
    QString PrintFolder;
    QStringList PrintedFiles;
    bool FailPrinting = false;
    QList<QStringList> Previews;        // page texts of each preview
    QStringList ShownFiles;             // saved reports shown
    QStringList LogLines;
};

// Position of needle in haystack, -1 when absent.
inline int At(const QString& haystack, const QString& needle) { return int(haystack.indexOf(needle)); }

// The PDF417 symbols found in a picture, as bytes.
QList<QByteArray> DecodePdf417(const QImage& image);
