/*
 * Decides by name alone which columns of a table or query are enciphered, and hands out the cipher
 * for them. Families() is an ordered list of table names with their columns; the table lookup
 * compares whole names, the query lookup searches the SQL text, and both stop at the first hit.
 * The SetEncBase methods turn the result into an attachment whose cipher pointer is borrowed from
 * this object, so the object must outlive the datasets that use it. One set-up at a time is
 * reachable, through an atomic pointer.
 */
#include "database/crypto/InitEnc.h"

#include "database/crypto/MarlowSecurity.h"

#include <QAtomicPointer>
#include <QRegularExpression>

namespace {

QAtomicPointer<TInitEnc>& Installed() {
    static QAtomicPointer<TInitEnc> current;
    return current;
}

// Holds references, not copies, so the lists must be statics like those the TInitEnc functions
// return; a temporary list would dangle.
struct TFamily {
    const QStringList& Tables;
    const QStringList& Fields;
};

// Registration and inquiry first and in this order: a query naming both gets the first.
const QList<TFamily>& Families() {
    // The companion family comes first: a query on QzRegt2 also names QzRegt.
    static const QList<TFamily> families{
        {TInitEnc::CompanionTables(), TInitEnc::CompanionFields()},
        {TInitEnc::RegistrationTables(), TInitEnc::RegistrationFields()},
        {TInitEnc::InquiryTables(), TInitEnc::InquiryFields()},
        {TInitEnc::OwnerTables(), TInitEnc::OwnerFields()},
        {TInitEnc::QADebitFeeTables(), TInitEnc::QADebitFeeFields()},
    };
    return families;
}

// Applied to the SQL and to the family names alike, so a query matches with or without the
// extension.
QString StripDb(const QString& text) {
    static const QRegularExpression db(QStringLiteral("\\.DB"), QRegularExpression::CaseInsensitiveOption);
    QString stripped = text;
    stripped.remove(db);
    return stripped;
}

} // namespace

// The key is derived once, here. The failure text and the serial source have to be set before this
// runs, since later changes do not reach this cipher.
TInitEnc::TInitEnc() : TInitEnc(TMarlowSecurity::GetENCKEY()) {}

TInitEnc::TInitEnc(const QString& databaseKey) : FEncBase(std::make_unique<TEncBase>()) {
    FEncBase->SetEncryptKey(databaseKey);
}

TInitEnc::~TInitEnc() {
    // Clears the pointer only if it still points here, so destroying a set-up that was already
    // replaced leaves its successor installed.
    Installed().testAndSetOrdered(this, nullptr);
}

TInitEnc* TInitEnc::Instance() { return Installed().loadAcquire(); }

TInitEnc* TInitEnc::Install(TInitEnc* initEnc) { return Installed().fetchAndStoreOrdered(initEnc); }

const QStringList& TInitEnc::RegistrationTables() {
    static const QStringList names{"QzRegt.DB", "QzRegtCm.DB", "QzRegtPg.DB", "QzRegImport.DB"};
    return names;
}
const QStringList& TInitEnc::RegistrationFields() {
    // The two insurance dates have kind S as well, so EntryKind reports them as text.
    static const QStringList fields = QStringLiteral(
        "InsAgent=S,Lease1Id=S,Lease2Id=S,Lease1MiddleName=S,Lien1Amount=S,Lien2Amount=S,InsEffDate=S,"
        "InsExpDate=S,OwnLocCity=S,Own1TimeCity=S,Own1ID=S,OwnSupp1=S,Own2Id=S,OwnSupp2=S")
                                          .split(QLatin1Char(','));
    return fields;
}
// Owners 3 and 4 keep their customer number, licence, SSN or FEIN and birth date packed in the
// companion row; those columns are enciphered like owners 1 and 2's.
const QStringList& TInitEnc::CompanionTables() {
    static const QStringList names{"QzRegt2.DB", "QzRegt2Cm.DB", "QzRegt2Pg.DB", "QzReg2Import.DB"};
    return names;
}
const QStringList& TInitEnc::CompanionFields() {
    static const QStringList fields{"Own_misc1=S", "Own_misc2=S", "Own_misc7=S", "Own_misc8=S"};
    return fields;
}
const QStringList& TInitEnc::InquiryTables() {
    static const QStringList names{"QzInq.db", "QzInqArc.db", "QzInqReg.db"};
    return names;
}
const QStringList& TInitEnc::InquiryFields() {
    static const QStringList fields{"CustomerID=S", "OwnDL1=S", "OwnDL2=S", "Request=S", "Section9=S"};
    return fields;
}
// The owner's FID or SSN and the owner id copied into the QA debit fees are personal
// identifiers too; they are kept enciphered like the registration's.
const QStringList& TInitEnc::OwnerTables() {
    static const QStringList names{"QzOwner.db"};
    return names;
}
const QStringList& TInitEnc::OwnerFields() {
    static const QStringList fields{"OwnerIDNo=S"};
    return fields;
}
const QStringList& TInitEnc::QADebitFeeTables() {
    static const QStringList names{"QzQADebitFee.db"};
    return names;
}
const QStringList& TInitEnc::QADebitFeeFields() {
    static const QStringList fields{"OwnerId=S"};
    return fields;
}

QStringList TInitEnc::ColumnListForTable(const QString& tableName) {
    QString name = tableName.trimmed();
    if (name.isEmpty())
        return {};
    // "qzregt" becomes "qzregt.DB" and matches "QzRegt.DB". A name with a folder in front matches
    // nothing, because whole names are compared.
    if (!name.contains(QLatin1Char('.')))
        name += QStringLiteral(".DB");
    for (const TFamily& family : Families())
        for (const QString& table : family.Tables)
            if (name.compare(table, Qt::CaseInsensitive) == 0)
                return family.Fields;
    return {};
}

// This is a plain substring test, so the family order matters: "SELECT * FROM QzRegt2" contains
// both QZREGT2 and QZREGT. A new table whose name contains a table name of another family has to
// go into an earlier family. A join over two families gets the columns of the first one only.
QStringList TInitEnc::ColumnListForQuery(const QString& sqlText) {
    const QString sql = StripDb(sqlText).toUpper();
    if (sql.isEmpty())
        return {};
    for (const TFamily& family : Families())
        for (const QString& table : family.Tables)
            if (sql.contains(StripDb(table).toUpper()))
                return family.Fields;
    return {};
}

TEncAttachment TInitEnc::SetEncBaseForTable(const QString& tableName) {
    TEncAttachment attachment;
    attachment.EncryptFields = ColumnListForTable(tableName);
    // An empty list leaves the pointer null, so HasCipher() is false for a table outside the
    // families.
    if (!attachment.EncryptFields.isEmpty())
        attachment.EncBase = FEncBase.get();
    return attachment;
}

TEncAttachment TInitEnc::SetEncBaseForQuery(const QString& sqlText) {
    TEncAttachment attachment;
    attachment.EncryptFields = ColumnListForQuery(sqlText);
    if (!attachment.EncryptFields.isEmpty())
        attachment.EncBase = FEncBase.get();
    return attachment;
}

QString TInitEnc::EntryName(const QString& entry) {
    const qsizetype eq = entry.indexOf(QLatin1Char('='));
    return (eq < 0 ? entry : entry.left(eq)).trimmed();
}

// A missing or empty kind counts as text: "Own1ID" and "Own1ID=" give 'S', while "Own1ID= d" gives
// 'D'.
QChar TInitEnc::EntryKind(const QString& entry) {
    const qsizetype eq = entry.indexOf(QLatin1Char('='));
    const QString kind = eq < 0 ? QString() : entry.mid(eq + 1).trimmed();
    return kind.isEmpty() ? QLatin1Char('S') : kind.at(0).toUpper();
}

bool TInitEnc::ListHas(const QStringList& list, const QString& column) {
    for (const QString& entry : list)
        if (EntryName(entry).compare(column, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}
