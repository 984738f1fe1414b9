/*
 * Supplies the lists and rules behind the import options and writes the chosen values to the
 * settings. The lists come from file names in the import folder, from a text file of dealer
 * systems and from fixed items. Enabling works out which controls are usable, and StoreOnOk
 * applies a similar stylesheet condition to the values it stores. The extension "XLS" is the
 * exception in both places, which is why StoreOnClose has to run after StoreOnOk.
 */
#include "app/options/ImportSettings.h"

#include <QDir>
#include <QFile>
#include <QTextStream>
#include <algorithm>

#include "shell/Global.h"

QStringList TImportSettings::ExtensionList(const QString& importFolder) {
    QStringList extensions;
    const QDir dir(importFolder);
    if (importFolder.isEmpty() || !dir.exists())
        return extensions;
    // The pattern in any case: the dealer systems write both QZ_REY.CSV and qz_rey.csv.
    for (const QString& name : dir.entryList(QDir::Files)) {
        if (!name.startsWith(QLatin1String("QZ_"), Qt::CaseInsensitive) ||
            !name.endsWith(QLatin1String(".CSV"), Qt::CaseInsensitive))
            continue;
        // Takes what stands between the prefix and the first dot: in "qz_rey.csv" the dot is at 6,
        // so three characters from position 3 give "REY". "QZ_.CSV" gives an empty text and is
        // left out, and names differing only in case give one entry.
        const QString ext = name.mid(3, name.indexOf(QLatin1Char('.')) - 3).toUpper();
        if (!ext.isEmpty() && !extensions.contains(ext))
            extensions << ext;
    }
    extensions.sort();
    return extensions;
}

QList<TDealerSystem> TImportSettings::ReadDealerSystems(const QString& filePath, bool salvage) {
    QList<TDealerSystem> systems;
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return systems;
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Latin1);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty())
            continue;
        TDealerSystem system;
        for (const QString& pair : line.split(QLatin1Char(','))) {
            // Only the first '=' splits, so a value may contain more of them, but not a comma,
            // which ends the pair. Pairs without '=' or without a name are ignored.
            const qsizetype eq = pair.indexOf(QLatin1Char('='));
            if (eq <= 0)
                continue;
            const QString name = pair.left(eq).trimmed();
            const QString value = pair.mid(eq + 1).trimmed();
            if (name.compare(QLatin1String("Extn"), Qt::CaseInsensitive) == 0)
                system.Extn = value;
            else if (name.compare(QLatin1String("OrvinDealImportDesc"), Qt::CaseInsensitive) == 0)
                system.Description = value;
            else if (name.compare(QLatin1String("OrvinDealImportType"), Qt::CaseInsensitive) == 0)
                system.Code = value;
        }
        // A line needs a code or a description to count; an extension alone is not enough.
        if (system.Code.isEmpty() && system.Description.isEmpty())
            continue;
        if (system.Extn.compare(QLatin1String("CPT"), Qt::CaseInsensitive) == 0 && !salvage)
            continue;
        systems << system;
    }
    // The stable sort keeps systems with equal codes in file order. Codes compare with regard to
    // case here, as they do in TDirectImportConfig::IndexOfCode.
    std::stable_sort(systems.begin(), systems.end(),
                     [](const TDealerSystem& a, const TDealerSystem& b) { return a.Code < b.Code; });
    return systems;
}

QStringList TImportSettings::TransTypeItems() {
    return {QStringLiteral("NEW ISSUE|N"), QStringLiteral("TITLE ONLY|L"), QStringLiteral("TRANSFER|T"),
            QStringLiteral("TEMPORARY TAG|X"), QStringLiteral("SALVAGE|LS")};
}

QStringList TImportSettings::ImportByItems() {
    return {QStringLiteral("Deal Number|DN"), QStringLiteral("Stock Number|SN")};
}

TImportSettings::TEnabling TImportSettings::Enabling(const QString& extension, bool extensionSelected,
                                                     const QString& xsltFile, bool showListChecked) {
    TEnabling e;
    e.FolderAndMapping = extensionSelected;
    // The flags build on each other: a selected extension opens the mapping, a stylesheet then
    // opens logging and the list, and a ticked list opens the retain box.
    const bool xslt = e.FolderAndMapping && !xsltFile.trimmed().isEmpty();
    e.XmlLogging = xslt;
    e.ShowList = xslt;
    e.RetainDeals = e.ShowList && showListChecked;
    // "XLS" opens the list and retain boxes without a stylesheet and even when the extension is
    // not selected, so this must follow the general rule to override it.
    if (extension.compare(QLatin1String("XLS"), Qt::CaseInsensitive) == 0) {
        e.ShowList = true;
        e.RetainDeals = true;
    }
    e.WebSuiteBox = extensionSelected && extension.compare(QLatin1String("KPX"), Qt::CaseInsensitive) == 0;
    return e;
}

void TImportSettings::StoreOnOk(TGlobal& settings, const TBox& box) {
    if (box.Extension != settings.DealImportExt())
        settings.SetDealImportExt(box.Extension);
    if (box.ImportDir != settings.DealImportDir())
        settings.SetDealImportDir(box.ImportDir);
    // A direct import counts only once a dealer system is selected; a selected file extension is
    // enough by itself.
    settings.SetFnIImport(box.ExtensionSelected || (box.DirectImport && box.DealerSystemSelected));
    settings.SetImportXMLFile(box.XmlFile);
    settings.SetImportXSLTFile(box.XsltFile);
    // Without a selected extension and a stylesheet these three are stored as false, whatever the
    // box holds. For "XLS" without a stylesheet this clears the list and retain settings, and
    // StoreOnClose then puts the box's values back.
    const bool xslt = box.ExtensionSelected && !box.XsltFile.trimmed().isEmpty();
    settings.SetImportXMLLogging(xslt && box.XmlLogging);
    settings.SetImportDialogSetting(xslt && box.ShowList);
    settings.SetImportRetainDeals(xslt && box.RetainDeals);
    settings.SetImportDialogSelection(DialogSelection);
    if (box.DirectTransType != settings.DirectImpDefaultImportTransType())
        settings.SetDirectImpDefaultImportTransType(box.DirectTransType);
    if (box.FileTransType != settings.FileImpDefaultImportTransType())
        settings.SetFileImpDefaultImportTransType(box.FileTransType);
    if (box.ImportBy != settings.DirectImpDefaultImportBy())
        settings.SetDirectImpDefaultImportBy(box.ImportBy);
    // File import wins if both are set; with neither, the stored type stays as it was.
    if (box.FileImport)
        settings.SetImportOrvinType(QStringLiteral("F"));
    else if (box.DirectImport)
        settings.SetImportOrvinType(QStringLiteral("D"));
    settings.SetImportLastTemplateId(box.TemplateId.trimmed());
}

void TImportSettings::StoreOnClose(TGlobal& settings, const TBox& box) {
    // Other extensions leave here, so closing the dialog does not touch their stored list and
    // retain settings.
    if (box.Extension.compare(QLatin1String("XLS"), Qt::CaseInsensitive) != 0)
        return;
    settings.SetImportDialogSetting(box.ShowList);
    settings.SetImportRetainDeals(box.RetainDeals);
}
