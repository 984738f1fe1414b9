#pragma once
#include <QList>
#include <QString>
#include <QSet>
#include <QStringList>
#include <memory>
#include <optional>

class TDataSet;
class TDatabase;
class TEncTable;

// The registrations a spreadsheet brought into the company's import table (rows whose MsgInd is
// "XLSC"): applying a default-value template to them and copying them into QzRegt with their
// expiration dates, decoded vehicle and a reserved plate and year sticker.
//
// Copying one deal is one transaction: the registration it replaces goes only together with
// the new row, its plate and sticker reservations and the removal of its import rows; when an
// item is missing everything stays as it was (no item is left reserved). Messages go through
// TMessages. Expects TModuleEnvironment and TDealImportServices (inventory, VIN decoder).
class TImportXLS {
public:
    struct TDates {
        bool Valid = false;
        QString Fee2;          // registration expiration, yyyymmdd
        QString PlateExpDate;  // yyyymmdd
        QString StickerCode;   // year-sticker tag code ("Y27")
    };
    // The dates of a plate issued on issueDate (yyyymmdd); not valid when empty or no date.
    static TDates ExpirationDates(const QString& issueDate);

    explicit TImportXLS(const QString& companyFolder);
    ~TImportXLS();

    // The row texts of the "XLSC" import rows (TImportSelection).
    QStringList RowTexts(const QStringList& columns);
    // Template id of a description; 0 when none.
    int TemplateId(const QString& description);
    // Descriptions of the default-value templates, sorted.
    QStringList TemplateNames();
    QString TemplateName(int id);
    // Applies a template's values to the import rows of the controls (one transaction).
    void ApplyTemplate(const QStringList& controls, int templateId);
    // Copies one import row; false when it was not copied (the reason shown). A row whose
    // value its column cannot hold (Refusal) is refused: it stays in the import table, takes
    // no plate or sticker, and its reason goes to the run's summary and import log.
    bool CopyControl(const QString& control);
    // Why the current import row may not be copied: the refusal its reader marked on it, or a
    // money column that holds no whole number of cents; nothing when it may.
    static std::optional<QString> Refusal(TDataSet& import);
    // Deletes the import rows of the controls.
    void DeleteControls(const QStringList& controls);

    // The company database the copies write (one transaction may hold several).
    TDatabase& Database() { return Db(); }
    // Forgets the tables and what they held (after the rows changed elsewhere).
    void Reset();

private:
    TDatabase& Db();
    bool Copy(const QString& control);
    TEncTable& ImportTable();
    TEncTable& RegTable();
    // Whether a registration of the control number may exist (any case): the numbers of the
    // registration table read once, then every number copied.
    bool MayExist(const QString& control);

    QString Company;
    // Open for the dialog's life: a run of 2,000 rows opens each once, not once per row.
    std::unique_ptr<TEncTable> Import, Reg;
    std::optional<QSet<QString>> Known;
};
