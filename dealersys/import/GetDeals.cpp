/*
 * Brings dealer-system deals into the registrations by way of an import table that each route
 * fills first. ImportDeals picks the route: the direct-import form, or the files of the import
 * folder, read by a conversion library, the XML translator or the delimited reader. PrepareCopy
 * then checks an import row and settles whether it replaces a registration, and CopyImportedDeal
 * fills in the defaults and writes it. The copy of a run lies in one outer transaction, and deal
 * files are deleted only after that has committed. The steps share the lists of files and control
 * numbers, the caches and the pointer to the companion table as members.
 */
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
#include <QScopeGuard>
#include <QVBoxLayout>

#include "database/catalogue/ImportBounds.h"
#include "database/catalogue/MarlowTableType.h"
#include "database/catalogue/RecUtils.h"
#include "database/crypto/EncTable.h"
#include "database/engine/Database.h"
#include "database/engine/Query.h"
#include "database/engine/Table.h"
#include "database/engine/Transaction.h"
#include "database/modules/ModuleEnvironment.h"
#include "dealersys/import/ConvertLibraryApi.h"
#include "dealersys/import/ImportRun.h"
#include "dealersys/import/ImportXLS.h"
#include "dealersys/import/XMLImport.h"
#include "dealersys/import/frmOrvinDirectImport.h"
#include "database/engine/DatabaseError.h"
#include "platform/DynamicLibrary.h"
#include "platform/Messages.h"

namespace {

// Joins with exactly one slash: "IMPORT" and "IMPORT/" both give "IMPORT/a.KPX". An empty folder
// gives the bare name, not a path from the root.
QString DirFile(const QString& dir, const QString& name) {
    if (dir.isEmpty() || dir.endsWith(QLatin1Char('/')))
        return dir + name;
    return dir + QLatin1Char('/') + name;
}

QString Str(TDataSet& ds, const char* field) { return ds.FieldByName(QLatin1String(field)).AsString(); }
void Set(TDataSet& ds, const char* field, const QString& value) { ds.FieldByName(QLatin1String(field)).SetAsString(value); }
void Clear(TDataSet& ds, const char* field) { ds.FieldByName(QLatin1String(field)).Clear(); }
// An empty text counts as null too, so a column that was cleared and one that was filled with ""
// lead to the same defaults.
bool IsNull(TDataSet& ds, const char* field) {
    TField& f = ds.FieldByName(QLatin1String(field));
    return f.IsNull() || f.AsString().isEmpty();
}

// The length has to fit the first byte, so the text is cut at 255 bytes. "ABC" becomes 3, 'A',
// 'B', 'C'; there is no terminator, and the bytes after the text are left unset.
void ToShortString(const QString& text, unsigned char (&buffer)[CONVERT_SHORTSTRING_SIZE]) {
    const QByteArray bytes = text.toLatin1().left(255);
    buffer[0] = static_cast<unsigned char>(bytes.size());
    memcpy(buffer + 1, bytes.constData(), size_t(bytes.size()));
}

// The progress window of the direct import's copy step.
class TCopyProgress : public QDialog {
public:
    // The total is the number of import rows, while CopyDirect moves the bar only for deals it
    // stored, so the bar can end short of full.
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

// Counts, while it lives, the rows a table begins and the rows it posts: a row begun and not
// posted is a deal the importer could not store.
class TRowCounter {
public:
    // Puts its own handlers in front of those the table already has and calls those afterwards, so
    // whoever listened before goes on hearing each event. The handlers hold this object's address,
    // so the table must not outlive the counter with them still set; the destructor takes them
    // out.
    explicit TRowCounter(TDataSet& table)
        : Table(table), PreviousInsert(table.Events.AfterInsert), PreviousPost(table.Events.AfterPost) {
        Table.Events.AfterInsert = [this](TDataSet& ds) {
            ++Begun;
            if (PreviousInsert)
                PreviousInsert(ds);
        };
        Table.Events.AfterPost = [this](TDataSet& ds) {
            ++Posted;
            if (PreviousPost)
                PreviousPost(ds);
        };
    }
    ~TRowCounter() {
        Table.Events.AfterInsert = PreviousInsert;
        Table.Events.AfterPost = PreviousPost;
    }
    // A copy would have handlers that count into the first object, and two destructors would each
    // put the old handlers back.
    TRowCounter(const TRowCounter&) = delete;
    TRowCounter& operator=(const TRowCounter&) = delete;
    // Five rows begun and three posted give 2. More posts than begun rows give 0 instead of a
    // negative count.
    int Lost() const { return Begun > Posted ? Begun - Posted : 0; }

private:
    TDataSet& Table;
    TDataSetEvent PreviousInsert, PreviousPost;
    int Begun = 0, Posted = 0;
};

// Starts with a semicolon because it is appended to the reason the bound guard or the stored-row
// check gives.
const QString RefusedWhole = QStringLiteral("; the file is refused and kept, nothing of it was imported");

} // namespace

// The settings are read once here, so a change made while this object lives does not reach its
// run. Direct import rules out XML import, whatever files are configured.
TfGetDeals::TfGetDeals() {
    Config = TDealImportServices::Current().CurrentConfig();
    FDirectImport = Config.ImportOrvinType.compare(QLatin1String("D"), Qt::CaseInsensitive) == 0;
    bXMLImport = !FDirectImport && CanImportXML(Config);
    SetUpDelimitedReader(MarlowImport);
}

void TfGetDeals::SetUpDelimitedReader(TMarlowImport& reader) {
    // Fields quoted, comma and line feed, type letters unused.
    reader.FieldDelimiter = ',';
    reader.RecordDelimiter = '\n';
    reader.FieldsQuoted = true;
    // The definition files begin with their options line, which is not a field.
    reader.Line1FieldNames = true;
    reader.FieldNameCol = 3;
    reader.DataTypeCol = 2;
}

TfGetDeals::~TfGetDeals() = default;

QString TfGetDeals::ImportFolder(const QString& programFolder) { return DirFile(programFolder, QStringLiteral("IMPORT")); }

QString TfGetDeals::TranslatorPath(const QString& programFolder) {
    return DirFile(programFolder, QStringLiteral("libTessel.so"));
}

// The name asked for is built from the extension, whose case need not match the file on disk:
// "QZ_kpx.csv" also finds "QZ_KPX.CSV". Without a match the plain joined path comes back, so a
// caller has to test whether the file exists.
QString TfGetDeals::FindFileNoCase(const QString& folder, const QString& name) {
    const QDir dir(folder);
    for (const QString& entry : dir.entryList(QDir::Files))
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return DirFile(folder, name);
}

// Gives bare names, not paths, sorted without regard to case; the files are imported in that
// order. The dot belongs to the suffix, so for "KPX" the file "a.kpx" is taken and "akpx" is not.
// An empty extension gives an empty list, as a suffix of "." alone would name no deal file.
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

// The extension becomes part of the name of a library that is loaded, so only ASCII letters and
// digits pass. One other character, as in "../x", empties the whole result, and ImportDeals then
// stops with a message. The case is kept as it was set.
QString TfGetDeals::SafeExtension(const QString& ext) {
    if (ext.isEmpty())
        return QString();
    for (const QChar c : ext)
        if (c.unicode() > 127 || !c.isLetterOrNumber())
            return QString();
    return ext;
}

// The mapping file must be named and the translator library must be present. When a definition
// file is named as well, both files have to exist on disk.
bool TfGetDeals::CanImportXML(const TDealImportConfig& config) {
    if (config.ImportXSLTFile.isEmpty())
        return false;
    if (!config.ImportXMLFile.isEmpty() &&
        !(QFileInfo::exists(config.ImportXMLFile) && QFileInfo::exists(config.ImportXSLTFile)))
        return false;
    return QFileInfo::exists(TranslatorPath(config.ProgramFolder));
}

// The run object is made before the first deal and finished after the last, because refusals and
// undecoded VINs are reported through it in between. The count it gets is 0 after a failed copy,
// since NotStored empties ControlList.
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
    // PrepareCopy builds this set from the registrations at the first deal that passes its checks.
    // One left from an earlier run would not know what was stored or removed since.
    KnownControls.reset();
    const QString company = TModuleEnvironment::Current().CurrentCompanyPath();
    const QString destPath = DirFile(company, MarlowTableFileName(ttRegImport));
    TEncTable import;
    import.SetDatabaseName(company);
    import.SetTableName(MarlowTableName(ttRegImport));
    import.Open();
    TEncTable reg;
    OpenRegTable(reg);
    // The template's third and fourth owners go to a deal's QzRegt2 row when it has one.
    TEncTable companions;
    // Without a stamp the companion table stays closed; NotStored therefore asks whether it is
    // active before it touches it.
    if (Stamp)
        TImportStamp::OpenCompanions(companions, company);
    Companions = &companions;
    // Companions points at a local table, so it is reset on each way out, exceptions included. The
    // guard is declared after the table and so runs before the table is destroyed.
    const auto forget = qScopeGuard([this] { Companions = nullptr; });
    // Every route writes the import table: each value it takes is bounded by its column.
    TImportBoundGuard bound(import, true);

    if (FDirectImport) {
        const TDealImportServices& services = TDealImportServices::Current();
        TDealImportParams params;
        params.DestnTable = &import;
        params.CtrlList = &ControlList;
        params.StateCode = Config.StateCodeforOrvin;
        params.CMFNum = TModuleEnvironment::Current().CurrentMarlowCode();
        // The hook is optional. When it is not set, the enterprise, store and dealer-system fields
        // keep the values the parameters began with.
        if (services.OrvinSettings)
            services.OrvinSettings(params.CMFNum, params.EnterPriseID, params.StoreID, params.ImportDMS);
        params.CustomerType = QStringLiteral("Marlow");
        {
            // The form sits in a block of its own so that it is destroyed before the rows it
            // brought are read. It gets the import table and the control list through the
            // parameters.
            TfrmOrvinDirectImport form(params, company);
            form.exec();
        }
        QCoreApplication::processEvents();
        // The copy needs an open table and does not count on the form having left it so.
        if (!import.Active())
            import.Open();
        try {
            CopyDirect(import, reg);
        } catch (const EDatabaseError& e) {
            // There are no deal files to keep on this route, hence the empty list, which also
            // changes the wording of the message. The return skips the clean-up below because
            // NotStored does its own.
            NotStored(e, import, reg, {});
            return;
        }
    } else {
        const QString ext = SafeExtension(Config.ImportExt);
        if (ext.isEmpty()) {
            TMessages::Instance().MessageDlg(QStringLiteral("Import extension \"%1\" is not valid.").arg(Config.ImportExt),
                                             TMsgKind::Error, TMsgButtons::Ok);
            return;
        }
        FileList = ListImportFiles(Config.ImportDir, ext);
        try {
            ImportDealFiles(ext, destPath, import, reg, bound);
        } catch (const EDatabaseError& e) {
            NotStored(e, import, reg, FileList);
            return;
        }
    }
    // Retained XML deals stay in the import table, where a later run that finds no new files can
    // offer them again in the selection list.
    if (!(bXMLImport && Config.ImportRetainDeals))
        EmptyImportTable(import);
}

// Works in three stages: choose a reader and fill the import table, copy its rows into the
// registrations, then delete the files that did not fail. The import table must be open, FileList
// filled, and ext passed by SafeExtension, since it goes into file names here.
void TfGetDeals::ImportDealFiles(const QString& ext, const QString& destPath, TEncTable& import, TEncTable& reg,
                             TImportBoundGuard& bound) {
    TDatabase& db = *import.Database();
    const QString importFolder = ImportFolder(Config.ProgramFolder);
    const QString csvName = FindFileNoCase(importFolder, QStringLiteral("QZ_%1.csv").arg(ext));
    const bool csvFound = QFileInfo::exists(csvName);
    // For "KPX" the definition is looked for as "QZ_KPX.csv". An empty name tells the reader or
    // the conversion library that there is none.
    if (!bXMLImport)
        MarlowImport.DataDefFilename = csvFound ? csvName : QString();
    MarlowImport.Encrypted = ext.compare(QLatin1String("REY"), Qt::CaseInsensitive) == 0;
    const QString libPath = FindFileNoCase(importFolder, QStringLiteral("libQZ_%1.so").arg(ext.toUpper()));
    // XML import comes before a conversion library, and a library before the delimited reader. So
    // placing a library for the extension in the folder changes the route without any setting.
    UseImportDll = QFileInfo::exists(libPath) && !bXMLImport;
    QStringList failed;
    if (UseImportDll) {
        RunConversionLibrary(FileList, MarlowImport.DataDefFilename, destPath, import, failed);
    } else if (bXMLImport) {
        // Raised for the first file of the run; RunXMLImport lowers it once a file succeeds, so
        // that later files do not wipe the logs of that one.
        bClearLoggingDir = true;
        XMLImport = std::make_unique<TXMLImport>(Config, TModuleEnvironment::Current().CurrentCompanyId());
        XMLImport->Table = &import;
        // Nothing new has come, but rows kept from an earlier run are there: the user is told so
        // and goes straight to the selection list.
        if (FileList.isEmpty() && Config.ImportDialogSetting && import.RecordCount() >= 1) {
            TMessages::Instance().MessageDlg(
                QStringLiteral("No additional file was imported.\rRetrieving records previously imported."),
                TMsgKind::Information, TMsgButtons::Ok);
        } else {
            ImportXMLFiles(import, bound, failed);
        }
        if (!import.Active())
            import.Open();
        import.Refresh();
        if (Config.ImportDialogSetting && import.RecordCount() >= 1)
            XMLImport->ShowSelectionList(nullptr);
    } else {
        ImportDelimitedFiles(import, bound, failed);
    }

    if (!import.Active())
        import.Open();
    import.Refresh();
    // The copy of the run's deals is one transaction (each deal whole inside it): a copy that
    // fails stores nothing, and the files are taken only once their deals are stored.
    TTransaction copy(db);
    QStringList copied;
    if (bXMLImport && Config.ImportDialogSetting) {
        QStringList selected;
        // The selection is one comma-separated text. "1001,1002," gives two numbers, as empty
        // pieces are dropped; an empty selection gives none instead of one blank number.
        for (const QString& c : XMLImport->SelectedControls.split(QLatin1Char(',')))
            if (!c.isEmpty())
                selected << c;
        copied = selected;
        for (const QString& control : selected) {
            // A chosen number that is no longer in the table is passed over, and a workbook row is
            // left for its own dialog.
            if (!import.Locate(QStringLiteral("Control"), control) || KeptForSpreadsheet(import))
                continue;
            bool ask = false;
            TTransaction tx(db);
            if (PrepareCopy(import, reg, ask))
                CopyImportedDeal(import, reg, ask);
            import.Delete();
            tx.Commit();
        }
    } else {
        import.First();
        TImportProgress progress(QStringLiteral("Copying Imported Record ......"), import.RecordCount());
        int n = 0;
        // The loop relies on Delete leaving the cursor on the following row. Only a kept row is
        // stepped over with Next; another Next after Delete would skip a deal.
        while (!import.Eof() && !import.IsEmpty()) {
            progress.Step(QStringLiteral("Importing"), ++n);
            if (KeptForSpreadsheet(import)) {
                import.Next();
                continue;
            }
            bool ask = false;
            bool stored = false;
            const bool go = PrepareCopy(import, reg, ask);
            // Read before the delete, since the cursor stands on another row afterwards.
            const QString control = Str(import, "Control");
            // Writing the registration and removing the import row belong together. A deal that
            // was refused, or that the user chose not to replace, loses its import row as well,
            // but it is not added to the list of copied deals.
            TTransaction tx(db);
            if (go)
                stored = CopyImportedDeal(import, reg, ask);
            import.Delete();
            tx.Commit();
            if (stored)
                copied << control;
        }
    }
    copy.Commit();
    ControlList = copied;
    DeleteFiles(FileList, failed);
}

// Cleans up after a database error in the copy or the reading. Unfinished edits are cancelled
// first, then the control list is emptied, the files are logged, and the import table is cleared
// before the message is shown. Errors of the clean-up itself are swallowed, so that the user still
// gets the message about the first one.
void TfGetDeals::NotStored(const EDatabaseError& e, TEncTable& import, TEncTable& reg, const QStringList& files) {
    // Companions is null or closed in some runs, so each table is tested before its state is
    // asked.
    for (TEncTable* table : {&import, &reg, Companions}) {
        try {
            if (table && table->Active() &&
                (table->State() == TDataSetState::Edit || table->State() == TDataSetState::Insert))
                table->Cancel();
        } catch (const std::exception&) {
        }
    }
    ControlList.clear();
    const QString company = TModuleEnvironment::Current().CurrentCompanyPath();
    QString text = QStringLiteral("The deals could not be stored: %1.").arg(e.Message());
    // Only an input/output error gets the text about the full disk; other kinds show just the
    // database message.
    if (e.Kind() == EDatabaseError::TKind::Io)
        text += QLatin1Char(' ') + TImportRun::FullDiskText(company);
    text += files.isEmpty() ? QStringLiteral(" Nothing of this import was stored; import the deals again once the "
                                             "disk has room.")
                            : QStringLiteral(" Nothing of this import was stored; its deal files are kept for the "
                                             "next Get Deals.");
    // One line a file in the log; the box keeps the folder on a line of its own.
    for (const QString& name : files)
        LogFileError(DirFile(Config.ImportDir, name), QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    // The rows read so far would come again with the kept files.
    try {
        // The same condition as at the end of ImportDeals: retained XML deals survive a failed run
        // too.
        if (!(bXMLImport && Config.ImportRetainDeals))
            EmptyImportTable(import);
    } catch (const std::exception&) {
    }
    TMessages::Instance().MessageDlg(text, TMsgKind::Error, TMsgButtons::Ok);
}

bool TfGetDeals::KeptForSpreadsheet(TDataSet& import) {
    // The rows a workbook brought in belong to the "Import Registration" dialog: there they are
    // checked, refused by name or imported, and no other route copies or drops them.
    return Str(import, "MsgInd") == QLatin1String("XLSC");
}

// Removes all rows but those of a workbook and leaves the table closed either way, so a caller
// that goes on reading must open it again. When no workbook rows are there, the table is emptied
// as a whole.
void TfGetDeals::EmptyImportTable(TEncTable& import) {
    const QString table = MarlowTableName(ttRegImport);
    if (import.Database()->RowCount(table, QStringLiteral("MsgInd = 'XLSC'")) == 0) {
        import.Close();
        import.EmptyTable();
        return;
    }
    TQuery drop;
    drop.SetDatabase(import.Database());
    // The test for NULL is needed: in SQL a comparison of NULL with 'XLSC' is not true, so rows
    // without an origin would otherwise stay behind.
    drop.SetSQL(QStringLiteral("DELETE FROM %1 WHERE MsgInd IS NULL OR MsgInd <> 'XLSC'").arg(table));
    drop.ExecSQL();
    import.Close();
}

// The direct counterpart of the copy loop in ImportDealFiles, with the same rule for the cursor:
// Next for a kept row, Delete for any other.
void TfGetDeals::CopyDirect(TEncTable& import, TEncTable& reg) {
    TDatabase& db = *import.Database();
    // One transaction for the run's deals: a copy that fails stores none of them.
    TTransaction copy(db);
    QStringList copied;
    import.First();
    const int total = import.RecordCount();
    std::unique_ptr<TCopyProgress> window;
    // Widgets need a QApplication. Under a plain core application, the copy runs without a window,
    // which is why each use of it is guarded.
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        window = std::make_unique<TCopyProgress>(total);
        window->show();
    }
    int n = 1;
    while (!import.Eof() && import.RecordCount() >= 1) {
        if (KeptForSpreadsheet(import)) {
            import.Next();
            continue;
        }
        const QString control = Str(import, "Control");
        if (window) {
            window->Label->setText(QStringLiteral("Importing %1 of %2 Deal(s)").arg(n).arg(total));
            window->Deal->setText(control.toUpper());
        }
        bool ask = false;
        const bool go = PrepareCopy(import, reg, ask);
        TTransaction tx(db);
        const bool stored = go && CopyImportedDeal(import, reg, ask);
        import.Delete();
        tx.Commit();
        if (stored) {
            // Only stored deals advance the number. If the second of five is refused, the third is
            // announced as "2 of 5" again.
            ++n;
            copied << control;
            if (window) {
                window->repaint();
                window->Bar->setValue(window->Bar->value() + 1);
            }
        }
    }
    copy.Commit();
    // Added after the commit, so deals of a copy that failed are not reported as imported.
    ControlList << copied;
}

// Asked twice for each file. With start true, before reading, only an empty file is turned down.
// With start false, after reading, the size and the modification time are compared with those in
// before: 4096 bytes then and 6144 now means the file was still growing. No value means the file
// may be used; otherwise the text is the reason for the log.
std::optional<QString> TfGetDeals::NotWhole(const QString& path, const QFileInfo& before, bool start) {
    if (start)
        return before.size() == 0 ? std::optional<QString>(QStringLiteral("the file holds no deal; it is kept")) : std::nullopt;
    // A file the dealer system is still writing is taken whole or not at all.
    const QFileInfo after(path);
    if (after.size() == before.size() && after.lastModified() == before.lastModified())
        return std::nullopt;
    return QStringLiteral("the file was still being written while it was read (%1 bytes, then %2); nothing of it was "
                          "imported, it is kept for the next Get Deals")
        .arg(before.size())
        .arg(after.size());
}

// Borrows a reader just for its log, which goes by the file name. This serves the routes that do
// not read through MarlowImport.
void TfGetDeals::LogFileError(const QString& path, const QString& message) {
    TMarlowImport logger;
    logger.ImportFileName = path;
    logger.LogError(message);
}

// Reads each file in its own transaction, so a refused file leaves no rows and the next one starts
// afresh. A name put in failed keeps the file on disk.
void TfGetDeals::ImportDelimitedFiles(TEncTable& import, TImportBoundGuard& bound, QStringList& failed) {
    TDatabase& db = *import.Database();
    MarlowImport.Table = &import;
    for (const QString& name : FileList) {
        const QString path = DirFile(Config.ImportDir, name);
        MarlowImport.ImportFileName = path;
        // Refusals are counted per file; without the reset, one bad file would have all later ones
        // refused.
        bound.Reset();
        const QFileInfo before(path);
        if (const auto why = NotWhole(path, before, true)) {
            MarlowImport.LogError(*why);
            failed << name;
            continue;
        }
        TTransaction tx(db);
        const bool ok = MarlowImport.Execute();
        // Tested before the refusals, since a half-written file can itself cause a value out of
        // bounds, and the log should then give the real reason.
        if (const auto why = NotWhole(path, before, false)) {
            tx.Rollback();
            MarlowImport.LogError(*why);
            failed << name;
            continue;
        }
        if (bound.Refusals() > 0) {
            tx.Rollback();
            MarlowImport.LogError(bound.FirstReason() + RefusedWhole);
            failed << name;
            continue;
        }
        tx.Commit();
        // The rows that could be read are committed at this point and go on to be copied. The file
        // is still listed as failed, so it stays for the values that are missing.
        if (!ok || MarlowImport.ValueLost) {
            if (ok)
                MarlowImport.LogError(QStringLiteral("Values that could not be stored were left out; the file is kept"));
            failed << name;
        }
    }
}

void TfGetDeals::ImportXMLFiles(TEncTable& import, TImportBoundGuard& bound, QStringList& failed) {
    TDatabase& db = *import.Database();
    for (const QString& name : FileList) {
        const QString path = DirFile(Config.ImportDir, name).left(255);
        bound.Reset();
        const QFileInfo before(path);
        if (const auto why = NotWhole(path, before, true)) {
            LogFileError(path, *why);
            failed << name;
            continue;
        }
        // Lives outside the block because it is used after the block ends. By then the counter has
        // restored the table's handlers and the transaction is closed, so neither hangs on while
        // the error box waits for the user.
        bool ok = false;
        {
            TRowCounter rows(import);
            TTransaction tx(db);
            ok = RunXMLImport(path);
            if (const auto why = NotWhole(path, before, false)) {
                tx.Rollback();
                LogFileError(path, *why);
                failed << name;
                continue;
            }
            if (bound.Refusals() > 0) {
                tx.Rollback();
                LogFileError(path, bound.FirstReason() + RefusedWhole);
                // Sends a refused file through the common failure branch below, which lists it and
                // shows the box.
                ok = false;
            } else {
                tx.Commit();
                // Asked only of a successful import; a failed one is listed below and would
                // otherwise be entered twice.
                if (ok && rows.Lost() > 0) {
                    // The deals stored stay; the file stays for the ones that could not be.
                    LogFileError(path, QStringLiteral("%1 deal(s) could not be stored; the file is kept").arg(rows.Lost()));
                    failed << name;
                }
            }
        }
        if (!ok) {
            failed << name;
            TMessages::Instance().MessageDlg(QStringLiteral("Import File Convert Error: ") + DirFile(Config.ImportDir, name),
                                             TMsgKind::Error, TMsgButtons::Ok);
        }
        QCoreApplication::processEvents();
    }
}

// Loads the library once and calls it for each file. A missing library, a missing entry point or a
// file it reports as not converted throws and ends the loop, whereas a value out of bounds only
// refuses the one file.
void TfGetDeals::RunConversionLibrary(const QStringList& files, const QString& csvName, const QString& destPath,
                                      TEncTable& import, QStringList& failed) {
    TDynamicLibrary library;
    const QString path = FindFileNoCase(ImportFolder(Config.ProgramFolder),
                                        QStringLiteral("libQZ_%1.so").arg(SafeExtension(Config.ImportExt).toUpper()));
    if (!library.Load(path))
        throw EDealImportError(library.ErrorText());
    auto process = reinterpret_cast<TProcessFileProc>(library.Symbol(CONVERT_PROCESS_FILE_EXPORT));
    if (!process)
        throw EDealImportError(QStringLiteral("%1: the export %2 is missing").arg(path, QLatin1String(CONVERT_PROCESS_FILE_EXPORT)));
    for (const QString& name : files) {
        // Filled anew for each file, because the library gets them as writable memory and may
        // change them.
        unsigned char file[CONVERT_SHORTSTRING_SIZE], csv[CONVERT_SHORTSTRING_SIZE], dest[CONVERT_SHORTSTRING_SIZE];
        ToShortString(DirFile(Config.ImportDir, name), file);
        ToShortString(csvName, csv);
        ToShortString(destPath, dest);
        // The library does not say which rows it wrote, so they are found by comparison: with rows
        // 1 to 3 before the call and 1 to 5 after it, rows 4 and 5 are this file's.
        QSet<qint64> before;
        import.Refresh();
        for (import.First(); !import.Eof(); import.Next())
            before.insert(import.GetBookmark().Row);
        if (!process(file, csv, dest))
            throw EDealImportError(QStringLiteral("Import File Convert Error: ") + DirFile(Config.ImportDir, name));
        // The library writes the import table itself: its rows are held to the bound here.
        import.Refresh();
        QList<TBookmark> added;
        QString why;
        for (import.First(); !import.Eof(); import.Next()) {
            if (before.contains(import.GetBookmark().Row))
                continue;
            // Each new row is noted even after a breach is found, because one bad value takes back
            // all rows of the file. They are deleted in a second pass, as deleting here would move
            // the cursor this loop walks with.
            added << import.GetBookmark();
            if (why.isEmpty())
                why = TImportBounds::StoredBreach(import).value_or(QString());
        }
        if (!why.isEmpty()) {
            TTransaction tx(*import.Database());
            for (const TBookmark& b : added) {
                import.GotoBookmark(b);
                import.Delete();
            }
            tx.Commit();
            LogFileError(DirFile(Config.ImportDir, name), why + RefusedWhole);
            TMessages::Instance().MessageDlg(
                QStringLiteral("Import File Convert Error: %1\r%2").arg(DirFile(Config.ImportDir, name), why + RefusedWhole),
                TMsgKind::Error, TMsgButtons::Ok);
            failed << name;
        }
        QCoreApplication::processEvents();
    }
}

// Turns each failure into false, so the caller can keep the file and go on with the next; only an
// input/output error of the database gets through.
bool TfGetDeals::RunXMLImport(const QString& path) {
    try {
        // Data left from the file before would be imported again under this file's name. When
        // nothing is normalized, the source stays unset and only the file name is given.
        XMLImport->SourceData.reset();
        XMLImport->ImportFileName = path;
        bool tooLarge = false;
        if (auto normalized = NormalizeHeaderContent(path, &tooLarge))
            XMLImport->SourceData = *normalized;
        if (tooLarge) {
            XMLImport->LogError(QStringLiteral("The deal file was refused: its deal lines with their header's prefix "
                                               "come to more than %1 MB")
                                    .arg(TXMLImport::MaxDealFileBytes / (1024 * 1024)));
            return false;
        }
        XMLImport->ClearLoggingDir = bClearLoggingDir;
        XMLImport->FieldsQuoted = true;
        const QString ext = SafeExtension(Config.ImportExt).toUpper();
        // "REY" files are read as encrypted in any case, "KPX" files only when a definition file
        // is configured.
        XMLImport->Encrypted = ext == QLatin1String("REY") || (ext == QLatin1String("KPX") && !Config.ImportXMLFile.isEmpty());
        const bool ok = XMLImport->Execute();
        // The flag stays up after a failure, so clearing is asked for up to and including the
        // first file that succeeds.
        if (ok)
            bClearLoggingDir = false;
        return ok;
    } catch (const EDatabaseError& e) {
        // A full disk ends the run, with its folder; it is no fault of this file.
        if (e.Kind() == EDatabaseError::TKind::Io)
            throw;
        return false;
    } catch (const std::exception&) {
        return false;
    }
}

// Both lists hold bare names as ListImportFiles gave them, so they can be compared directly. Call
// it only after the copy has committed: until then the file is the one lasting source of its
// deals.
void TfGetDeals::DeleteFiles(const QStringList& files, const QStringList& failed) {
    for (const QString& name : files)
        if (!failed.contains(name))
            QFile::remove(DirFile(Config.ImportDir, name));
}

// Decides whether a row is copied and, through replace, whether it overwrites a registration or
// becomes a new one. It writes nothing to either table. The control number is checked first
// because the later messages name the deal by it.
bool TfGetDeals::PrepareCopy(TDataSet& import, TDataSet& reg, bool& replace) {
    replace = false;
    const QString control = Str(import, "Control");
    // Never a deal without a usable control number: the clerk is told, not left to find junk.
    if (const auto why = TImportBounds::ControlRefusal(control)) {
        TImportRun::Refused(TImportBounds::DealName(import), *why + QStringLiteral("; it is not imported"));
        return false;
    }
    // The one check of every route before its copy into the registrations, the one the
    // spreadsheet dialog makes: a value its column cannot hold is never stored as it stands.
    auto why = TImportBounds::RowRefusal(import);
    // Rows that come without a layout to count their fields against: a name alone is no deal.
    if (!why && (FDirectImport || bXMLImport))
        why = TImportBounds::NameOnlyRefusal(import);
    if (why) {
        TImportRun::Refused(QStringLiteral("Deal %1").arg(control), *why + QStringLiteral("; it is not imported"));
        return false;
    }
    if (!KnownControls) {
        // One pass over the table instead of a search of the whole table for every deal.
        KnownControls.emplace();
        for (reg.First(); !reg.Eof(); reg.Next())
            KnownControls->insert(Str(reg, "Control"));
    }
    if (!KnownControls->contains(control)) {
        // Entered at once, so a second row with the same number in this run is noticed. If 1001
        // comes twice, the first is inserted and the second finds it among the registrations and
        // asks about replacing it.
        KnownControls->insert(control);
        return true;
    }
    // A number that is in the set but has no row in the table is copied as a new deal.
    if (!reg.Locate(QStringLiteral("Control"), control))
        return true;
    replace = true;
    return ConfirmReplace(reg, control);
}

// The defaults are written to the import row and posted there first, so the record copy carries
// them over with the rest. False means that the registration to replace was not found and nothing
// was written to it.
bool TfGetDeals::CopyImportedDeal(TEncTable& import, TEncTable& reg, bool replace) {
    import.Edit();
    if (FDirectImport)
        ApplyDirectImportDefaults(import);
    else
        ApplyFileImportDefaults(import);
    import.Post();
    import.LoadAllFields();
    if (replace) {
        // Located again here, since the write depends on the cursor standing on the right
        // registration.
        if (!reg.Locate(QStringLiteral("Control"), Str(import, "Control")))
            return false;
        reg.Edit();
        TRecUtils::CopyRecord(import, reg);
    } else {
        TRecUtils::InsertRecord(import, reg);
    }
    // Works on the registration just written, on which the cursor must still stand; the stamp
    // below relies on this too.
    ImportTransType(reg);
    if (Stamp) {
        // The stamp goes in with the deal, in the deal's transaction.
        reg.Edit();
        Stamp->Apply(reg.DatabaseName(), reg, Companions);
        reg.Post();
    }
    return true;
}

bool TfGetDeals::ConfirmReplace(TDataSet& reg, const QString& control) {
    const QString status = Str(reg, "TransactionStatus").left(1);
    if (status != QLatin1String("I") && status != QLatin1String("J")) {
        TMessages::Instance().MessageDlg(QStringLiteral("Registration exists and cannot be replaced"),
                                         TMsgKind::Information, TMsgButtons::Ok);
        return false;
    }
    // No is the default: Enter keeps the registration the station has.
    return TMessages::Instance().MessageDlg(QStringLiteral("(%1) Registration exists!, Replace it?").arg(control.left(10)),
                                            TMsgKind::Confirmation, TMsgButtons::YesNo, mrNo) == mrYes;
}

// Overwrites whatever the deal file brought in these columns. ImportTransType runs later, on the
// registration, and can change the transaction type and status once more.
void TfGetDeals::ApplyCommonDefaults(TDataSet& row) {
    const TModuleEnvironment& env = TModuleEnvironment::Current();
    Set(row, "Version", env.CurrentCommVer());
    Set(row, "StateCode", QStringLiteral("QZ01"));
    Set(row, "MarlowLevel", QStringLiteral("3"));
    // Process type 0 makes the deal REGT with status J, any other type PEND with status I.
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

// The VIN is decoded first because it may supply the vehicle type; "P" is only the fallback for a
// type still empty after that.
void TfGetDeals::ApplyOwnerDefaults(TDataSet& row) {
    if (Str(row, "VehVIN").size() == 17)
        SetVINExplosion(row);
    if (Str(row, "VehType").isEmpty())
        Set(row, "VehType", QStringLiteral("P"));
    // The last name decides the number of owners, the first name the type of the second. A second
    // owner with a last name only gives 2 names and type C. For type L the owner count is 1, and
    // the second name is looked for among the lessees.
    if (Str(row, "Own1Type") != QLatin1String("L")) {
        Set(row, "OwnNames", IsNull(row, "Own2LastName") ? QStringLiteral("1") : QStringLiteral("2"));
        Set(row, "Own2Type", IsNull(row, "Own2FirstName") ? QStringLiteral("C") : QStringLiteral("I"));
    } else {
        Set(row, "OwnNames", QStringLiteral("1"));
        Set(row, "LeaseNames", IsNull(row, "Lease2Name") ? QStringLiteral("1") : QStringLiteral("2"));
    }
}

// Replaces the company name by its code. The name is cleared even when no code matches it, and
// InsCode then keeps what the deal file brought.
void TfGetDeals::ApplyInsurance(TDataSet& row) {
    if (!InsuranceCodes) {
        // Read once: opening the table for every deal read it whole for every deal.
        InsuranceCodes.emplace();
        const QString dataPath = TModuleEnvironment::Current().DataPath;
        TTable insCo;
        insCo.SetDatabaseName(dataPath);
        insCo.SetTableName(MarlowTableName(ttInsco));
        // A missing table or folder leaves the map empty, and as the map itself now exists, the
        // search for the table is not repeated for each deal.
        if (!dataPath.isEmpty() && insCo.Exists()) {
            insCo.Open();
            // When a name occurs twice, the first row's code counts.
            for (insCo.First(); !insCo.Eof(); insCo.Next())
                if (!InsuranceCodes->contains(Str(insCo, "Name")))
                    InsuranceCodes->insert(Str(insCo, "Name"), Str(insCo, "Code"));
            insCo.Close();
        }
    }
    const auto found = InsuranceCodes->constFind(Str(row, "InsCo"));
    if (found != InsuranceCodes->constEnd() && !IsNull(row, "InsCo"))
        Set(row, "InsCode", *found);
    Clear(row, "InsCo");
}

void TfGetDeals::ApplyFileImportDefaults(TDataSet& row) {
    ApplyCommonDefaults(row);
    // Set before the owner defaults, because the VIN step reads the origin to decide which values
    // of the row to keep.
    Set(row, "MsgInd", Config.ImportOrigin);
    if (Config.ImportOrigin == QLatin1String("KPXX"))
        Clear(row, "OwnAddress2");
    ApplyOwnerDefaults(row);
    ApplyInsurance(row);
}

// Leaves the origin code as the direct import wrote it, and fills the odometer status only when it
// is empty.
void TfGetDeals::ApplyDirectImportDefaults(TDataSet& row) {
    ApplyCommonDefaults(row);
    ApplyOwnerDefaults(row);
    if (Str(row, "VehOdomStatus").isEmpty())
        Set(row, "VehOdomStatus", QStringLiteral("A"));
    Clear(row, "OwnLocCounty");
    ApplyInsurance(row);
}

// Expects reg to stand on the deal just copied. A blank default for file imports leaves the
// registration as it is.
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

// Two digits turn at 30: "29" gives 2029 and "30" gives 1930. Text that is not a number counts as
// 0 and gives 2000, while four characters are taken as a full year.
QString TfGetDeals::ExpandYear(const QString& year) {
    if (year.size() == 4)
        return QString::number(year.toInt());
    bool ok = false;
    int value = year.trimmed().toInt(&ok);
    if (!ok)
        value = 0;
    return QString::number(value > 29 ? value + 1900 : value + 2000);
}

// The decoded year wins unless the dealer's four-digit year is a multiple of 30 away from it.
// Decoded 2015 with 1985 in the row gives 1985; with 2014 in the row it stays 2015. A two-digit
// year in the row is not considered.
QString TfGetDeals::DecodedYear(const QString& decoded, const QString& rowYear) {
    const QString year = ExpandYear(decoded);
    // The tenth character stands for two years thirty apart; where the seventh does not tell
    // them apart for the decoder, the year the dealer sent is the one of the two.
    bool ok = false;
    const int own = rowYear.trimmed().toInt(&ok);
    if (ok && rowYear.trimmed().size() == 4 && own != year.toInt() && (own - year.toInt()) % 30 == 0)
        return QString::number(own);
    return year;
}

// Fills the vehicle columns from the decoded VIN. Without a decoder, or with an answer that is not
// completely valid, the row keeps what it came with.
void TfGetDeals::SetVINExplosion(TDataSet& table) {
    const auto& decode = TDealImportServices::Current().DecodeVin;
    if (!decode)
        return;
    // A VIN is asked once a run: each request of the web decoder is a call to the service, and
    // a year's export holds thousands of VINs it does not know.
    const QString vin = Str(table, "VehVIN");
    TVinAnswer answer;
    if (const TVinAnswer* known = TImportRun::DecodedVin(vin)) {
        answer = *known;
    } else {
        // False means that no decoder could be made. That is not kept, so the next deal tries
        // again, whereas an answer saying the VIN is unknown is kept below.
        if (!decode(vin, answer))
            return;
        TImportRun::KeepDecodedVin(vin, answer);
    }
    if (!answer.CompletelyValid) {
        // To the run's import log and its summary, not a box per deal.
        if (!answer.Reason.isEmpty())
            TImportRun::VinNotDecoded(Str(table, "Control"), vin, answer.Reason);
        return;
    }
    Set(table, "VehYear", DecodedYear(answer.Year, Str(table, "VehYear")));
    Set(table, "VehBody", answer.Body);
    Set(table, "VehMake", answer.Make);
    Set(table, "TradeToName", answer.Model);
    Set(table, "VehFuel", answer.Fuel);
    // A workbook row keeps its own weight and vehicle type where it has them; for other rows the
    // decoder's type is used.
    const bool xls = Str(table, "MsgInd") == QLatin1String("XLSC");
    if (xls && Str(table, "VehEmptyWeight").isEmpty())
        Set(table, "VehEmptyWeight", QString::number(answer.Weight));
    QString type = xls && !Str(table, "VehType").isEmpty() ? Str(table, "VehType") : answer.VehType;
    // The order of the two steps matters: T becomes C first, then U becomes T. The other way
    // round, a U would turn into T and then into C.
    if (type == QLatin1String("T"))
        type = QStringLiteral("C");
    if (type == QLatin1String("U"))
        type = QStringLiteral("T");
    if (!type.trimmed().isEmpty())
        Set(table, "VehType", type.trimmed());
}

// Rewrites a file of header and deal lines so that each deal line carries its header's fourth
// field. "HEADER:a,b,c,D1" followed by "DEAL DATA:x,y" gives "D1,x,y". No value means the file is
// not of this kind, could not be opened or is too large; tooLarge is set only when the rewritten
// text would pass the bound.
std::optional<QByteArray> TfGetDeals::NormalizeHeaderContent(const QString& path, bool* tooLarge) {
    if (tooLarge)
        *tooLarge = false;
    QFile file(path);
    // A file past the deal-file bound is left to the XML import, which refuses it unread.
    if (!file.open(QIODevice::ReadOnly) || file.size() > TXMLImport::MaxDealFileBytes || file.peek(7) != "HEADER:")
        return std::nullopt;
    const QByteArray content = file.read(TXMLImport::MaxDealFileBytes + 1);
    // Line by line without splitting the whole file into a list first; each deal line is handed
    // to deal with the prefix of the header line before it.
    auto walk = [&content](const auto& deal) {
        QByteArray prefix;
        for (qsizetype start = 0; start <= content.size();) {
            qsizetype end = content.indexOf('\n', start);
            // The last line may lack its line feed; it then runs to the end of the content.
            if (end < 0)
                end = content.size();
            QByteArrayView line(content.constData() + start, end - start);
            start = end + 1;
            while (line.endsWith('\r'))
                line.chop(1);
            if (line.startsWith("HEADER:")) {
                // The fourth comma-separated field, quotes allowed around a field.
                QByteArray fourth;
                int field = 0;
                bool quoted = false;
                for (char c : line) {
                    // Quotes are dropped and only switch the meaning of commas, so a quoted
                    // "Smith, J" remains one field.
                    if (c == '"')
                        quoted = !quoted;
                    else if (c == ',' && !quoted)
                        ++field;
                    else if (field == 3)
                        fourth += c;
                }
                // Holds until the next header line. A header with fewer than four fields gives a
                // lone comma.
                prefix = fourth + ',';
            } else if (line.startsWith("DEAL DATA:") && !deal(prefix, line.sliced(10))) {
                // A callback that returns false ends the walk, so counting stops as soon as the
                // bound is passed.
                return;
            }
        }
    };
    // The prefix repeats on every deal line: the size is counted before anything is built.
    qint64 size = 0;
    walk([&size](const QByteArray& prefix, QByteArrayView rest) {
        // The 2 stands for the line end added below: prefix "D1," and rest "x,y" count 3 + 3 + 2 =
        // 8. A change to the line end must be made in both places.
        size += prefix.size() + rest.size() + 2;
        return size <= TXMLImport::MaxDealFileBytes;
    });
    if (size > TXMLImport::MaxDealFileBytes) {
        if (tooLarge)
            *tooLarge = true;
        return std::nullopt;
    }
    QByteArray out;
    // The counting pass gave the exact size, so the text grows without being moved.
    out.reserve(size);
    walk([&out](const QByteArray& prefix, QByteArrayView rest) {
        out += prefix;
        out += rest;
        out += "\n\r";
        return true;
    });
    return out;
}

// The new text goes to a temporary file that takes the place of the old one only on commit. After
// a failed open or a short write, the deal file is still there unchanged.
void TfGetDeals::NormalizeHeaderFile(const QString& path) {
    const auto content = NormalizeHeaderContent(path);
    if (!content)
        return;
    QSaveFile out(path);
    if (out.open(QIODevice::WriteOnly) && out.write(*content) == content->size())
        out.commit();
}
