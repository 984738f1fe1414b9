#include "database/editors/ZipLookup.h"

#include "database/engine/Database.h"
#include "database/engine/DatabaseError.h"
#include "database/engine/Table.h"
#include "database/modules/ModuleEnvironment.h"
#include "platform/Messages.h"

bool TZipLookup::Find(const QString& zip, QString& city, QString& state) {
    const QString folder = TModuleEnvironment::Current().TblsPath;
    if (folder.isEmpty())
        return false;
    TDatabase& db = TDatabase::ForFolder(folder);
    if (!db.TableExists(QStringLiteral("ZipCodes")))
        return false;
    TTable zips;
    zips.SetDatabase(&db);
    zips.SetTableName(QStringLiteral("ZipCodes"));
    zips.Open();
    const bool found = zips.Locate(QStringLiteral("ZipCode"), zip);
    if (found) {
        city = zips.FieldByName(u"City").AsString();
        state = zips.FieldByName(u"State").AsString();
    }
    zips.Close();
    return found;
}

bool TZipLookup::Complete(const QString& text, QString& city, QString& state) {
    if (text.length() != 5)
        return false;
    if (Find(text, city, state))
        return true;
    TMessages::Instance().MessageDlg(NotFoundMessage, TMsgKind::Confirmation, TMsgButtons::Ok);
    return false;
}
