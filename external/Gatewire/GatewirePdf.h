#pragma once
#include <QString>
#include <QStringList>

// Writes a one-page PDF of plain text lines (Helvetica, Latin-1), as the title-history
// service delivers its report. Written to a temporary name and renamed; false when the file
// cannot be written.
class TGatewirePdf {
public:
    static bool WriteText(const QString& path, const QString& title, const QStringList& lines);
};
