#pragma once
#include <QString>
#include <QStringList>

class TEncBase;

// Template values (QzDefault.DefaultValue) of columns the deal tables keep enciphered are kept
// enciphered too, with the station's field cipher; other template values stay plain. The row's
// FieldName says which: a column of the registration or companion family's encrypted-field
// list, or one of the owner 3 and 4 items that are packed into enciphered companion columns.
//
// Without an installed TInitEnc the values pass as they are, as the encrypting tables do.
class TTemplateCipher {
public:
    static bool IsEnciphered(const QString& fieldName);

    // The stored form of a template value. Raises ECipherError when the cipher fails, and
    // ECipherError when the stored form would not fit width characters (width 0: no limit),
    // so a value is never kept in clear or cut.
    static QString ToStored(const QString& fieldName, const QString& plain, int width = 0);
    // The same with a given cipher (nullptr: as it is).
    static QString ToStored(const TEncBase* cipher, const QString& fieldName, const QString& plain,
                            int width = 0);
    // The plain value of a stored template value; a value kept in clear comes back as it is.
    static QString FromStored(const QString& fieldName, const QString& stored);

    // The template field names whose values are enciphered.
    static const QStringList& FieldNames();
};
