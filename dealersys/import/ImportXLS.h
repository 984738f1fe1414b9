#pragma once
#include <QList>
#include <QString>
#include <QStringList>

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

    // The row texts of the "XLSC" import rows (TImportSelection).
    QStringList RowTexts(const QStringList& columns);
    // Template id of a description; 0 when none.
    int TemplateId(const QString& description);
    // Descriptions of the default-value templates, sorted.
    QStringList TemplateNames();
    QString TemplateName(int id);
    // Applies a template's values to the import rows of the controls (one transaction).
    void ApplyTemplate(const QStringList& controls, int templateId);
    // Copies one import row; false when it was not copied (the reason shown).
    bool CopyControl(const QString& control);
    // Deletes the import rows of the controls.
    void DeleteControls(const QStringList& controls);

private:
    TDatabase& Db();
    QString Company;
};
