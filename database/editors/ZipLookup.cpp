#include "database/editors/ZipLookup.h"

#include "database/engine/Database.h"
#include "database/engine/DatabaseError.h"
#include "database/engine/Table.h"
#include "database/modules/ModuleEnvironment.h"
#include "platform/Messages.h"

#include <QLabel>
#include <QToolTip>
#include <QWidget>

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

bool TZipLookup::Complete(const QString& text, QString& city, QString& state, QWidget* box, QLabel* note) {
    if (note)
        note->clear();
    if (text.length() != 5)
        return false;
    const bool found = Find(text, city, state);
    if (!box) {
        if (!found)
            TMessages::Instance().MessageDlg(NotFoundMessage, TMsgKind::Confirmation, TMsgButtons::Ok);
        return found;
    }
    // Told at the box without taking the focus: the ZIP is typed on, the keys after it stay
    // with the clerk.
    // A tip alone is gone with the release of the fifth key, so the form's note line holds it.
    box->setToolTip(found ? QString() : NotFoundMessage);
    if (note)
        note->setText(found ? QString() : NotFoundMessage);
    if (found)
        QToolTip::hideText();
    else if (!note)
        QToolTip::showText(box->mapToGlobal(QPoint(0, box->height())), NotFoundMessage, box);
    return found;
}
