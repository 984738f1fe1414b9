/*
 * Prints the state forms of one deal. PrintDmvForms reads the deal's type key from its table,
 * finds the configuration with that key, replaces missing printers in a copy and hands the copy to
 * the dialog, which is either shown or told to print at once. An override set through
 * PrintOverride stays in this object, so later deals of the same press reuse the first deal's
 * choices. Column reads borrow the shared report query and have to hand it back as they found it.
 */
#include "reports/stateforms/DmvPrint.h"

#include "database/catalogue/MarlowTableType.h"
#include "database/crypto/EncQuery.h"
#include "database/engine/Field.h"
#include "platform/Messages.h"
#include "reports/stateforms/CfgSetup.h"
#include "reports/stateforms/HostInfo.h"
#include "reports/stateforms/StateFormsServices.h"
#include "reports/stateforms/frmPrintPDFs.h"

namespace {
// The catalogue's name of a registration or deal table; empty for any other name.
QString DealTable(const QString& file) {
    const QString wanted = TableNameOfFile(file.trimmed());
    for (int i = 0; i < MarlowTableTypeCount; ++i)
        if (!wanted.isEmpty() && MarlowTableName(i).compare(wanted, Qt::CaseInsensitive) == 0)
            return MarlowTableName(i);
    return QString();
}

// Gives the text of one column of the first row whose Control matches, or an empty string for an
// unknown table, an unknown column, no row or an exception.
QString ReadColumn(const QString& dbn, const QString& src, const QString& fld, const QString& ctl) {
    TEncQuery& query = TStateFormsServices::Instance().ReportQuery();
    // The query is the report dispatcher's: it goes back to its own database afterwards, or
    // every later report would read this company's folder.
    const QString database = query.DatabaseName();
    QString value;
    try {
        query.Close();
        // A table name cannot be a query parameter and goes into the SQL text, so it is taken from
        // the catalogue and not from the caller; the control value goes in as a parameter.
        const QString table = DealTable(src);
        if (!table.isEmpty()) {
            query.SetDatabaseName(dbn);
            query.SetSQL(QStringLiteral("Select * from %1 where Control = :ctl").arg(table));
            query.ClearParams();
            query.SetParam(QStringLiteral("ctl"), ctl);
            query.Open();
            query.First();
            if (TField* field = query.FindField(fld); field && !query.IsEmpty())
                value = field->AsString();
        }
    } catch (const std::exception&) {
        value.clear();
    }
    // Cleaning up has its own try blocks, so a failure here does not lose the value already read.
    try {
        query.Close();
        query.SetSQL(QString());
        query.ClearParams();
    } catch (const std::exception&) {
    }
    try {
        // The database name is put back once the query is closed; if closing failed, the query is
        // left on its present database.
        if (!query.Active())
            query.SetDatabaseName(database);
    } catch (const std::exception&) {
    }
    return value;
}
}  // namespace

QString TDmvPrint::NoDealTypeText(const QString& control, const QString& column) {
    return QStringLiteral("Deal %1 has no deal type (its %2 is empty): no DMV forms were printed.").arg(control, column);
}

QString TDmvPrint::NoFormsText(const QString& control, const QString& key) {
    // Both values are filled in by one arg call, so a percent sign inside the key is not taken for
    // a placeholder. The key is %1 and the control %2, the reverse of the parameter order.
    return QStringLiteral("No DMV forms are set for this kind of deal (deal type \"%1\"): none were printed for deal %2. "
                          "The forms of each deal type are chosen in the Report Configuration Screen.")
        .arg(key, control);
}

TDmvPrint::TDmvPrint(TCfgSetup* setup) : m_setup(setup ? setup : TCfgSetup::Instance()) {}

QString TDmvPrint::ReadDealField(const QString& dbn, const QString& src, const QString& fld, const QString& ctl) {
    return ReadColumn(dbn, src, fld, ctl);
}

// Needs a setup object; PrintDmvForms checks for one before calling. The cut to 2 matches
// TDealType::KeyLength, so the key compares equal to the configurations' stored keys.
QString TDmvPrint::GetDealKey(const QString& regt, const QString& ctrl) {
    return ReadColumn(TStateFormsServices::Instance().CompanyPath(), regt, m_setup->DealKey(), ctrl).left(2);
}

// Copies the choices, so they outlive the dialog that reports them. Calling it with false ends the
// override.
void TDmvPrint::PrintOverride(const TConfig& config, bool override) {
    bOverrideFlg = override;
    m_DefConfig.DealType.Copy(config.DealType);
    m_DefConfig.Choices.Copy(config.Choices);
}

void TDmvPrint::PrintDmvForms(const QString& cmpy, const QString& regt, const QString& ctrl, int seldealscnt) {
    if (!m_setup) {
        TMessages::Instance().MessageDlg(QStringLiteral("The DMV forms are not set up at this station: none were printed."),
                                         TMsgKind::Error, TMsgButtons::Ok);
        return;
    }
    TStateFormsServices& services = TStateFormsServices::Instance();
    THostInfo host;
    host.CompanyCMF = services.CompanyCMF();
    host.CompanyID = services.CompanyId();
    host.CompanyDBN = services.DataPath();
    host.CompanySRC = cmpy;
    host.QueryDBN = services.CompanyPath();
    host.QuerySRC = regt;
    host.QueryTBLS = services.TblsPath();
    host.Control = ctrl;
    if (ctrl.isEmpty())
        return;
    const QString key = GetDealKey(regt, ctrl);
    // The clerk pressed DMV Forms: a deal that gets none is told why.
    if (key.isEmpty()) {
        TMessages::Instance().MessageDlg(NoDealTypeText(ctrl, m_setup->DealKey()), TMsgKind::Information,
                                         TMsgButtons::Ok);
        return;
    }
    const TConfig* found = nullptr;
    // The first configuration with the key wins; upper and lower case count as the same.
    for (int i = 0; i < m_setup->Configs().Count() && !found; ++i)
        if (m_setup->Configs().GetConfig(i).DealType.Key().compare(key, Qt::CaseInsensitive) == 0)
            found = &m_setup->Configs().GetConfig(i);
    if (!found) {
        TMessages::Instance().MessageDlg(NoFormsText(ctrl, key), TMsgKind::Information, TMsgButtons::Ok);
        return;
    }
    // The press works on its own copy: a printer gone since the configuration was saved gives way
    // to the default printer for this press, and the clerk is told each time until it is mended.
    TConfig own;
    own.DealType.Copy(found->DealType);
    own.Choices.Copy(found->Choices);
    const TConfig* match = &own;
    QStringList missing = m_setup->FallBackToDefaultPrinter(own);
    // The override's choices come from an earlier deal and can name other printers, so they are
    // checked too. A name found in both is told once, whatever its case.
    if (bOverrideFlg)
        for (const QString& name : m_setup->FallBackToDefaultPrinter(m_DefConfig))
            if (!missing.contains(name, Qt::CaseInsensitive))
                missing << name;
    if (!missing.isEmpty())
        TMessages::Instance().MessageDlg(m_setup->FallbackText(missing), TMsgKind::Warning, TMsgButtons::Ok);
    host.DealType.SetKey(key);
    host.DealType.SetText(match->DealType.Text());

    TfrmPrintPDFs dialog(*m_setup);
    dialog.OnDecrypt = &TDmvPrint::ReadDealField;
    dialog.SetHostInfo(host);
    dialog.OnPrintOverride = [this](const TConfig& config, bool override) { PrintOverride(config, override); };
    if (bOverrideFlg) {
        // The override replaces the choices but not the deal type: after a first deal of type 01,
        // a deal of type 02 prints with 01's choices under type 02. It still needs a configuration
        // of its own to get this far.
        m_DefConfig.DealType.Copy(match->DealType);
        dialog.SetConfig(m_DefConfig);
    } else {
        dialog.SetApplyAllVisible(seldealscnt > 1);
        dialog.SetConfig(*match);
    }
    // With an override in force the dialog stays hidden, as the clerk has already chosen for the
    // whole press.
    if (m_setup->ShowConfig() && !bOverrideFlg) {
        ++m_dialogs;
        dialog.ShowModal();
    } else {
        dialog.AutoPrintUTA = services.PrintUTAForm();
        dialog.PrintReports();
    }
}
