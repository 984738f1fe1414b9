/*
 * Stores a grid's header state in an ini group named after the view and puts it back on request.
 * SaveUserPref writes the state with the model's column count and, for a proxy model, its filter;
 * LoadUserPref checks that count before it touches the header. Both build the file path through
 * PathOf, so they meet in the same folder.
 */
#include "shell/forms/DmDevExpress.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QRegularExpression>
#include <QSettings>
#include <QSortFilterProxyModel>
#include <QTableView>

TdmDevExpress::TdmDevExpress(const QString& folder, QObject* owner) : QObject(owner), FFolder(folder) {}

QString TdmDevExpress::PathOf(const QString& iniLoc) const {
    // Only a file name of the data folder: a layout name never leads elsewhere.
    return QDir(FFolder).filePath(QFileInfo(iniLoc).fileName());
}

bool TdmDevExpress::SaveUserPref(QTableView* tv, const QString& view, const QString& iniLoc) {
    if (!tv)
        return false;
    QDir().mkpath(FFolder);
    QSettings ini(PathOf(iniLoc), QSettings::IniFormat);
    ini.beginGroup(view);
    ini.setValue("Header", tv->horizontalHeader()->saveState().toBase64());
    ini.setValue("Columns", tv->model() ? tv->model()->columnCount() : 0);
    if (auto* proxy = qobject_cast<QSortFilterProxyModel*>(tv->model())) {
        ini.setValue("FilterColumn", proxy->filterKeyColumn());
        ini.setValue("Filter", proxy->filterRegularExpression().pattern());
    } else {
        // Keys left from an earlier save with a proxy would otherwise be applied by a later load
        // that finds "Filter".
        ini.remove("FilterColumn");
        ini.remove("Filter");
    }
    ini.endGroup();
    // Writes now, so that the status below also covers a failure to reach the disk.
    ini.sync();
    return ini.status() == QSettings::NoError;
}

bool TdmDevExpress::LoadUserPref(QTableView* tv, const QString& view, const QString& iniLoc) {
    if (!tv)
        return false;
    // The snapshot takes the grid as it stands, so it must come before restoreState; its result
    // does not affect the load.
    if (QFileInfo(iniLoc).fileName().compare("userprefs.ini", Qt::CaseInsensitive) == 0)
        SaveUserPref(tv, view, "userprefs.dft");
    const QString path = PathOf(iniLoc);
    if (!QFileInfo::exists(path))
        return false;
    QSettings ini(path, QSettings::IniFormat);
    ini.beginGroup(view);
    const QByteArray state = QByteArray::fromBase64(ini.value("Header").toByteArray());
    // A missing count reads as -1, which matches no model, so such a group is refused.
    const int columns = ini.value("Columns", -1).toInt();
    // A layout stored for another column set would scramble the grid: keep the designed one.
    if (state.isEmpty() || !tv->model() || columns != tv->model()->columnCount())
        return false;
    if (!tv->horizontalHeader()->restoreState(state))
        return false;
    if (auto* proxy = qobject_cast<QSortFilterProxyModel*>(tv->model())) {
        // An empty stored pattern still counts and clears the filter; a missing key leaves the
        // proxy's filter as it is.
        if (ini.contains("Filter")) {
            proxy->setFilterKeyColumn(ini.value("FilterColumn", 0).toInt());
            proxy->setFilterRegularExpression(QRegularExpression(ini.value("Filter").toString()));
        }
    }
    return true;
}
