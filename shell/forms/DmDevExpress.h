#pragma once
#include <QObject>
#include <QString>

class QTableView;

// Keeps the column layout of the program's grids (order, widths, hidden columns, sort, and the
// filter of a QSortFilterProxyModel) in ini files of the station's data folder, one section per
// view name. The registration list restores view "REGILIST" from "userprefs.ini" when shown,
// stores it there when closed, and falls back to "userprefs.dft", which LoadUserPref writes
// from the designed layout before it restores "userprefs.ini". Files are replaced atomically;
// other views of a file are kept. The results are false when a file cannot be written or holds
// no usable layout for the view; the grid keeps its layout then.
class TdmDevExpress : public QObject {
    Q_OBJECT
public:
    explicit TdmDevExpress(const QString& folder, QObject* owner = nullptr);

    QString Folder() const { return FFolder; }
    bool LoadUserPref(QTableView* tv, const QString& view, const QString& iniLoc);
    bool SaveUserPref(QTableView* tv, const QString& view, const QString& iniLoc);

private:
    QString PathOf(const QString& iniLoc) const;

    QString FFolder;
};
