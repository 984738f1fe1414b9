#pragma once
#include <QString>
#include <QStringList>

#include <memory>

#include "database/crypto/EncBase.h"

// What an encrypting table or query gets when it opens: the shared cipher and the list of its
// enciphered columns ("Name=S" text, "Name=D" date). No cipher: the dataset works in clear.
struct TEncAttachment {
    TEncBase* EncBase = nullptr;
    QStringList EncryptFields;
    bool HasCipher() const { return EncBase != nullptr; }
};

// The encrypted-table set-up: owns the one shared cipher, keyed with the station's database
// key, and tells each encrypting dataset that opens which of its columns are enciphered.
//
// The program (and each import plug-in) creates one at start and installs it; a dataset that
// opens while none is installed works in clear. Table families are matched by name without
// regard to case: a table name without extension is compared with ".DB" added; a query's SQL
// is searched (".DB" removed, upper case) for each family's table names, registration first.
class TInitEnc {
public:
    // A set-up keyed with this machine's database key (TMarlowSecurity::GetENCKEY).
    TInitEnc();
    // A set-up keyed with a given database key.
    explicit TInitEnc(const QString& databaseKey);
    ~TInitEnc();
    TInitEnc(const TInitEnc&) = delete;
    TInitEnc& operator=(const TInitEnc&) = delete;

    TEncBase& EncBase() { return *FEncBase; }
    const TEncBase& EncBase() const { return *FEncBase; }

    // The handshake of an opening table or query (never throws).
    TEncAttachment SetEncBaseForTable(const QString& tableName);
    TEncAttachment SetEncBaseForQuery(const QString& sqlText);

    // The installed set-up, or nullptr.
    static TInitEnc* Instance();
    // Installs initEnc (not owned; nullptr uninstalls) and returns the previous one.
    static TInitEnc* Install(TInitEnc* initEnc);

    // Column list of a table name / of a query's SQL; empty when no family matches.
    static QStringList ColumnListForTable(const QString& tableName);
    static QStringList ColumnListForQuery(const QString& sqlText);

    // The families: their table names and their column lists.
    static const QStringList& RegistrationTables();
    static const QStringList& RegistrationFields();
    static const QStringList& CompanionTables();
    static const QStringList& CompanionFields();
    static const QStringList& InquiryTables();
    static const QStringList& InquiryFields();
    static const QStringList& OwnerTables();
    static const QStringList& OwnerFields();
    static const QStringList& QADebitFeeTables();
    static const QStringList& QADebitFeeFields();

    // The column name of a list entry ("Own1ID=S" gives "Own1ID") and its kind ('S' or 'D').
    static QString EntryName(const QString& entry);
    static QChar EntryKind(const QString& entry);
    // Whether column is in list (case-insensitive).
    static bool ListHas(const QStringList& list, const QString& column);

private:
    std::unique_ptr<TEncBase> FEncBase;
};
