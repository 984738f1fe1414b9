#pragma once
#include <QString>
#include <QSizeF>
#include <QStringList>

// Reads a PDF back for checks: the text of each page (empty list when the file is not a PDF),
// the page count and the document title.
QStringList PdfPageTexts(const QString& fileName);
int PdfPageCount(const QString& fileName);
QString PdfTitle(const QString& fileName);
// Position of needle in haystack, -1 when absent (for checking what prints before what).
inline int At(const QString& haystack, const QString& needle) { return int(haystack.indexOf(needle)); }
// Paper size of a page in inches (empty when the page does not exist).
QSizeF PdfPageSizeInches(const QString& fileName, int index);
