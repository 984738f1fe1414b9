/*
 * Adds new series of serialized inventory to the company database, and new inventory types with
 * their masks to the data database. Add finds the type by its description, checks serials and
 * count against the type's templates, refuses ranges that overlap an existing series, and only
 * then writes the master row and its items in one transaction. AddTemplate stores the types that
 * TypeOf later finds. Both report through TOutcome, which carries a result flag, a message for the
 * user and the input field concerned, and neither writes anything before its checks have passed.
 */
#include "inventory/InvNewSeries.h"

#include "database/engine/Database.h"
#include "database/engine/Query.h"
#include "database/engine/Table.h"
#include "database/engine/Transaction.h"
#include "database/modules/ModuleEnvironment.h"
#include "inventory/InvDM.h"
#include "inventory/InvServices.h"
#include "inventory/SerialRules.h"
#include "platform/Clock.h"

QStringList TInvNewSeries::Descriptions() {
    QStringList list;
    TQuery q;
    q.SetDatabase(&Dm.DataDb());
    q.SetSQL(QStringLiteral("SELECT IvDescription FROM QzIvSelect ORDER BY rowid"));
    q.Open();
    for (q.First(); !q.Eof(); q.Next())
        list << q.FieldByName("IvDescription").AsString();
    return list;
}

// The description is matched without regard to case, and the lowest rowid wins among equals. An
// empty or unknown description returns the default type with Found not set here, so callers test
// Found before using the other fields.
TInvNewSeries::TType TInvNewSeries::TypeOf(const QString& description) {
    TType type;
    if (description.isEmpty())
        return type;
    TQuery q;
    q.SetDatabase(&Dm.DataDb());
    q.SetSQL(QStringLiteral("SELECT IvSelectIdCode, IvTagType, IvTagCode, IvCounty, IvDescription, IvBeginTemplate, "
                            "IvEndTemplate FROM QzIvSelect WHERE UPPER(IvDescription) = UPPER(:d) ORDER BY rowid LIMIT 1"));
    q.SetParam(QStringLiteral("d"), description);
    q.Open();
    if (q.IsEmpty())
        return type;
    type.Found = true;
    type.SelectId = int(q.FieldByName("IvSelectIdCode").AsInteger());
    type.TagType = q.FieldByName("IvTagType").AsString();
    type.TagCode = q.FieldByName("IvTagCode").AsString();
    type.County = q.FieldByName("IvCounty").AsString();
    // Takes the stored spelling, which Add then copies to the master row in place of what was
    // typed.
    type.Description = q.FieldByName("IvDescription").AsString();
    type.BeginTemplate = q.FieldByName("IvBeginTemplate").AsString();
    type.EndTemplate = q.FieldByName("IvEndTemplate").AsString();
    return type;
}

// A serial that makes the template check throw ESerialRange counts as a mismatch, so callers get a
// plain false and need no handler of their own.
bool TInvNewSeries::FormatOk(const TType& type, const QString& serial) {
    try {
        return SerialMatchesTemplates(serial, type.BeginTemplate, type.EndTemplate, true);
    } catch (const ESerialRange&) {
        return false;
    }
}

// Tests only that the needed inputs are filled in; Add checks their format. A type without serials
// needs just a count here, though Add still refuses it.
bool TInvNewSeries::Complete(const TType& type, const QString& beg, const QString& end, const QString& count) {
    if (!type.Found || count.isEmpty())
        return false;
    return !type.Serialized() || (!beg.isEmpty() && !end.isEmpty());
}

// The checks run from type to serials to count to overlap, and the first failure returns its
// message and field. Each relies on the ones before it: the templates need a found type, and the
// expected end serial needs a well-formed beginning and a valid count.
TInvNewSeries::TOutcome TInvNewSeries::Add(const QString& description, const QString& beg, const QString& end,
                                           const QString& countText) {
    const TType type = TypeOf(description);
    if (!type.Found)
        return {false, QStringLiteral("Select an inventory series."), fSeries};
    // A counted-only type has no serials to make items of.
    if (!type.Serialized())
        return {false, QStringLiteral("Inventory without a serial format cannot be added as a batch."), fSeries};
    if (!FormatOk(type, beg))
        return {false, QStringLiteral("The beginning serial does not match the required format."), fBegSerial};
    if (!FormatOk(type, end))
        return {false, QStringLiteral("The ending serial does not match the required format."), fEndSerial};
    // The 16-bit type bounds a batch to 65535 items.
    quint16 count = 0;
    if (!ConvertNumericField(countText, count))
        return {false, QStringLiteral("The batch count must only contain numeric characters."), fBatchCount};
    // Has to come before the end serial is worked out, where a count of 0 would ask for a step of
    // -1.
    if (count == 0)
        return {false, QStringLiteral("The batch count must be at least 1."), fBatchCount};
    const QString stepMask = ConvertMask(beg, type.BeginTemplate).left(10);
    // The beginning serial is itself the first item, so a batch of 50 ends 49 steps after it. The
    // typed end must equal the result exactly, or the message shows the expected one.
    const QString expected = IncrementSerial(beg, stepMask, count - 1);
    if (expected != end)
        return {false,
                QStringLiteral("The ending serial number should be ") + expected +
                    QStringLiteral(" using a batch count of ") + countText + QStringLiteral("."),
                fEndSerial};
    TQuery series;
    series.SetDatabase(&Dm.CompanyDb());
    // Reads every series in the company database, whatever its type or tag code, so a range may
    // not overlap one of another type either.
    series.SetSQL(QStringLiteral("SELECT IvTagCode, IvSerialLow, IvSerialHigh FROM QzIvMaster"));
    series.Open();
    for (series.First(); !series.Eof(); series.Next()) {
        const QString low = series.FieldByName("IvSerialLow").AsString();
        const QString high = series.FieldByName("IvSerialHigh").AsString();
        if (SerialRangesOverlap(low, high, beg, end))
            return {false,
                    QStringLiteral("Using the beginning serial and ending serial specified, duplicate inventory would "
                                   "be generated.  Inventory not added.\n") +
                        OverlapText(series.FieldByName("IvTagCode").AsString(), low, high, beg, end),
                    fBegSerial};
    }
    series.Close();

    const bool titleClerk = TInvServices::Current().IsTitleClerk();
    const QDate today = TClock::Instance().Today();
    const QString user = TModuleEnvironment::Current().CurrentUserId();
    try {
        // Leaving this block by an exception skips Commit, so a failure in AppendItems also takes
        // back the master row posted before it.
        TTransaction tx(Dm.CompanyDb());
        TTable master;
        master.SetDatabase(&Dm.CompanyDb());
        master.SetTableName(QStringLiteral("QzIvMaster"));
        master.Open();
        master.Append();
        master.FieldByName("IvSelectID").SetAsInteger(type.SelectId);
        master.FieldByName("IvDescription").SetAsString(type.Description);
        master.FieldByName("IvTagType").SetAsString(type.TagType);
        master.FieldByName("IvTagCode").SetAsString(type.TagCode);
        master.FieldByName("IvCounty").SetAsString(type.County);
        master.FieldByName("IvRcvdDate").SetAsDate(today);
        master.FieldByName("IvSerialLow").SetAsString(beg);
        master.FieldByName("IvSerialHigh").SetAsString(end);
        master.FieldByName("IvCount").SetAsInteger(count);
        // The whole count goes into one counter, and it must match the letter given to AppendItems
        // below: U for a title clerk, A otherwise. A batch of 50 thus starts with 50 and 0, which
        // adds up to IvCount, the condition CanDeleteBatch tests.
        master.FieldByName("IvAvailable").SetAsInteger(titleClerk ? 0 : count);
        master.FieldByName("IvUnassigned").SetAsInteger(titleClerk ? count : 0);
        master.FieldByName("IvAssigned").SetAsInteger(0);
        master.FieldByName("IvModDate").SetAsDate(today);
        master.FieldByName("IvClerk").SetAsString(user);
        master.Post();
        master.Close();
        // Finds the row just posted by taking the highest id, so it has to run after Post and
        // inside the same transaction, before another series can be added.
        const int masterId = Dm.CompanyDb().SelectValue(QStringLiteral("SELECT MAX(MasterIdCode) FROM QzIvMaster")).toInt();
        Dm.AppendItems(masterId, beg, type.BeginTemplate, titleClerk ? QStringLiteral("U") : QStringLiteral("A"), count);
        tx.Commit();
    } catch (const ESerialRange& e) {
        // A serial the type already holds: nothing of the series was kept.
        return {false, QString::fromStdString(e.what()), fBegSerial};
    }
    // Reached only after the commit; each refusal above returns without it.
    Dm.TablesChanged();
    return {true, QString(), fSeries};
}

// Returns the lowest free code from 45 to 99: with 45 and 46 taken it gives 47, and -1 when all 55
// are in use. The code is not reserved, so it stays free until AddTemplate stores a type with it.
int TInvNewSeries::ProposeSelectCode() {
    for (int code = 45; code <= 99; ++code)
        if (!Dm.DataDb()
                 .SelectValue(QStringLiteral("SELECT 1 FROM QzIvSelect WHERE IvSelectIdCode = :c"), {{"c", code}})
                 .isValid())
            return code;
    return -1;
}

// The text fields must hold more than blanks, while the masks are only tested for being empty, so
// spaces in a mask count as content.
bool TInvNewSeries::TemplateComplete(const QString& description, const QString& tagType, const QString& tagCode,
                                     const QString& selectCode, const QString& beginMask, const QString& endMask) {
    return !description.trimmed().isEmpty() && !tagType.trimmed().isEmpty() && !tagCode.trimmed().isEmpty() &&
           !selectCode.trimmed().isEmpty() && !beginMask.isEmpty() && !endMask.isEmpty();
}

// Two lookups decide the outcome: whether the profile (tag type, select code, tag code and bucket)
// exists, and whether the description does. Both found means a further mask for a known type, one
// alone is a conflict, and neither means a new type.
TInvNewSeries::TOutcome TInvNewSeries::AddTemplate(const QString& description, const QString& tagType,
                                                   const QString& tagCode, const QString& bucket, int selectCode,
                                                   const QString& beginMask, const QString& endMask) {
    TDatabase& db = Dm.DataDb();
    // COALESCE lets an empty bucket match rows whose IvCounty is NULL. The description is fetched
    // rather than a plain 1 because the conflict message names it.
    const QVariant profile = db.SelectValue(
        QStringLiteral("SELECT IvDescription FROM QzIvSelect WHERE IvTagType = :t AND IvSelectIdCode = :s AND IvTagCode "
                       "= :c AND COALESCE(IvCounty, '') = :b ORDER BY rowid LIMIT 1"),
        {{"t", tagType}, {"s", selectCode}, {"c", tagCode}, {"b", bucket}});
    const bool descFound =
        db.SelectValue(QStringLiteral("SELECT 1 FROM QzIvSelect WHERE IvDescription = :d"), {{"d", description}}).isValid();
    // Opens no transaction of its own, so both callers below start one first and commit after it.
    auto addMask = [&] {
        TTable masks;
        masks.SetDatabase(&db);
        masks.SetTableName(QStringLiteral("QzIvMask"));
        masks.Open();
        masks.Append();
        masks.FieldByName("IvTagType").SetAsString(tagType);
        masks.FieldByName("IvTagCode").SetAsString(tagCode);
        masks.FieldByName("IvCounty").SetAsString(bucket);
        masks.FieldByName("IvDescription").SetAsString(description);
        masks.FieldByName("IvBeginTemplate").SetAsString(beginMask);
        masks.FieldByName("IvEndTemplate").SetAsString(endMask);
        masks.Post();
    };
    if (profile.isValid() && descFound) {
        // All six columns must agree for a mask to be a duplicate; the same type with a different
        // end template is still added.
        const bool exists = db.SelectValue(QStringLiteral("SELECT 1 FROM QzIvMask WHERE IvTagType = :t AND IvTagCode = :c "
                                                          "AND COALESCE(IvCounty, '') = :b AND IvDescription = :d AND "
                                                          "IvBeginTemplate = :bm AND IvEndTemplate = :em"),
                                           {{"t", tagType}, {"c", tagCode}, {"b", bucket}, {"d", description},
                                            {"bm", beginMask}, {"em", endMask}})
                                .isValid();
        if (exists)
            return {false, QStringLiteral("This template already exists."), fNone};
        TTransaction tx(db);
        addMask();
        tx.Commit();
        // The mask is stored at this point, yet the flag is false; true is returned only when a
        // new type was added, so the message tells the two apart.
        return {false, QStringLiteral("This edit mask has been successfully added."), fNone};
    }
    // Past the branch above at most one of the two lookups succeeded, so a known description here
    // belongs to a different profile.
    if (descFound)
        return {false, QStringLiteral("The inventory description already exists."), fDescription};
    if (profile.isValid())
        return {false, QStringLiteral("This inventory profile already exists as: ") + profile.toString(), fTagType};
    {
        // The new type carries its masks, so it counts as serialized everywhere.
        TTransaction tx(db);
        // The type row and its first mask share the transaction, so a type is not left behind
        // without its QzIvMask row if addMask fails.
        TTable types;
        types.SetDatabase(&db);
        types.SetTableName(QStringLiteral("QzIvSelect"));
        types.Open();
        types.Append();
        types.FieldByName("IvSelectIdCode").SetAsInteger(selectCode);
        types.FieldByName("IvTagType").SetAsString(tagType);
        types.FieldByName("IvTagCode").SetAsString(tagCode);
        types.FieldByName("IvCounty").SetAsString(bucket);
        types.FieldByName("IvDescription").SetAsString(description);
        types.FieldByName("IvBeginTemplate").SetAsString(beginMask);
        types.FieldByName("IvEndTemplate").SetAsString(endMask);
        types.Post();
        addMask();
        tx.Commit();
    }
    // The block above has ended, so the refresh reads the committed type. A table that is not open
    // is left closed.
    if (Dm.IvSelectTbl.Active())
        Dm.IvSelectTbl.Refresh();
    return {true, QStringLiteral("This template has been successfully added."), fNone};
}
