#include "plugins/QZ_XLS/XlsImporter.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "database/catalogue/MarlowTableType.h"
#include "database/crypto/EncTable.h"
#include "database/engine/Database.h"
#include "database/engine/Transaction.h"
#include "platform/Clock.h"
#include "plugins/QZ_XLS/XlsxSheetReader.h"
#include "shell/LocaleFormats.h"

namespace {

void LogError(const QString& workbook, const QString& message) {
    const QDateTime now = TClock::Instance().Now();
    QFile log(QFileInfo(workbook).absolutePath() + QStringLiteral("/ImpError.log"));
    if (log.open(QIODevice::WriteOnly | QIODevice::Append))
        log.write(QStringLiteral("%1 %2 %3 %4\r\n")
                      .arg(QFileInfo(workbook).fileName(), TLocaleFormats::DateToStr(now.date()),
                           TLocaleFormats::TimeToStr(now.time()), message)
                      .toLatin1());
}

} // namespace

QStringList TXlsImporter::ImportWorkbooks(const QString& companyPath, const QString& importDir) {
    QStringList controls;
    const QDir dir(importDir);
    QStringList books;
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase))
        if (name.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
            books << dir.filePath(name);
    if (books.isEmpty())
        return controls;
    TEncTable import;
    import.SetDatabaseName(companyPath);
    import.SetTableName(MarlowTableName(ttRegImport));
    import.Open();
    for (const QString& book : books) {
        QString error;
        const auto rows = TXlsxSheetReader::ReadFirstSheet(book, &error);
        if (!rows) {
            LogError(book, error);
            continue;
        }
        if (rows->isEmpty())
            continue;
        const TXlsxSheetReader::TRow& names = rows->first();
        int controlColumn = -1;
        QMap<int, TField*> fields;
        for (auto it = names.begin(); it != names.end(); ++it) {
            TField* f = it->trimmed().isEmpty() ? nullptr : import.FindField(it->trimmed());
            if (!f)
                continue;
            fields.insert(it.key(), f);
            if (f->FieldName().compare(QLatin1String("Control"), Qt::CaseInsensitive) == 0)
                controlColumn = it.key();
        }
        if (controlColumn < 0) {
            LogError(book, QStringLiteral("The first row names no Control column"));
            continue;
        }
        QStringList stored;
        try {
            TTransaction tx(*import.Database());
            for (qsizetype r = 1; r < rows->size(); ++r) {
                const TXlsxSheetReader::TRow& cells = rows->at(r);
                const QString control = cells.value(controlColumn).trimmed();
                if (control.isEmpty())
                    continue;
                import.Append();
                for (auto it = cells.begin(); it != cells.end(); ++it)
                    if (TField* f = fields.value(it.key()))
                        f->SetAsString(*it);
                import.FieldByName(QStringLiteral("MsgInd")).SetAsString(QStringLiteral("XLSC"));
                import.Post();
                stored << import.FieldByName(QStringLiteral("Control")).AsString();
            }
            tx.Commit();
        } catch (const std::exception& e) {
            if (import.State() == TDataSetState::Insert)
                import.Cancel();
            LogError(book, QString::fromUtf8(e.what()));
            continue;
        }
        controls << stored;
        QFile::remove(book);
    }
    return controls;
}
