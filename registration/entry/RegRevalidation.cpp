/*
 * Builds and serves the lookup from a changed control to the controls that must be validated
 * again. BuildTable fills it from literal names and numbered patterns, Table keeps the one result,
 * and After reads a row from it. A lookup goes one step only: the row of mcbOwnNames lists
 * mcbOwn1Type, but what mcbOwn1Type has in its own row, mcbNumLessees, is not added. A follower
 * that is wanted directly must therefore stand in the row of the control that changes.
 */
#include "registration/entry/RegRevalidation.h"

#include "registration/entry/RegEntryRules.h"

namespace {

// QHash::insert replaces the value of a key already present, so all followers of a control belong
// in one insert; a second one for the same name would drop the first list.
QHash<QString, QStringList> BuildTable() {
    QHash<QString, QStringList> t;
    // The number of owners or lessees: the persons it brings or takes away.
    t.insert(QStringLiteral("mcbOwnNames"), {"mcbOwn1Type", "mcbOwn2Type", "edOwn2CustNo", "mcbOwn2Relation", "mcbOwn3Type",
                                             "mcbOwn4Type", "edOwn3CustNo", "edOwn4CustNo", "mcbOwnConnect"});
    t.insert(QStringLiteral("mcbNumLessees"), {"mcbLessee2Type", "edLessee2CustNo", "mcbLessee2Relation", "mcbLesseeConnect"});
    // Owner types: a lease wants lessees; a person's name parts follow the type.
    t.insert(QStringLiteral("mcbOwn1Type"), {"mcbNumLessees"});
    // Starts at 2 because mcbOwn1Type already has its row, which n = 1 would overwrite. For n = 2
    // the followers are edOwn2FirstName, edOwn2MiddleName and cbOwn2LastName.
    for (int n = 2; n <= 4; ++n)
        t.insert(QStringLiteral("mcbOwn%1Type").arg(n), {QStringLiteral("edOwn%1FirstName").arg(n),
                                                         QStringLiteral("edOwn%1MiddleName").arg(n),
                                                         QStringLiteral("cbOwn%1LastName").arg(n)});
    t.insert(QStringLiteral("mcbLessee2Type"), {"cbLessee2LastName"});
    // A lienholder's type: the name and licence it wants.
    for (int n = 1; n <= 2; ++n) {
        QStringList lien;
        for (const char* pattern : {"cbLien%1LastName", "cbLien%1CustNo", "EditLien%1DL", "EditLien%1First",
                                    "EditLien%1Middle", "EditLien%1Suffix"})
            lien << QString::fromLatin1(pattern).arg(n);
        t.insert(QStringLiteral("MapComboBoxLien%1Type").arg(n), lien);
    }
    // "Create customer": the person's birth date, SSN and addresses become wanted.
    t.insert(QStringLiteral("cbCreateOwn1"), {"deOwn1DOBDate", "edOwn1SSN", "edOwnResAddr1", "edOwnResAddr2", "edOwnResZip",
                                              "mcbOwnResCity", "mcbOwnResState", "edOwnMailAddr1", "edOwnMailAddr2",
                                              "edOwnMailZip", "mcbOwnMailCity", "mcbOwnMailState"});
    for (int n = 2; n <= 4; ++n) {
        auto nm = [n](const char* pattern) { return QString::fromLatin1(pattern).arg(n); };
        // Owner 4's birth date is listed as deOwn4DOB, while the pattern gives deOwn2DOBDate and
        // deOwn3DOBDate. The last four names carry no number and are the same in all three rows.
        t.insert(nm("cbCreateOwn%1"),
                 {n == 4 ? QStringLiteral("deOwn4DOB") : nm("deOwn%1DOBDate"), nm("edOwn%1SSN"), nm("edOwn%1Address1"),
                  nm("edOwn%1Address2"), nm("edOwn%1Zip"), nm("mcbOwn%1City"), nm("mcbOwn%1State"), "edOwnResAddr1",
                  "edOwnResZip", "mcbOwnResCity", "mcbOwnResState"});
    }
    for (int n = 1; n <= 2; ++n) {
        auto nm = [n](const char* pattern) { return QString::fromLatin1(pattern).arg(n); };
        t.insert(nm("cbCreateLse%1"), {nm("deLse%1DOBDate"), nm("edLse%1SSN"), "edLseResAddr1", "edLseResZip", "mcbLseResCity",
                                       "mcbLseResState", "edLseMailAddr1", "edLseMailZip", "mcbLseMailCity",
                                       "mcbLseMailState"});
    }
    // A licence and its customer number: either one does.
    for (const char* pattern : {"edOwn%1DL", "edOwn%1CustNo", "edLessee%1DL", "edLessee%1CustNo", "EditLien%1DL",
                                "cbLien%1CustNo"})
        for (int n = 1; n <= 4; ++n) {
            const QString name = QString::fromLatin1(pattern).arg(n);
            // A name for which DLPartner returns an empty string gets no row. Each name is asked
            // for separately, so a pair works both ways only when DLPartner answers for both.
            if (const QString partner = RegEntryRules::DLPartner(name); !partner.isEmpty())
                t.insert(name, {partner});
        }
    // The vehicle: its use decides the USDOT number, the temporary tag and the VIN check.
    t.insert(QStringLiteral("mcbVehType"), {"edUSDOT", "cbIssueTempTag", "edCetificate", "edVehVIN"});
    t.insert(QStringLiteral("edGVW"), {"edUSDOT"});
    t.insert(QStringLiteral("mcbVehStatus"), {"mcbVehOdomStatus"});
    t.insert(QStringLiteral("cbVehBody"), {"mcbVehOdomStatus"});
    t.insert(QStringLiteral("CheckBoxVINoverride"), {"edVehVIN"});
    // The number of liens: both lienholders.
    QStringList liens{"mcbLiens"};
    for (int n : {1, 2})
        for (const char* pattern : {"deLien%1Date", "cbLien%1LastName", "cbLien%1CustNo", "EditLien%1First",
                                    "EditLien%1Middle", "EditLien%1Suffix", "EditLien%1DL", "edLien%1Address",
                                    "mcbLien%1City", "mcbLien%1State", "edLien%1Zip"})
            liens << QString::fromLatin1(pattern).arg(n);
    // The row starts with mcbLiens itself, so the count is validated along with both lienholders:
    // 1 + 2 × 11 = 23 names.
    t.insert(QStringLiteral("mcbLiens"), liens);
    return t;
}

} // namespace

const QHash<QString, QStringList>& TRegRevalidation::Table() {
    // Built on the first call and constant afterwards, so the references After hands out stay
    // valid.
    static const QHash<QString, QStringList> table = BuildTable();
    return table;
}

const QStringList& TRegRevalidation::After(const QString& changed) {
    // After returns a reference, which must outlive the call; every miss shares this one empty
    // list.
    static const QStringList none;
    const auto it = Table().constFind(changed);
    return it == Table().constEnd() ? none : *it;
}
