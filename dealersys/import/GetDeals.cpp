#include "dealersys/import/GetDeals.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSaveFile>
#include <QVBoxLayout>

#include "database/catalogue/MarlowTableType.h"
#include "database/catalogue/RecUtils.h"
#include "database/crypto/EncTable.h"
#include "database/engine/Database.h"
#include "database/engine/Table.h"
#include "database/engine/Transaction.h"
#include "database/modules/ModuleEnvironment.h"
#include "dealersys/import/ConvertLibraryApi.h"
#include "dealersys/import/ImportRun.h"
#include "dealersys/import/XMLImport.h"
#include "dealersys/import/frmOrvinDirectImport.h"
#include "platform/DynamicLibrary.h"
#include "platform/Messages.h"

namespace {

QString DirFile(const QString& dir, const QString& name) {
    if (dir.isEmpty() || dir.endsWith(QLatin1Char('/')))
        return dir + name;
    return dir + QLatin1Char('/') + name;
}

QString Str(TDataSet& ds, const char* field) { return ds.FieldByName(QLatin1String(field)).AsString(); }
void Set(TDataSet& ds, const char* field, const QString& value) { ds.FieldByName(QLatin1String(field)).SetAsString(value); }
void Clear(TDataSet& ds, const char* field) { ds.FieldByName(QLatin1String(field)).Clear(); }
bool IsNull(TDataSet& ds, const char* field) {
    TField& f = ds.FieldByName(QLatin1String(field));
    return f.IsNull() || f.AsString().isEmpty();
}

void ToShortString(const QString& text, unsigned char (&buffer)[CONVERT_SHORTSTRING_SIZE]) {
    const QByteArray bytes = text.toLatin1().left(255);
    buffer[0] = static_cast<unsigned char>(bytes.size());
    memcpy(buffer + 1, bytes.constData(), size_t(bytes.size()));
}

// The progress window of the direct import's copy step.
class TCopyProgress : public QDialog {
public:
    explicit TCopyProgress(int total) {
        setWindowTitle(QStringLiteral("Copying Imported Record ......"));
        auto* layout = new QVBoxLayout(this);
        Label = new QLabel(this);
        layout->addWidget(Label);
        layout->addWidget(new QLabel(QStringLiteral("Deal # :"), this));
        Deal = new QLineEdit(this);
        Deal->setReadOnly(true);
        layout->addWidget(Deal);
        Bar = new QProgressBar(this);
        Bar->setRange(0, total);
        Bar->setValue(0);
        layout->addWidget(Bar);
    }
    QLabel* Label;
    QLineEdit* Deal;
    QProgressBar* Bar;
};

} // namespace

TfGetDeals::TfGetDeals() {
    Config = TDealImportServices::Current().CurrentConfig();
    FDirectImport = Config.ImportOrvinType.compare(QLatin1String("D"), Qt::CaseInsensitive) == 0;
    bXMLImport = !FDirectImport && CanImportXML(Config);
    // The program's delimited importer: fields quoted, comma and line feed, type letters unused.
    MarlowImport.FieldDelimiter = ',';
    MarlowImport.RecordDelimiter = '\n';
    MarlowImport.FieldsQuoted = true;
    // The definition files begin with their options line, which is not a field.
    MarlowImport.Line1FieldNames = true;
    MarlowImport.FieldNameCol = 3;
    MarlowImport.DataTypeCol = 2;
}

TfGetDeals::~TfGetDeals() = default;

QString TfGetDeals::ImportFolder(const QString& programFolder) { return DirFile(programFolder, QStringLiteral("IMPORT")); }

QString TfGetDeals::TranslatorPath(const QString& programFolder) {
    return DirFile(programFolder, QStringLiteral("libTessel.so"));
}

QString TfGetDeals::FindFileNoCase(const QString& folder, const QString& name) {
    const QDir dir(folder);
    for (const QString& entry : dir.entryList(QDir::Files))
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return DirFile(folder, name);
}

QStringList TfGetDeals::ListImportFiles(const QString& dir, const QString& ext) {
    QStringList files;
    if (ext.isEmpty())
        return files;
    const QString suffix = QLatin1Char('.') + ext;
    for (const QString& entry : QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase))
        if (entry.endsWith(suffix, Qt::CaseInsensitive))
            files << entry;
    return files;
}

QString TfGetDeals::SafeExtension(const QString& ext) {
    if (ext.isEmpty())
        return QString();
    for (const QChar c : ext)
        if (c.unicode() > 127 || !c.isLetterOrNumber())
            return QString();
    return ext;
}

bool TfGetDeals::CanImportXML(const TDealImportConfig& config) {
    if (config.ImportXSLTFile.isEmpty())
        return false;
    if (!config.ImportXMLFile.isEmpty() &&
        !(QFileInfo::exists(config.ImportXMLFile) && QFileInfo::exists(config.ImportXSLTFile)))
        return false;
    return QFileInfo::exists(TranslatorPath(config.ProgramFolder));
}

void TfGetDeals::Execute() {
    TImportRun run(Config.ImportDir, TModuleEnvironment::Current().CurrentCompanyPath());
    ImportDeals();
    run.Finish(int(ControlList.size()));
}

void TfGetDeals::OpenRegTable(TEncTable& reg) {
    reg.SetDatabaseName(TModuleEnvironment::Current().CurrentCompanyPath());
    reg.SetTableName(MarlowTableName(ttReg));
    reg.Open();
}

void TfGetDeals::ImportDeals() {
    KnownControls.reset();
    const QString company = TModuleEnvironment::Current().CurrentCompanyPath();
    const QString destPath = DirFile(company, MarlowTableFileName(ttRegImport));
    TEncTable import;
    import.SetDatabaseName(company);
    import.SetTableName(MarlowTableName(ttRegImport));
    import.Open();
    TEncTable reg;
    OpenRegTable(reg);
    TDatabase& db = *import.Database();

    if (FDirectImport) {
        const TDealImportServices& services = TDealImportServices::Current();
        TDealImportParams params;
        params.DestnTable = &import;
        params.CtrlList = &ControlList;
        params.StateCode = Config.StateCodeforOrvin;
        params.CMFNum = TModuleEnvironment::Current().CurrentMarlowCode();
        if (services.OrvinSettings)
            services.OrvinSettings(params.CMFNum, params.EnterPriseID, params.StoreID, params.ImportDMS);
        params.CustomerType = QStringLiteral("Marlow");
        {
            TfrmOrvinDirectImport form(params, company);
            form.Run();
        }
        QCoreApplication::processEvents();
        if (!import.Active())
            import.Open();
        CopyDirect(import, reg);
    } else {
        const QString ext = SafeExtension(Config.ImportExt);
        if (ext.isEmpty()) {
            TMessages::Instance().MessageDlg(QStringLiteral("Import extension \"%1\" is not valid.").arg(Config.ImportExt),
                                             TMsgKind::Error, TMsgButtons::Ok);
            return;
        }
        FileList = ListImportFiles(Config.ImportDir, ext);
        const QString importFolder = ImportFolder(Config.ProgramFolder);
        const QString csvName = FindFileNoCase(importFolder, QStringLiteral("QZ_%1.csv").arg(ext));
        const bool csvFound = QFileInfo::exists(csvName);
        if (!bXMLImport)
            MarlowImport.DataDefFilename = csvFound ? csvName : QString();
        MarlowImport.Encrypted = ext.compare(QLatin1String("REY"), Qt::CaseInsensitive) == 0;
        const QString libPath = FindFileNoCase(importFolder, QStringLiteral("libQZ_%1.so").arg(ext.toUpper()));
        UseImportDll = QFileInfo::exists(libPath) && !bXMLImport;
        QStringList failed;
        if (UseImportDll) {
            RunConversionLibrary(FileList, MarlowImport.DataDefFilename, destPath);
        } else if (bXMLImport) {
            bClearLoggingDir = true;
            XMLImport = std::make_unique<TXMLImport>(Config, TModuleEnvironment::Current().CurrentCompanyId());
            XMLImport->Table = &import;
            if (FileList.isEmpty() && Config.ImportDialogSetting && import.RecordCount() >= 1) {
                TMessages::Instance().MessageDlg(
                    QStringLiteral("No additional file was imported.\rRetrieving records previously imported."),
                    TMsgKind::Information, TMsgButtons::Ok);
            } else {
                for (const QString& name : FileList) {
                    const QString path = DirFile(Config.ImportDir, name).left(255);
                    if (!RunXMLImport(path)) {
                        failed << name;
                        TMessages::Instance().MessageDlg(
                            QStringLiteral("Import File Convert Error: ") + DirFile(Config.ImportDir, name),
                            TMsgKind::Error, TMsgButtons::Ok);
                    }
                    QCoreApplication::processEvents();
                }
            }
            if (!import.Active())
                import.Open();
            import.Refresh();
            if (Config.ImportDialogSetting && import.RecordCount() >= 1)
                XMLImport->ShowSelectionList(nullptr);
        } else {
            MarlowImport.Table = &import;
            for (const QString& name : FileList) {
                MarlowImport.ImportFileName = DirFile(Config.ImportDir, name);
                if (!MarlowImport.Execute())
                    failed << name;
            }
        }
        DeleteFiles(FileList, failed);

        if (!import.Active())
            import.Open();
        import.Refresh();
        if (bXMLImport && Config.ImportDialogSetting) {
            ControlList.clear();
            for (const QString& c : XMLImport->SelectedControls.split(QLatin1Char(',')))
                if (!c.isEmpty())
                    ControlList << c;
            for (const QString& control : ControlList) {
                if (!import.Locate(QStringLiteral("Control"), control))
                    continue;
                bool ask = false;
                if (PrepareCopy(import, reg, ask)) {
                    TTransaction tx(db);
                    CopyImportedDeal(import, reg, ask);
                    import.Delete();
                    tx.Commit();
                } else {
                    TTransaction tx(db);
                    import.Delete();
                    tx.Commit();
                }
            }
        } else {
            import.First();
            TImportProgress progress(QStringLiteral("Copying Imported Record ......"), import.RecordCount());
            int n = 0;
            while (!import.Eof() && !import.IsEmpty()) {
                progress.Step(QStringLiteral("Importing"), ++n);
                bool ask = false;
                bool copied = false;
                const bool go = PrepareCopy(import, reg, ask);
                const QString control = Str(import, "Control");
                TTransaction tx(db);
                if (go)
                    copied = CopyImportedDeal(import, reg, ask);
                import.Delete();
                tx.Commit();
                if (copied)
                    ControlList << control;
            }
        }
    }
    if (!(bXMLImport && Config.ImportRetainDeals)) {
        import.Close();
        import.EmptyTable();
    }
}

void TfGetDeals::CopyDirect(TEncTable& import, TEncTable& reg) {
    TDatabase& db = *import.Database();
    import.First();
    const int total = import.RecordCount();
    std::unique_ptr<TCopyProgress> window;
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        window = std::make_unique<TCopyProgress>(total);
        window->show();
    }
    int n = 1;
    while (!import.Eof() && import.RecordCount() >= 1) {
        const QString control = Str(import, "Control");
        if (window) {
            window->Label->setText(QStringLiteral("Importing %1 of %2 Deal(s)").arg(n).arg(total));
            window->Deal->setText(control.toUpper());
        }
        bool ask = false;
        const bool go = PrepareCopy(import, reg, ask);
        TTransaction tx(db);
        const bool copied = go && CopyImportedDeal(import, reg, ask);
        import.Delete();
        tx.Commit();
        if (copied) {
            ++n;
            ControlList << control;
            if (window) {
                window->repaint();
                window->Bar->setValue(window->Bar->value() + 1);
            }
        }
    }
}

void TfGetDeals::RunConversionLibrary(const QStringList& files, const QString& csvName, const QString& destPath) {
    TDynamicLibrary library;
    const QString path = FindFileNoCase(ImportFolder(Config.ProgramFolder),
                                        QStringLiteral("libQZ_%1.so").arg(SafeExtension(Config.ImportExt).toUpper()));
    if (!library.Load(path))
        throw EDealImportError(library.ErrorText());
    auto process = reinterpret_cast<TProcessFileProc>(library.Symbol(CONVERT_PROCESS_FILE_EXPORT));
    if (!process)
        throw EDealImportError(QStringLiteral("%1: the export %2 is missing").arg(path, QLatin1String(CONVERT_PROCESS_FILE_EXPORT)));
    for (const QString& name : files) {
        unsigned char file[CONVERT_SHORTSTRING_SIZE], csv[CONVERT_SHORTSTRING_SIZE], dest[CONVERT_SHORTSTRING_SIZE];
        ToShortString(DirFile(Config.ImportDir, name), file);
        ToShortString(csvName, csv);
        ToShortString(destPath, dest);
        if (!process(file, csv, dest))
            throw EDealImportError(QStringLiteral("Import File Convert Error: ") + DirFile(Config.ImportDir, name));
        QCoreApplication::processEvents();
    }
}

bool TfGetDeals::RunXMLImport(const QString& path) {
    try {
        XMLImport->SourceData.reset();
        if (auto normalized = NormalizeHeaderContent(path))
            XMLImport->SourceData = *normalized;
        XMLImport->ImportFileName = path;
        XMLImport->ClearLoggingDir = bClearLoggingDir;
        XMLImport->FieldsQuoted = true;
        const QString ext = SafeExtension(Config.ImportExt).toUpper();
        XMLImport->Encrypted = ext == QLatin1String("REY") || (ext == QLatin1String("KPX") && !Config.ImportXMLFile.isEmpty());
        const bool ok = XMLImport->Execute();
        if (ok)
            bClearLoggingDir = false;
        return ok;
    } catch (const std::exception&) {
        return false;
    }
}

void TfGetDeals::DeleteFiles(const QStringList& files, const QStringList& failed) {
    for (const QString& name : files)
        if (!failed.contains(name))
            QFile::remove(DirFile(Config.ImportDir, name));
}

bool TfGetDeals::PrepareCopy(TDataSet& import, TDataSet& reg, bool& replace) {
    replace = false;
    if (IsNull(import, "Control"))
        return false;
    const QString control = Str(import, "Control");
    if (!KnownControls) {
        // One pass over the table instead of a search of the whole table for every deal.
        KnownControls.emplace();
        for (reg.First(); !reg.Eof(); reg.Next())
            KnownControls->insert(Str(reg, "Control"));
    }
    if (!KnownControls->contains(control)) {
        KnownControls->insert(control);
        return true;
    }
    if (!reg.Locate(QStringLiteral("Control"), control))
        return true;
    replace = true;
    return ConfirmReplace(reg, control);
}

bool TfGetDeals::CopyImportedDeal(TEncTable& import, TEncTable& reg, bool replace) {
    import.Edit();
    if (FDirectImport)
        ApplyDirectImportDefaults(import);
    else
        ApplyFileImportDefaults(import);
    import.Post();
    import.LoadAllFields();
    if (replace) {
        if (!reg.Locate(QStringLiteral("Control"), Str(import, "Control")))
            return false;
        reg.Edit();
        TRecUtils::CopyRecord(import, reg);
    } else {
        TRecUtils::InsertRecord(import, reg);
    }
    ImportTransType(reg);
    return true;
}

bool TfGetDeals::ConfirmReplace(TDataSet& reg, const QString& control) {
    const QString status = Str(reg, "TransactionStatus").left(1);
    if (status != QLatin1String("I") && status != QLatin1String("J")) {
        TMessages::Instance().MessageDlg(QStringLiteral("Registration exists and cannot be replaced"),
                                         TMsgKind::Information, TMsgButtons::Ok);
        return false;
    }
    return TMessages::Instance().MessageDlg(QStringLiteral("(%1) Registration exists!, Replace it?").arg(control.left(10)),
                                            TMsgKind::Confirmation, TMsgButtons::YesNo) == mrYes;
}

void TfGetDeals::ApplyCommonDefaults(TDataSet& row) {
    const TModuleEnvironment& env = TModuleEnvironment::Current();
    Set(row, "Version", env.CurrentCommVer());
    Set(row, "StateCode", QStringLiteral("QZ01"));
    Set(row, "MarlowLevel", QStringLiteral("3"));
    if (env.CurrentRegProcType() != 0) {
        Set(row, "TransType", QStringLiteral("PEND"));
        Set(row, "TransactionStatus", QStringLiteral("I"));
    } else {
        Set(row, "TransType", QStringLiteral("REGT"));
        Set(row, "TransactionStatus", QStringLiteral("J"));
    }
    Set(row, "Dealer", env.CurrentDMVLicense());
    Set(row, "CompanyCode", env.CurrentMarlowCode());
    Set(row, "SafetyInspCode", QStringLiteral("0"));
}

void TfGetDeals::ApplyOwnerDefaults(TDataSet& row) {
    if (Str(row, "VehVIN").size() == 17)
        SetVINExplosion(row);
    if (Str(row, "VehType").isEmpty())
        Set(row, "VehType", QStringLiteral("P"));
    if (Str(row, "Own1Type") != QLatin1String("L")) {
        Set(row, "OwnNames", IsNull(row, "Own2LastName") ? QStringLiteral("1") : QStringLiteral("2"));
        Set(row, "Own2Type", IsNull(row, "Own2FirstName") ? QStringLiteral("C") : QStringLiteral("I"));
    } else {
        Set(row, "OwnNames", QStringLiteral("1"));
        Set(row, "LeaseNames", IsNull(row, "Lease2Name") ? QStringLiteral("1") : QStringLiteral("2"));
    }
}

void TfGetDeals::ApplyInsurance(TDataSet& row) {
    const QString dataPath = TModuleEnvironment::Current().DataPath;
    TTable insCo;
    insCo.SetDatabaseName(dataPath);
    insCo.SetTableName(MarlowTableName(ttInsco));
    if (!dataPath.isEmpty() && insCo.Exists()) {
        insCo.Open();
        if (insCo.Locate(QStringLiteral("Name"), Str(row, "InsCo")) && !IsNull(row, "InsCo"))
            Set(row, "InsCode", Str(insCo, "Code"));
        insCo.Close();
    }
    Clear(row, "InsCo");
}

void TfGetDeals::ApplyFileImportDefaults(TDataSet& row) {
    ApplyCommonDefaults(row);
    Set(row, "MsgInd", Config.ImportOrigin);
    if (Config.ImportOrigin == QLatin1String("KPXX"))
        Clear(row, "OwnAddress2");
    ApplyOwnerDefaults(row);
    ApplyInsurance(row);
}

void TfGetDeals::ApplyDirectImportDefaults(TDataSet& row) {
    ApplyCommonDefaults(row);
    ApplyOwnerDefaults(row);
    if (Str(row, "VehOdomStatus").isEmpty())
        Set(row, "VehOdomStatus", QStringLiteral("A"));
    Clear(row, "OwnLocCounty");
    ApplyInsurance(row);
}

void TfGetDeals::ImportTransType(TDataSet& regTable) {
    const QString fileDefault = Config.FileImpDefaultImportTransType.trimmed();
    if (fileDefault.isEmpty())
        return;
    regTable.Edit();
    if (Config.ImportOrvinType == QLatin1String("F"))
        Set(regTable, "PlateTagCode", Config.FileImpDefaultImportTransType);
    else if (Config.ImportOrvinType == QLatin1String("D"))
        Set(regTable, "PlateTagCode", Config.DirectImpDefaultImportTransType);
    if (Config.FileImpDefaultImportTransType.compare(QLatin1String("X"), Qt::CaseInsensitive) == 0) {
        Set(regTable, "TransType", QStringLiteral("REGT"));
        Set(regTable, "TransactionStatus", QStringLiteral("J"));
        Set(regTable, "LienNames", QStringLiteral("N"));
        Set(regTable, "Fee4", QStringLiteral("00000000"));
    }
    regTable.Post();
}

QString TfGetDeals::ExpandYear(const QString& year) {
    if (year.size() == 4)
        return QString::number(year.toInt());
    bool ok = false;
    int value = year.trimmed().toInt(&ok);
    if (!ok)
        value = 0;
    return QString::number(value > 29 ? value + 1900 : value + 2000);
}

void TfGetDeals::SetVINExplosion(TDataSet& table) {
    const auto& decode = TDealImportServices::Current().DecodeVin;
    if (!decode)
        return;
    TVinAnswer answer;
    if (!decode(Str(table, "VehVIN"), answer))
        return;
    if (!answer.CompletelyValid) {
        // To the run's import log and its summary, not a box per deal.
        if (!answer.Reason.isEmpty())
            TImportRun::VinNotDecoded(Str(table, "Control"), Str(table, "VehVIN"), answer.Reason);
        return;
    }
    Set(table, "VehYear", ExpandYear(answer.Year));
    Set(table, "VehBody", answer.Body);
    Set(table, "VehMake", answer.Make);
    Set(table, "TradeToName", answer.Model);
    Set(table, "VehFuel", answer.Fuel);
    const bool xls = Str(table, "MsgInd") == QLatin1String("XLSC");
    if (xls && Str(table, "VehEmptyWeight").isEmpty())
        Set(table, "VehEmptyWeight", QString::number(answer.Weight));
    QString type = xls && !Str(table, "VehType").isEmpty() ? Str(table, "VehType") : answer.VehType;
    if (type == QLatin1String("T"))
        type = QStringLiteral("C");
    if (type == QLatin1String("U"))
        type = QStringLiteral("T");
    if (!type.trimmed().isEmpty())
        Set(table, "VehType", type.trimmed());
}

std::optional<QByteArray> TfGetDeals::NormalizeHeaderContent(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray content = file.readAll();
    if (!content.startsWith("HEADER:"))
        return std::nullopt;
    QByteArray out;
    QByteArray prefix;
    for (QByteArray line : content.split('\n')) {
        while (line.endsWith('\r'))
            line.chop(1);
        if (line.startsWith("HEADER:")) {
            // The fourth comma-separated field, quotes allowed around a field.
            QList<QByteArray> fields;
            QByteArray field;
            bool quoted = false;
            for (char c : line) {
                if (c == '"')
                    quoted = !quoted;
                else if (c == ',' && !quoted) {
                    fields << field;
                    field.clear();
                } else
                    field += c;
            }
            fields << field;
            prefix = (fields.size() >= 4 ? fields[3] : QByteArray()) + ',';
        } else if (line.startsWith("DEAL DATA:")) {
            out += prefix + line.mid(10) + "\n\r";
        }
    }
    return out;
}

void TfGetDeals::NormalizeHeaderFile(const QString& path) {
    const auto content = NormalizeHeaderContent(path);
    if (!content)
        return;
    QSaveFile out(path);
    if (out.open(QIODevice::WriteOnly) && out.write(*content) == content->size())
        out.commit();
}
