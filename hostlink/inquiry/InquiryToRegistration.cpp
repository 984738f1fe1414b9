/*
 * Translates the columns of an inquiry answer into those of a registration row: a chosen name, the
 * parties of a title, or its vehicle. The three copies do not call one another and share no state;
 * they write straight into the row passed in, so an error midway leaves the earlier columns
 * changed. The two title copies read the answer as whole text or cut at bars, and store it through
 * one setter. A model year not of four characters gets its century on the way.
 */
#include "hostlink/inquiry/InquiryToRegistration.h"

#include "database/engine/DataSet.h"
#include "shell/Helpers.h"

namespace InquiryToRegistration {

namespace {

QString Text(TDataSet& ds, const char* name) { return ds.FieldByName(name).AsString(); }
QString Sub(TDataSet& ds, const char* name, int n) { return GetField(Text(ds, name), n, '|'); }
QString Quoted(TDataSet& ds, const char* name, int n) { return GetQuotedField(Text(ds, name), n, '|'); }
void Set(TDataSet& ds, const char* name, const QString& value) { ds.FieldByName(name).SetAsString(value); }

} // namespace

// Adds a century without a range check: "07" gives 2007, "29" gives 2029 and "30" gives 1930. A
// text that is no number counts as 0 and so yields 2000.
int CenturyYear(const QString& text) {
    bool ok = false;
    int n = text.trimmed().toInt(&ok);
    if (!ok)
        n = 0;
    return n < 30 ? 2000 + n : 1900 + n;
}

// The empty test comes first because CenturyYear would turn a missing year into 2000.
QString ExpandModelYear(const QString& text) {
    if (text.isEmpty() || text.size() == 4)
        return text;
    return QString::number(CenturyYear(text));
}

void CopyNameInquiryOwner(const TInqRec& r, TDataSet& reg) {
    Set(reg, "Own1Type", r.NameType);
    // For a type other than "I" the first name and Own1Character are not written and keep what the
    // row held.
    if (r.NameType == "I") {
        Set(reg, "Own1FirstName", r.FirstName);
        Set(reg, "Own1MiddleName", r.MiddleName);
        Set(reg, "Own1LastName", r.LastName);
        Set(reg, "Own1Character", r.Suffix);
    } else {
        Set(reg, "Own1LastName", r.LastName);
        Set(reg, "Own1MiddleName", r.MiddleName);
    }
    Set(reg, "Own1ID", r.CustNo);
    Set(reg, "OwnAddress1", r.Addr1);
    Set(reg, "OwnAddress2", r.Addr2);
    Set(reg, "OwnCity", r.City);
    Set(reg, "OwnState", r.State);
    Set(reg, "OwnZIP", r.Zip);
    Set(reg, "OwnCounty", r.County);
}

void CopyTitleInquiryOwners(TDataSet& inq, TDataSet& reg, const QDate& today) {
    Set(reg, "DMVDate", today.toString("yyyyMMdd"));
    Set(reg, "PlateTagCode", "T");
    // Request holds a plate only when the inquiry was made by plate; for other requestors the
    // row's Plate stays as it is.
    if (Text(inq, "Requestor") == "P")
        Set(reg, "Plate", Text(inq, "Request"));

    // Owner 1.
    Set(reg, "Own1FirstName", Sub(inq, "OwnLine1", 1));
    // An empty type skips the rest of the block, so those columns keep their values; the first
    // name above is written regardless.
    if (const QString type = Sub(inq, "OwnType1", 1); !type.isEmpty()) {
        Set(reg, "Own1Type", type);
        if (type != "I") {
            const QString name = Sub(inq, "OwnLine1", 3);
            // A name of 60 characters puts 45 into Own1LastName and the other 15 into
            // Own1MiddleName; anything past 95 is dropped.
            Set(reg, "Own1LastName", name.left(45));
            Set(reg, "Own1MiddleName", name.mid(45, 50));
        } else {
            Set(reg, "Own1MiddleName", Sub(inq, "OwnLine1", 2));
            Set(reg, "Own1LastName", Sub(inq, "OwnLine1", 3));
        }
        Set(reg, "OwnA1MiddleName", Sub(inq, "Ownership", 1));
        Set(reg, "Own1Character", Sub(inq, "OwnLine1", 4));
        Set(reg, "Own1ID", Sub(inq, "OwnLine6", 1));
        Set(reg, "OwnAddress1", Text(inq, "OwnLine4"));
        Set(reg, "OwnCity", Sub(inq, "OwnLine5", 1));
        Set(reg, "OwnState", Sub(inq, "OwnLine5", 2));
        Set(reg, "OwnZIP", Sub(inq, "OwnLine5", 3));
    }

    // Owner 2.
    Set(reg, "Own2FirstName", Sub(inq, "OwnLine2", 1));
    if (const QString type = Sub(inq, "OwnType1", 2); !type.isEmpty()) {
        Set(reg, "Own2Type", type);
        if (type != "I") {
            const QString name = Sub(inq, "OwnLine2", 3);
            Set(reg, "Own2LastName", name.left(45));
            Set(reg, "Own2MiddleName", name.mid(45, 50));
        } else {
            // Owner 2's middle name is cut to 10 characters here, while owner 1's is taken whole.
            Set(reg, "Own2MiddleName", Sub(inq, "OwnLine2", 2).left(10));
            Set(reg, "Own2LastName", Sub(inq, "OwnLine2", 3));
        }
        Set(reg, "OwnA2MiddleName", Sub(inq, "Ownership", 2));
        Set(reg, "Own2Character", Sub(inq, "OwnLine2", 4));
        Set(reg, "Own2ID", Sub(inq, "OwnLine7", 1));
    }

    // Lessee 1.
    Set(reg, "LeaseFirstName", Sub(inq, "OwnLine9", 1));
    if (const QString type = Sub(inq, "OwnType2", 1); !type.isEmpty()) {
        // Replaces the type the owner 1 block stored, so this block has to run after that one.
        Set(reg, "Own1Type", "L");
        Set(reg, "LeaseNameType", type);
        if (type != "I") {
            // Both columns are joined whole, bars included. For a person they are cut instead:
            // OwnLine9 gives first and middle name, OwnLine3 the last name.
            Set(reg, "LeaseName", Text(inq, "OwnLine9") + Text(inq, "OwnLine3"));
        } else {
            Set(reg, "LeaseMiddleName", Sub(inq, "OwnLine9", 2));
            Set(reg, "LeaseName", Sub(inq, "OwnLine3", 1));
        }
        Set(reg, "Lease1ID", Sub(inq, "Lien2Status", 1));
        Set(reg, "LeaseSupp1", Sub(inq, "Ownership", 3));
        Set(reg, "Lease1Character", Sub(inq, "OwnLine3", 2));
    }

    // Lessee 2.
    Set(reg, "Lease2FirstName", Sub(inq, "LsrLastName", 1));
    if (const QString type = Sub(inq, "OwnType2", 2); !type.isEmpty()) {
        Set(reg, "Lease2NameType", type);
        // The type alone does not set LeaseNames; it also takes a first subfield in InsStatus, the
        // one that supplies a person's last name below.
        if (!Sub(inq, "InsStatus", 1).isEmpty())
            Set(reg, "LeaseNames", "2");
        if (type != "I") {
            Set(reg, "Lease2Name", Text(inq, "LsrLastName"));
        } else {
            Set(reg, "Lease2MiddleName", Sub(inq, "LsrLastName", 2));
            Set(reg, "Lease2Name", Sub(inq, "InsStatus", 1));
        }
        Set(reg, "Lease2ID", Sub(inq, "Lien2Status", 2));
        Set(reg, "LeaseSupp2", Sub(inq, "Ownership", 4));
        Set(reg, "Lease2Character", Sub(inq, "InsStatus", 2));
    }
}

void CopyTitleInquiryVehicle(TDataSet& inq, TDataSet& reg, const QDate& today) {
    Set(reg, "DMVDate", today.toString("yyyyMMdd"));
    Set(reg, "VehicleStatus", "U");
    const QString title = Quoted(inq, "Title", 1);
    // The "QZ" mark goes in only with a title, whereas OutOfStateTitle is written even when empty
    // and so clears an older value.
    if (!title.isEmpty())
        Set(reg, "VehPrevTitleNum", "QZ");
    Set(reg, "OutOfStateTitle", title);
    Set(reg, "VehYear", ExpandModelYear(Text(inq, "ModelYear")));
    Set(reg, "VehMake", Quoted(inq, "MakeBody", 1));
    Set(reg, "VehBody", Quoted(inq, "MakeBody", 2));
    Set(reg, "VehType", Quoted(inq, "MakeBody", 3));
    Set(reg, "VehVIN", Text(inq, "VIN"));
    Set(reg, "VehEmptyWeight", Text(inq, "Weight"));
    Set(reg, "TradeToName", Text(inq, "EmisStatus"));
    Set(reg, "VehOdomStatus", Text(inq, "CurOdometer"));
}

} // namespace InquiryToRegistration
