/*
 * Supplies the insurer-specific steps of saving a row and exports insurers to InsCoPriv.txt.
 * CheckSave turns down a code that another row has, BeforeWrite and AfterWrite set the flag
 * columns, and AfterSave rewrites the whole file from the table.
 */
#include "database/editors/InsCoMaintRules.h"

#include "database/engine/Database.h"
#include "database/engine/DatabaseError.h"
#include "database/engine/Query.h"
#include "database/modules/ModuleDatabases.h"
#include "database/modules/ModuleEnvironment.h"
#include "database/modules/RegDataModule.h"
#include "platform/Latin1.h"
#include "platform/Messages.h"

#include <QDir>
#include "platform/PrivateFiles.h"

TInsCoMaintRules::TInsCoMaintRules(TRegDataModule& dm) : TMaintRules(dm.dtInsCo, "Code", {"Code", "Name", "Favorite"}) {}

bool TInsCoMaintRules::CodeUsedElsewhere(const QString& code) {
    EnsureOpen();
    // The row being edited must not count as its own duplicate, so its row number is left out of
    // the search. A new entry has no row yet and gets the lowest possible number, which leaves
    // every existing row in the count.
    const qint64 own = FNew || FTable.IsEmpty() ? std::numeric_limits<qint64>::min() : FTable.GetBookmark().Row;
    return FTable.Database()
               ->SelectValue(QStringLiteral("SELECT count(*) FROM QzInsCo WHERE upper(trim(Code)) = :code AND rowid <> :own"),
                             {{"code", code.trimmed().toUpper()}, {"own", own}})
               .toLongLong() > 0;
}

bool TInsCoMaintRules::CheckSave(const TFieldValues& values) {
    if (CodeUsedElsewhere(values.value("Code"))) {
        TMessages::Instance().MessageDlg(DuplicateMessage, TMsgKind::Error, TMsgButtons::Ok);
        return false;
    }
    return true;
}

void TInsCoMaintRules::BeforeWrite(const TFieldValues&, bool isNew) {
    if (isNew)
        FTable.FieldByName(u"UserChanged").SetAsString(QStringLiteral("Y"));
}

void TInsCoMaintRules::AfterWrite(const TFieldValues& values, bool) {
    // Anything but "Y" is stored as empty, so the export's test for 'Y' sees just two states.
    FTable.FieldByName(u"Favorite").SetAsString(values.value("Favorite") == QLatin1String("Y") ? QStringLiteral("Y")
                                                                                               : QString());
    FTable.FieldByName(u"UserChanged").SetAsString(QStringLiteral("Y"));
}

void TInsCoMaintRules::AfterSave(TMaintSaveResult, bool) { SaveInsCoFavorites(); }

void TInsCoMaintRules::SaveInsCoFavorites() {
    TQuery marked;
    marked.SetDatabaseName(TModuleDatabases::DataName);
    // Changed rows are exported even when they are no favourites, so clearing the Favorite box
    // does not drop an insurer from the file.
    marked.SetSQL(QStringLiteral("SELECT Code, Name, Favorite, UserChanged FROM QzInsCo "
                                 "WHERE Favorite = 'Y' OR UserChanged = 'Y' ORDER BY rowid"));
    marked.Open();
    // The heading and the column list in the loop must keep the same order. A changed row that is
    // no favourite reads like "12@NAME@@Y", its empty flag between two separators. With no
    // matching rows the file holds the heading alone.
    QByteArray text = "Code@Name@Favorite@UserChanged\r\n";
    for (marked.First(); !marked.Eof(); marked.Next()) {
        QStringList values;
        for (const char* column : {"Code", "Name", "Favorite", "UserChanged"})
            values << marked.FieldByName(QLatin1String(column)).AsString();
        text += TLatin1::FromText(values.join(QLatin1Char('@'))) + "\r\n";
    }
    const QString path = QDir(TModuleEnvironment::Current().DataPath).filePath(QStringLiteral("InsCoPriv.txt"));
    // A failed write is raised as an error naming the path, so it does not pass unnoticed.
    if (!TPrivateFiles::Write(path, text))
        throw EDatabaseError(QStringLiteral("Unable to write %1").arg(path), EDatabaseError::TKind::Io);
}
