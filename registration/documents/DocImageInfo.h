#pragma once
#include <QString>

// What travels with each page of a deal's document strip: the service's document id (empty
// until the page was saved or loaded), the page's document-type code (at most 10 characters,
// empty until one is assigned) and the extension of its storage format. The page's info text
// is kept equal to the type code; duplicate checks compare info texts.
struct TDocImageInfo {
    static constexpr int MaxDocumentId = 40;
    static constexpr int MaxDocType = 10;
    static constexpr int MaxFileExt = 30;

    QString DocumentId;
    QString DocType;
    QString FileExt;
    QString InfoText;

    void SetDocType(const QString& code) {
        DocType = code.left(MaxDocType);
        InfoText = code;
    }
    // The page's file name: the first 40 characters of the type code and the extension.
    QString FileName() const { return DocType.left(40) + FileExt; }
};
