#pragma once
#include <QMap>
#include <QString>

#include <functional>

class QWidget;

// What the registration export needs of the application: the "ExportFlags" setting, the
// service-type code table and the save dialog. The composition root fills it; tests script it.
struct TExportServices {
    std::function<QString()> ReadExportFlags;              // default "00000000"
    std::function<void(const QString&)> WriteExportFlags;
    std::function<QMap<QString, QString>()> ServiceCodes;  // fee code -> display text
    std::function<QString()> CompanyFolder;                // the current company's folder
    // Asks for the file to write; empty when declined. Default: a save dialog.
    std::function<QString(QWidget* parent, const QString& filter, const QString& defaultSuffix)> AskFileName;

    static const TExportServices& Current();
    static void Set(const TExportServices& services);
};
