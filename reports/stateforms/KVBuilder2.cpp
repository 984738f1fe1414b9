/*
 * Fills a form by turning rules read from a CSV file into pairs of form field name and text, taken
 * from one company record and one report record. OpenDatasets has to succeed first: it keeps the
 * table and folder names, opens the caller's two queries and leaves them open for reading.
 * BuildKVList then loads the rules and passes the checked ones in tree order to RunRule, which
 * fetches text through F (report), C (company), D (decrypted) or Lookup (another table). Rules
 * also share state, namely the last date read and the co-owner's name, so the order of the rules
 * affects what is printed. Problems with columns, dates and tables go to Error, which counts them
 * and tells the OnError handler.
 */
#include "reports/stateforms/KVBuilder2.h"

#include "database/catalogue/MarlowTableType.h"
#include "database/crypto/EncQuery.h"
#include "database/engine/DatabaseError.h"
#include "database/engine/Field.h"
#include "database/engine/StoredForm.h"
#include "platform/Clock.h"
#include "reports/stateforms/CSVReader.h"
#include "reports/stateforms/KVList.h"
#include "reports/stateforms/PdfInfo.h"

namespace {
// The two values written by the check-box and switch rules; radio groups write a member's caption
// instead.
const QString On = QStringLiteral("On");
const QString Off = QStringLiteral("Off");

// The catalogue's table of an old file or table name ("QzRegt.db", "qzregt"); empty when the
// catalogue has no such table.
QString CatalogueTable(const QString& name) {
    // The match ignores case but the result is the catalogue's own spelling. That spelling is what
    // callers paste into SQL text, since a table name cannot be bound as a parameter.
    const QString wanted = TableNameOfFile(name.trimmed());
    if (wanted.isEmpty())
        return QString();
    for (int i = 0; i < MarlowTableTypeCount; ++i)
        if (MarlowTableName(i).compare(wanted, Qt::CaseInsensitive) == 0)
            return MarlowTableName(i);
    return QString();
}

// A field's text as the rules read it: dates yyyymmdd, money whole cents.
QString TextOf(const TField& field) {
    // A null column reads as empty text, so the rules treat null and blank alike.
    if (field.IsNull())
        return QString();
    // Date8 and Money parse exactly these stored forms, so a change here must be matched there. An
    // amount of 12.50, for instance, reaches Money as "1250".
    switch (field.DataType()) {
    case TFieldType::Date:
        return TStoredForm::DateToStored(field.AsDate());
    case TFieldType::Money:
        return TStoredForm::MoneyToStored(field.AsMoney());
    default:
        return field.AsString();
    }
}

// Text without a space is returned whole.
QString FirstWord(const QString& s) {
    const qsizetype b = s.indexOf(QLatin1Char(' '));
    return b < 0 ? s : s.left(b);
}
// Takes what lies between the first and the second space: "Mary Ann Lee" gives "Ann", and "Mary"
// gives an empty text.
QString SecondWord(const QString& s) {
    const qsizetype b = s.indexOf(QLatin1Char(' '));
    if (b < 0)
        return QString();
    const qsizetype b2 = s.indexOf(QLatin1Char(' '), b + 1);
    return b2 < 0 ? s.mid(b + 1) : s.mid(b + 1, b2 - b - 1);
}
// Takes the text from the second space on, with that space included, and is empty when there are
// fewer than two spaces.
QString RestWords(const QString& s) {
    const qsizetype b = s.indexOf(QLatin1Char(' '));
    if (b < 0)
        return QString();
    const qsizetype b2 = s.indexOf(QLatin1Char(' '), b + 1);
    return b2 < 0 ? QString() : s.mid(b2);
}
// Picks one part of a date by letter, in either case. For 7 March 2024, "Y" gives "2024", "M"
// gives "03" and "D" gives "07"; another letter or an invalid date gives an empty text.
QString Part(const QDate& date, const QString& p) {
    if (!date.isValid())
        return QString();
    const QString u = p.toUpper();
    if (u == QStringLiteral("Y"))
        return QString::number(date.year());
    if (u == QStringLiteral("M"))
        return QStringLiteral("%1").arg(date.month(), 2, 10, QLatin1Char('0'));
    if (u == QStringLiteral("D"))
        return QStringLiteral("%1").arg(date.day(), 2, 10, QLatin1Char('0'));
    return QString();
}
// The rule text s is "start|length" with start counted from 1, so "3|4" on "ABCDEFGH" gives
// "CDEF". A single number serves as both start and length.
QString SubString(const QString& v, const QString& s) {
    const QStringList parts = s.split(QLatin1Char('|'));
    const int start = parts.value(0).trimmed().toInt();
    const int length = parts.size() > 1 ? parts.at(1).trimmed().toInt() : start;
    if (v.trimmed().isEmpty())
        return v;
    // Text that is not a number converts to 0, and the clamp then starts at the first character.
    // The length is held at 0 or more because mid takes a negative length to mean the whole rest.
    return v.mid(qMax(1, start) - 1, qMax(0, length));
}
}  // namespace

// Lookups run on a query of their own, so they do not move or close the company and report records
// that are open at the same time.
TKVBuilder2::TKVBuilder2() : FLookup(std::make_unique<TEncQuery>()) {}

// The two queries belong to the caller and are closed here, not deleted. They must therefore
// outlive this object.
TKVBuilder2::~TKVBuilder2() {
    if (FCompany)
        FCompany->Close();
    if (FReport)
        FReport->Close();
}

// The count goes up even when no handler is set; FLD_VehMake compares it before and after a lookup
// to learn whether the lookup failed.
void TKVBuilder2::Error(const QString& text) {
    ++FErrors;
    if (OnError)
        OnError(text);
}

// Formats whole cents as dollars: "1234567" becomes "12,345.67". Text shorter than two characters
// has no full cents part and gives an empty result.
QString TKVBuilder2::Money(const QString& cents) {
    if (cents.size() < 2)
        return QString();
    const QString dollars = cents.left(cents.size() - 2);
    QString grouped;
    // A comma goes in front of a digit when the digits from there on are a multiple of three. For
    // "12345" that is at i = 2, where three remain; the test on i keeps a comma from leading the
    // number.
    for (qsizetype i = 0; i < dollars.size(); ++i) {
        if (i > 0 && (dollars.size() - i) % 3 == 0)
            grouped += QLatin1Char(',');
        grouped += dollars.at(i);
    }
    return grouped + QLatin1Char('.') + cents.right(2);
}

// Puts the hyphen into a nine-digit code, so "123456789" becomes "12345-6789". Codes of up to five
// characters, or with the hyphen already in place, come back unchanged.
QString TKVBuilder2::Zip(const QString& x) {
    if (x.size() > 5 && x.at(5) != QLatin1Char('-'))
        return x.left(5) + QLatin1Char('-') + x.mid(5);
    return x;
}

// Accepts "20240307" and "2024-03-07", and returns an invalid date for anything it cannot read. It
// reports nothing itself; ReadDate adds the error.
QDate TKVBuilder2::Date8(const QString& raw) {
    QString x = raw.trimmed();
    if (x.size() == 10 && x.at(4) == QLatin1Char('-'))
        x.remove(QLatin1Char('-'));
    if (x.size() < 8)
        return QDate();
    bool y = false, m = false, d = false;
    // The three flags reject parts that are not numbers, while QDate marks impossible days such as
    // 20240230 as invalid. Characters after the eighth are ignored.
    const QDate date(x.left(4).toInt(&y), x.mid(4, 2).toInt(&m), x.mid(6, 2).toInt(&d));
    return y && m && d ? date : QDate();
}

// An invalid date prints as empty text, so callers can pass on the result of a failed read without
// a test.
QString TKVBuilder2::Mdy(const QDate& date) {
    return date.isValid() ? date.toString(QStringLiteral("MM/dd/yyyy")) : QString();
}

// Opens both records and keeps what F, C, D and Lookup need later, so it must come before
// BuildKVList. It returns false after reporting the first failure; if the company query fails, the
// report query is not opened.
bool TKVBuilder2::OpenDatasets(const TPdfInfo& tbs, TEncQuery& qryCompany, TEncQuery& qryReport) {
    FCompany = &qryCompany;
    FReport = &qryReport;
    FCompanyDBN = tbs.CompanyDBN();
    FCompanySRC = tbs.CompanySRC();
    FQueryTBLS = tbs.QueryTBLS();
    FQueryDBN = tbs.QueryDBN();
    FQuerySRC = tbs.QuerySRC();
    FControl = tbs.Control();
    FRptDefLfn = tbs.RptDefLfn();
    try {
        const QString table = CatalogueTable(FCompanySRC);
        if (table.isEmpty())
            throw EDatabaseError(QStringLiteral("No such table: ") + FCompanySRC, EDatabaseError::TKind::NotFound);
        qryCompany.Close();
        qryCompany.SetDatabaseName(FCompanyDBN);
        // The company is found either by its numeric ID or by its MarlowCode text. An ID that is
        // not a number converts to 0.
        if (tbs.CompanyHow == EH_ByID) {
            qryCompany.SetSQL(QStringLiteral("Select * from %1 where ID = :key").arg(table));
            qryCompany.SetParam(QStringLiteral("key"), tbs.CompanyID().toInt());
        } else {
            qryCompany.SetSQL(QStringLiteral("Select * from %1 where MarlowCode = :key").arg(table));
            qryCompany.SetParam(QStringLiteral("key"), tbs.CompanyCMF());
        }
        // The hook runs after the SQL and its parameter are set and before the query opens, the
        // last point at which the owner can still adjust it.
        if (OnPrepCompany)
            OnPrepCompany(qryCompany);
        qryCompany.Open();
        qryCompany.First();
    } catch (const std::exception& e) {
        Error(QStringLiteral("Company table DB Exception: \r") + QString::fromUtf8(e.what()));
        return false;
    }
    // The report record is selected by its Control value, which F and D also use to reach the
    // matching records of other tables.
    try {
        const QString table = CatalogueTable(FQuerySRC);
        if (table.isEmpty())
            throw EDatabaseError(QStringLiteral("No such table: ") + FQuerySRC, EDatabaseError::TKind::NotFound);
        qryReport.Close();
        qryReport.SetDatabaseName(FQueryDBN);
        qryReport.SetSQL(QStringLiteral("Select * from %1 where Control = :ctl").arg(table));
        qryReport.SetParam(QStringLiteral("ctl"), FControl);
        if (OnPrepReport)
            OnPrepReport(qryReport);
        qryReport.Open();
        qryReport.First();
    } catch (const std::exception& e) {
        Error(QStringLiteral("Report table DB Exception: \r") + QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

// A plain name is read from the open report record. A name such as "Table.Column" is looked up in
// another table of the same folder, by the same Control value. An empty name gives empty text
// silently, while an unknown one is reported as an error.
QString TKVBuilder2::F(const QString& x) {
    if (x.isEmpty())
        return QString();
    const qsizetype dot = x.indexOf(QLatin1Char('.'));
    if (dot >= 0) {
        const QString tableName = x.left(dot), column = x.mid(dot + 1);
        const QString missing = QStringLiteral("No such field: ") + tableName + QLatin1Char('.') + column;
        // Checked before Lookup, which pastes the table name into its SQL; an unknown table is
        // thus reported as a missing field and not as a failed query.
        if (CatalogueTable(tableName).isEmpty()) {
            Error(missing);
            return QString();
        }
        return Lookup(FQueryDBN, tableName, column, QStringLiteral("Control"), FControl, missing,
                      QStringLiteral("Report table DB Exception: "));
    }
    // The column is sought before the test for an empty result, so a wrong name in a rule is
    // reported even when no report record was found.
    TField* field = FReport ? FReport->FindField(x) : nullptr;
    if (!field) {
        Error(QStringLiteral("No such field: ") + TableNameOfFile(FQuerySRC) + QLatin1Char('.') + x);
        return QString();
    }
    return FReport->IsEmpty() ? QString() : TextOf(*field);
}

// Works like F on the company record, with two differences: an empty name is reported as an error,
// and a dot in the name does not lead to another table.
QString TKVBuilder2::C(const QString& x) {
    TField* field = FCompany && !x.isEmpty() ? FCompany->FindField(x) : nullptr;
    if (!field) {
        Error(QStringLiteral("No such company field: ") + TableNameOfFile(FCompanySRC) + QLatin1Char('.') + x);
        return QString();
    }
    return FCompany->IsEmpty() ? QString() : TextOf(*field);
}

// Fetches a column through the OnDecrypt handler, from the report table unless the name carries
// its own table before a dot. Without a handler the result is empty and no error is raised.
QString TKVBuilder2::D(const QString& x) {
    if (!OnDecrypt || x.isEmpty())
        return QString();
    QString table = FQuerySRC, column = x;
    const qsizetype dot = x.indexOf(QLatin1Char('.'));
    if (dot >= 0) {
        table = x.left(dot);
        column = x.mid(dot + 1);
    }
    QString value = OnDecrypt(FQueryDBN, table, column, FControl);
    // Everything up to and including the mark is dropped, so "XY C#123" gives "123".
    const qsizetype mark = value.indexOf(QStringLiteral("C#"));
    if (mark >= 0)
        value = value.mid(mark + 2);
    return value;
}

// The columns are joined in the order given, which lets callers put the last name first. When all
// three are empty the trim removes the joining spaces too, and the tests for an empty FCoOwner
// rely on that.
QString TKVBuilder2::Name3(const char* a, const char* b, const char* c) {
    return (F(QLatin1String(a)) + QLatin1Char(' ') + F(QLatin1String(b)) + QLatin1Char(' ') + F(QLatin1String(c))).trimmed();
}

// Builds "street, city, state zip". The test for four empty parts is needed because the commas
// alone would otherwise make the result look filled.
QString TKVBuilder2::Addr(const char* a, const char* c, const char* s, const char* z) {
    const QString va = F(QLatin1String(a)), vc = F(QLatin1String(c)), vs = F(QLatin1String(s)), vz = F(QLatin1String(z));
    if (va.isEmpty() && vc.isEmpty() && vs.isEmpty() && vz.isEmpty())
        return QString();
    return (va + QStringLiteral(", ") + vc + QStringLiteral(", ") + vs + QLatin1Char(' ') + Zip(vz)).trimmed();
}

// Reads one column of the first row whose key matches the code. A column that does not exist is
// reported with the text in missing, an exception with the prefix in failure, and a code without a
// row gives empty text and no error. Callers that must tell the last case from the others have to
// watch FErrors.
QString TKVBuilder2::Lookup(const QString& folder, const QString& file, const QString& column,
                            const QString& keyColumn, const QString& code, const QString& missing,
                            const QString& failure) {
    try {
        FLookup->Close();
        FLookup->SetDatabaseName(folder);
        // Table and key column become part of the SQL text, while the code, which comes from the
        // data, is bound as a parameter.
        FLookup->SetSQL(QStringLiteral("Select * from %1 where %2 = :code").arg(CatalogueTable(file), keyColumn));
        FLookup->SetParam(QStringLiteral("code"), code);
        FLookup->Open();
        FLookup->First();
        TField* field = FLookup->FindField(column);
        if (!field) {
            FLookup->Close();
            Error(missing);
            return QString();
        }
        // The text is copied out before Close, because the field belongs to the open query.
        const QString value = FLookup->IsEmpty() ? QString() : TextOf(*field);
        FLookup->Close();
        return value;
    } catch (const std::exception& e) {
        FLookup->Close();
        Error(failure + QStringLiteral("\r") + QString::fromUtf8(e.what()));
        return QString();
    }
}

// Answers 0, 1 or 2; any other content of the column, such as "3" or blank, counts as 0.
int TKVBuilder2::LienCount() {
    const QString n = F(QStringLiteral("LienNames")).trimmed();
    return n == QStringLiteral("1") ? 1 : n == QStringLiteral("2") ? 2 : 0;
}

bool TKVBuilder2::OdoExempt() {
    return F(QStringLiteral("VehOdom")).isEmpty() || F(QStringLiteral("VehOdomStatus")) == QStringLiteral("X");
}

// The list is separated by "|" and its items are compared whole, ignoring case but not spaces.
// Splitting an empty list yields one empty item, so an empty value is found in an empty list.
bool TKVBuilder2::InSet(const QString& value, const QString& list) const {
    for (const QString& item : list.split(QLatin1Char('|')))
        if (item.compare(value, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Here the rule's TablName holds a column name and its StaticVal the wanted value, compared with
// case. A rule without a column name counts as not met.
bool TKVBuilder2::Cond(const TRptFieldRecord& rec) {
    return !rec.TablName().isEmpty() && F(rec.TablName()) == rec.StaticVal();
}

// For these rules TablName is not a table but a switch: "N" reverses the condition. A lien rule
// with "N" thus applies when there are no liens.
bool TKVBuilder2::Inv(const TRptFieldRecord& rec, bool flag) {
    return rec.TablName() == QStringLiteral("N") ? !flag : flag;
}

// Chooses between two columns given as "first|second". With DataName "OwnZip|LeaseZip", TablName
// "Own1Type" and StaticVal "L", the answer is LeaseZip when Own1Type is "L" and OwnZip otherwise.
// A single name is returned as it stands.
QString TKVBuilder2::Pick(const TRptFieldRecord& rec) {
    const QStringList items = rec.DataName().split(QLatin1Char('|'));
    if (items.size() > 1 && !rec.TablName().isEmpty() && F(rec.TablName()) == rec.StaticVal())
        return items.at(1);
    return items.value(0);
}

// A date column that is not empty and no date is the form's error.
QDate TKVBuilder2::ReadDate(const QString& x) {
    const QDate date = Date8(x);
    if (!date.isValid() && !x.trimmed().isEmpty())
        Error(QStringLiteral("Invalid date: ") + x);
    // A valid date is remembered for a later FLD_DateSold rule; an empty or wrong one leaves the
    // earlier date in place.
    if (date.isValid())
        FCurDate = date;
    return date;
}

// Splits the markers off a name column and leaves them in FSlash and FOr. "OR LEE ANN/" sets both
// flags and leaves "LEE ANN" in value. Names with a dot are rejected, since the column is read
// directly from the report record.
bool TKVBuilder2::ParseFlags(const QString& column, QString& value) {
    // Cleared first so that the flags of an earlier rule do not survive when the column is
    // missing.
    FSlash = FOr = false;
    TField* field = FReport && !column.contains(QLatin1Char('.')) ? FReport->FindField(column) : nullptr;
    if (!field) {
        Error(QStringLiteral("No such field: ") + column);
        value.clear();
        return false;
    }
    value = FReport->IsEmpty() ? QString() : TextOf(*field);
    if (value.endsWith(QLatin1Char('/'))) {
        FSlash = true;
        value.chop(1);
    }
    if (value.startsWith(QStringLiteral("OR "))) {
        FOr = true;
        value = value.mid(3);
    }
    return true;
}

// Replaces the contents of the list with the pairs of one form. When the rule file cannot be read,
// the list stays empty.
void TKVBuilder2::BuildKVList(TKVList& kvl) {
    kvl.Clear();
    // A date set beforehand is kept; otherwise the clock is read once and the same day serves
    // later builds of this object.
    if (!Today.isValid())
        Today = TClock::Instance().Now().date();
    const TCSVReader reader(FRptDefLfn);
    if (!FDef.ReadCSV(reader))
        return;
    // State handed from rule to rule starts afresh here, or a date or co-owner from the previous
    // form would show up in this one.
    FTransFlag = F(QStringLiteral("TransType")) == QStringLiteral("REGT");
    FCurDate = QDate();
    FCoOwner.clear();
    // The tree has groups at the top and rules below them. The children of a rule are its members,
    // which RunRule handles itself, so this loop does not descend to them.
    const TTreeList& root = FDef.ReportFields().Tree();
    for (int g = 0; g < root.Count(); ++g) {
        const TTreeList* group = root.Child(g);
        for (int i = 0; i < group->Count(); ++i) {
            const TTreeList* node = group->Child(i);
            const auto* rec = static_cast<const TRptFieldRecord*>(node->Data());
            if (rec && rec->Checked())
                RunRule(*rec, *node, kvl);
        }
    }
}

// Carries out one rule. The meaning of the rule's three texts changes with its code: Dn mostly
// names a column, while T and S may be a column, a value, a list or a switch. Calling add with
// empty text still puts the field into the list, whereas leaving a case without add omits it; keep
// that difference when editing a case.
void TKVBuilder2::RunRule(const TRptFieldRecord& rec, const TTreeList& node, TKVList& kvl) {
    const QString Fn = rec.FieldName(), T = rec.TablName(), Dn = rec.DataName(), S = rec.StaticVal();
    auto add = [&](const QString& value) { kvl.AddPair(Fn, value); };
    auto onOff = [](bool flag) { return flag ? On : Off; };
    auto member = [&](int i) { return static_cast<const TRptFieldRecord*>(node.Child(i)->Data()); };
    const int members = node.Count();
    // Gives each member one character, for forms with a box per character. It stops at the shorter
    // of the two: extra characters are dropped and extra members get no pair.
    auto spread = [&](const QString& v) {
        for (int i = 0; i < members && i < v.size(); ++i)
            kvl.AddPair(member(i)->FieldName(), v.at(i));
    };
    // The first three members receive month, day and year, in that order, and further ones an
    // empty text. With blank set, all members are written empty.
    auto threeParts = [&](const QDate& date, bool blank) {
        const QString parts[3] = {date.toString(QStringLiteral("MM")), date.toString(QStringLiteral("dd")),
                                  date.toString(QStringLiteral("yyyy"))};
        for (int i = 0; i < members; ++i)
            kvl.AddPair(member(i)->FieldName(), i < 3 && !blank ? parts[i] : QString());
    };

    switch (rec.FldCode()) {
    case FLD_Normal: add(Dn.isEmpty() ? QString() : F(Dn)); break;
    // S replaces a column that is empty; a rule that names no column prints empty text, not S.
    case FLD_Default: {
        QString v = Dn.isEmpty() ? QString() : F(Dn);
        add(Dn.isEmpty() ? QString() : (v.isEmpty() ? S : v));
        break;
    }
    case FLD_Static: add(S); break;
    case FLD_SttNotXmpt: add(OdoExempt() ? QString() : S); break;
    // Only the first letter of the code counts. D, E and G print an empty text, while letters not
    // listed here print "Other".
    case FLD_FuelName: {
        if (Dn.isEmpty())
            break;
        const QString v = F(Dn);
        QString out;
        if (!v.isEmpty()) {
            const QChar c = v.at(0);
            if (c == 'D' || c == 'E' || c == 'G')
                out.clear();
            else if (c == 'H')
                out = QStringLiteral("Gasohol");
            else if (c == 'N')
                out = QStringLiteral("Natural Gas");
            else if (c == 'P')
                out = QStringLiteral("Propane");
            else
                out = QStringLiteral("Other");
        }
        add(out);
        break;
    }
    case FLD_VehType: {
        if (Dn.isEmpty())
            break;
        const QString v = F(Dn);
        add(v == QStringLiteral("N") ? QStringLiteral("NEW") : v == QStringLiteral("U") ? QStringLiteral("USED") : QString());
        break;
    }
    case FLD_FullName: add(Name3("Own1FirstName", "Own1MiddleName", "Own1LastName")); break;
    // A match on the rule's condition selects the lessee's name, otherwise the first owner's.
    case FLD_FullName2:
        add(Cond(rec) ? Name3("LeaseFirstName", "LeaseMiddleName", "LeaseName")
                      : Name3("Own1FirstName", "Own1MiddleName", "Own1LastName"));
        break;
    // The name is also kept in FCoOwner for a later FLD_CoownerPurchaseDate rule, which therefore
    // has to follow this one.
    case FLD_FullName3: {
        const QString v = Cond(rec) ? Name3("LeaseName", "LeaseFirstName", "LeaseMiddleName")
                                    : Name3("Own2LastName", "Own2FirstName", "Own2MiddleName");
        FCoOwner = v;
        add(v);
        break;
    }
    // Prints the second person as "Last, First Middle", and only when the matching count column,
    // LeaseNames or OwnNames, says "2".
    case FLD_FullName4: {
        QString v;
        if (Cond(rec)) {
            if (F(QStringLiteral("LeaseNames")) == QStringLiteral("2"))
                v = (F(QStringLiteral("Lease2Name")) + QStringLiteral(", ") + F(QStringLiteral("Lease2FirstName")) +
                     QLatin1Char(' ') + F(QStringLiteral("Lease2MiddleName"))).trimmed();
        } else if (F(QStringLiteral("OwnNames")) == QStringLiteral("2")) {
            v = (F(QStringLiteral("Own2LastName")) + QStringLiteral(", ") + F(QStringLiteral("Own2FirstName")) +
                 QLatin1Char(' ') + F(QStringLiteral("Own2MiddleName"))).trimmed();
        }
        add(v);
        break;
    }
    // Prints the owner's name unless the column equals S; FLD_FullNameLessee below tests the same
    // equality but prints the lessee when it holds.
    case FLD_FullName5:
        add(Dn.isEmpty() || S == F(Dn) ? QString() : Name3("Own1FirstName", "Own1MiddleName", "Own1LastName"));
        break;
    case FLD_FullNameLessee:
        add(!Dn.isEmpty() && F(Dn) == S ? Name3("LeaseFirstName", "LeaseMiddleName", "LeaseName") : QString());
        break;
    // A column name in Dn takes precedence; without one, S is a one-letter code from the table
    // below, and an unknown code prints empty.
    case FLD_CompanyFld: {
        if (!Dn.isEmpty()) {
            add(C(Dn));
            break;
        }
        static const QHash<QString, QString> byCode{{"N", "Name1"}, {"K", "Contact"}, {"L", "DMVLicense"},
                                                    {"T", "SalesTaxNo"}, {"A", "Address1"}, {"C", "City"},
                                                    {"S", "State"}, {"Z", "Zip"}};
        add(byCode.contains(S) ? C(byCode.value(S)) : QString());
        break;
    }
    case FLD_MainFld: add(Dn.isEmpty() ? QString() : C(Dn)); break;
    case FLD_IfLease: {
        const QString name = Pick(rec);
        add(name.isEmpty() ? QString() : F(name));
        break;
    }
    case FLD_IfLiens: add(Inv(rec, LienCount() > 0) ? S : QString()); break;
    // S names an encrypted column here: the box needs both the value "I" in Dn and some decrypted
    // text in S.
    case FLD_IfResident: add(onOff(Inv(rec, F(Dn) == QStringLiteral("I") && !D(S).isEmpty()))); break;
    case FLD_IfBody: {
        const bool flag = Inv(rec, InSet(F(QStringLiteral("VehBody")), S));
        add(flag && !Dn.isEmpty() ? F(Dn) : QString());
        break;
    }
    case FLD_IfInSet: {
        const QString v = F(Dn);
        add(Inv(rec, InSet(v, S)) ? v : QString());
        break;
    }
    // T names the column to print when Dn's value is in the set, so this rule cannot be reversed
    // with "N".
    case FLD_LookupIfInset: add(InSet(F(Dn), S) ? F(T) : QString()); break;
    case FLD_CompIfInSet: add(Inv(rec, InSet(C(Dn), S)) ? C(T) : QString()); break;
    // Without T the name in Dn is used whole; with T it is a pair of names from which Pick
    // chooses.
    case FLD_Decrypt: {
        const QString column = T.isEmpty() ? Dn : Pick(rec);
        add(column.isEmpty() ? QString() : D(column));
        break;
    }
    // Only owner types "I" and "L" get a date. For other types nothing is decrypted and the field
    // is written empty.
    case FLD_DecryptDate: {
        const QString column = T.isEmpty() ? Dn : Pick(rec);
        const QString type = F(QStringLiteral("Own1Type"));
        if (column.isEmpty() || (type != QStringLiteral("I") && type != QStringLiteral("L")))
            add(QString());
        else
            add(Mdy(ReadDate(D(column))));
        break;
    }
    case FLD_DecryptDLGDOB: {
        // A birth date that is no date prints empty; it does not stop the form.
        const QDate dob = Date8(D(QStringLiteral("Own1ID")));
        // Date8 does not remember the date as ReadDate would, so it is stored here for a later
        // FLD_DateSold.
        if (dob.isValid())
            FCurDate = dob;
        add(D(QStringLiteral("OwnSupp1")) + QLatin1Char(' ') + F(QStringLiteral("OwnChg1")) + QLatin1Char(' ') + Mdy(dob));
        break;
    }
    case FLD_FullAddr: add(Addr("OwnAddress1", "OwnCity", "OwnState", "OwnZip")); break;
    // A match selects the owner's address here and the lease address otherwise, while in
    // FLD_FullName3 a match selects the lease.
    case FLD_FullCoOwnAddr:
        if (T.isEmpty())
            add(QString());
        else
            add(Cond(rec) ? Addr("OwnAddress1", "OwnCity", "OwnState", "OwnZip")
                          : Addr("LeaseAddress", "LeaseCity", "LeaseState", "LeaseZip"));
        break;
    // Differs from Addr in having no street and in placing a comma between state and zip.
    case FLD_CoOwnCityStateZip: {
        if (T.isEmpty()) {
            add(QString());
            break;
        }
        const bool c = Cond(rec);
        const QString city = F(c ? QStringLiteral("OwnCity") : QStringLiteral("LeaseCity"));
        const QString state = F(c ? QStringLiteral("OwnState") : QStringLiteral("LeaseState"));
        const QString zip = F(c ? QStringLiteral("OwnZip") : QStringLiteral("LeaseZip"));
        add(city.isEmpty() && state.isEmpty() && zip.isEmpty()
                ? QString()
                : (city + QStringLiteral(", ") + state + QStringLiteral(", ") + Zip(zip)).trimmed());
        break;
    }
    case FLD_DwellAddr: add(Addr("OwnDwellAddr1", "OwnDwellCity", "OwnDwellState", "OwnDwellZip")); break;
    case FLD_CompAddr: {
        const QString a = C(QStringLiteral("Address1")), c = C(QStringLiteral("City")), s = C(QStringLiteral("State")),
                      z = C(QStringLiteral("Zip"));
        add(a.isEmpty() && c.isEmpty() && s.isEmpty() && z.isEmpty()
                ? QString()
                : (a + QStringLiteral(", ") + c + QStringLiteral(", ") + s + QLatin1Char(' ') + z).trimmed());
        break;
    }
    // With S set to "Y" the lien holder's last name and a comma go in front of the address;
    // without liens the field is empty.
    case FLD_FullLienAddr: {
        if (LienCount() == 0) {
            add(QString());
            break;
        }
        QString v;
        if (S.compare(QStringLiteral("Y"), Qt::CaseInsensitive) == 0)
            v = F(QStringLiteral("Lien1LastName")) + QLatin1Char(',');
        add(v + Addr("Lien1Address", "Lien1City", "Lien1State", "Lien1Zip"));
        break;
    }
    case FLD_Money: add(Dn.isEmpty() ? QString() : Money(F(Dn).trimmed())); break;
    case FLD_ParseVIN:
    case FLD_ParseRS: spread(Dn.isEmpty() ? QString() : F(Dn)); break;
    // The OnDecodeDL handler, if set, turns the column into the text to spread; otherwise the
    // column's own text is used.
    case FLD_ParseDL: {
        QString v;
        if (!Dn.isEmpty())
            v = OnDecodeDL && FReport ? OnDecodeDL(*FReport, Dn) : F(Dn);
        spread(v);
        break;
    }
    // Pads with zeros on the left to six places, so "4512" fills the boxes as 0, 0, 4, 5, 1, 2. An
    // empty reading becomes six spaces, which writes a space into the boxes.
    case FLD_ParseOdometer: {
        QString v = Dn.isEmpty() ? S : F(Dn);
        if (v.isEmpty())
            v = QString(6, QLatin1Char(' '));
        else if (v.size() < 6)
            v = v.rightJustified(6, QLatin1Char('0'));
        spread(v);
        break;
    }
    case FLD_ParseOdoDate: {
        if (Dn.isEmpty())
            break;
        const QString v = F(Dn);
        QDate date;
        // A column of another table holds the date as yyyymmdd. A plain report column is text in
        // the order mmddyy, so "030724" is 7 March 2024.
        if (Dn.contains(QLatin1Char('.'))) {
            date = Date8(v);
        } else if (v.size() >= 6) {
            bool a = false, b = false, c = false;
            const int m = v.left(2).toInt(&a), d = v.mid(2, 2).toInt(&b), y = v.mid(4, 2).toInt(&c);
            // Two-digit years: 00-49 are this century, 50-99 the last.
            if (a && b && c)
                date = QDate(y < 50 ? 2000 + y : 1900 + y, m, d);
        }
        if (!date.isValid())
            break;
        // The date is remembered even when the odometer is exempt and the members are written
        // blank.
        FCurDate = date;
        threeParts(date, OdoExempt());
        break;
    }
    // A wrong date is reported by ReadDate, and the members then get no pairs at all.
    case FLD_ParseDate: {
        if (Dn.isEmpty())
            break;
        const QDate date = ReadDate(F(Dn));
        if (date.isValid())
            threeParts(date, false);
        break;
    }
    // Four views of one parsed column: the slash flag, the OR flag, the bare name, or S when a
    // name is left. A missing column leaves both flags false and the name empty, so the pair is
    // still written.
    case FLD_ParseAnd:
    case FLD_ParseOr:
    case FLD_ParseName:
    case FLD_ParseState: {
        if (Dn.isEmpty())
            break;
        QString v;
        ParseFlags(Dn, v);
        if (rec.FldCode() == FLD_ParseAnd)
            add(onOff(FSlash));
        else if (rec.FldCode() == FLD_ParseOr)
            add(onOff(FOr));
        else if (rec.FldCode() == FLD_ParseName)
            add(v);
        else
            add(v.isEmpty() ? QString() : S);
        break;
    }
    // The number itself comes from S; the column only decides whether it is printed. "5551234567"
    // gives "555" to the first member and "123-4567" to the second.
    case FLD_ParsePhone: {
        if (Dn.isEmpty())
            break;
        QString v;
        ParseFlags(Dn, v);
        if (!v.isEmpty() && !S.isEmpty() && members >= 2) {
            kvl.AddPair(member(0)->FieldName(), S.mid(0, 3));
            kvl.AddPair(member(1)->FieldName(), S.mid(3, 3) + QLatin1Char('-') + S.mid(6, 4));
        }
        break;
    }
    case FLD_ParseZip: {
        const QString name = Pick(rec);
        add(name.isEmpty() ? QString() : Zip(F(name)));
        break;
    }
    // T names the owner type column and S the wanted part: F, M or L. Types "C" and "L" put the
    // whole Own1LastName into the F part and leave the others empty; type "I" takes first and
    // middle from the words of Own1FirstName.
    case FLD_ParseOwnNameFld: {
        const QString t = F(T), p = S;
        QString v;
        if (p == QStringLiteral("F")) {
            if (t == QStringLiteral("C") || t == QStringLiteral("L"))
                v = F(QStringLiteral("Own1LastName"));
            else if (t == QStringLiteral("I"))
                v = FirstWord(F(QStringLiteral("Own1FirstName")));
        } else if (p == QStringLiteral("M") && t == QStringLiteral("I")) {
            v = SecondWord(F(QStringLiteral("Own1FirstName")));
        } else if (p == QStringLiteral("L") && t == QStringLiteral("I")) {
            v = F(QStringLiteral("Own1LastName"));
        }
        add(v);
        break;
    }
    // For type "L" a lessee of type "I" has the full name in one column, which is split by words
    // into first, middle and rest, while one of type "C" goes whole into the F part. Type "I"
    // reads the second owner's separate columns instead.
    case FLD_ParseCoOwnNameFld: {
        const QString t = F(T), p = S, k = F(QStringLiteral("LeaseNameType"));
        QString v;
        const bool L = t == QStringLiteral("L"), I = t == QStringLiteral("I");
        if (p == QStringLiteral("F")) {
            if (L && k == QStringLiteral("C"))
                v = F(QStringLiteral("LeaseName"));
            else if (L && k == QStringLiteral("I"))
                v = FirstWord(F(QStringLiteral("LeaseName")));
            else if (I)
                v = FirstWord(F(QStringLiteral("Own2FirstName")));
        } else if (p == QStringLiteral("M")) {
            if (L && k == QStringLiteral("I"))
                v = SecondWord(F(QStringLiteral("LeaseName")));
            else if (I)
                v = SecondWord(F(QStringLiteral("Own2FirstName")));
        } else if (p == QStringLiteral("L")) {
            if (I)
                v = F(QStringLiteral("Own2LastName"));
            else if (L && k == QStringLiteral("I"))
                v = RestWords(F(QStringLiteral("LeaseName")));
        }
        add(v);
        break;
    }
    case FLD_ParseDOBFld: add(Part(ReadDate(F(Dn)), S)); break;
    // The owner type decides which column is cut, and S gives the "start|length" of the piece.
    case FLD_ParseCoownerSoundex: {
        const QString type = F(QStringLiteral("Own1Type"));
        const QString v = type == QStringLiteral("I")   ? F(QStringLiteral("OwnSupp2"))
                          : type == QStringLiteral("L") ? F(QStringLiteral("Lease1Id"))
                                                        : QString();
        add(SubString(v, S));
        break;
    }
    // Tag code "W" takes the date from EmisInsExpDate, other codes from PlateExpDate; S selects
    // the year, month or day.
    case FLD_ParsePlateExpDte: {
        const QString x = F(QStringLiteral("PlateTagCode")) == QStringLiteral("W") ? F(QStringLiteral("EmisInsExpDate"))
                                                                                   : F(QStringLiteral("PlateExpDate"));
        add(Part(ReadDate(x), S));
        break;
    }
    case FLD_CheckGrp:
        for (int i = 0; i < members; ++i)
            kvl.AddPair(member(i)->FieldName(), On);
        break;
    // The caption of a matching member is written under the group's own field name, not the
    // member's. The group acts only if its Dn column is filled or, when it names no column, if S
    // is not empty.
    case FLD_RadioGrp: {
        const bool active = !Dn.isEmpty() ? !F(Dn).isEmpty() : !S.isEmpty();
        for (int i = 0; i < members; ++i) {
            const TRptFieldRecord* m = member(i);
            // A lien member is compared by the count as text, so its set may contain "0", "1" or
            // "2".
            const QString value = m->FldCode() == FLD_IfLiens ? QString::number(LienCount())
                                  : m->DataName().isEmpty()   ? QString()
                                                              : F(m->DataName());
            // A blank value is ruled out before Inv, or a reversed member would be selected by a
            // column that holds nothing.
            if (active && !value.trimmed().isEmpty() && Inv(*m, InSet(value, m->StaticVal())))
                add(m->Caption());
        }
        break;
    }
    // The two members get opposite values. An empty column turns the second one On, even if S is
    // empty too.
    case FLD_SwitchGrp: {
        if (Dn.isEmpty())
            break;
        const QString v = F(Dn);
        const bool on = !v.isEmpty() && v == S;
        if (members >= 2) {
            kvl.AddPair(member(0)->FieldName(), onOff(on));
            kvl.AddPair(member(1)->FieldName(), onOff(!on));
        }
        break;
    }
    case FLD_CheckBox:
        if (!Dn.isEmpty())
            add(onOff(Inv(rec, InSet(F(Dn), S))));
        break;
    // The box can be On only when there are two names, counted in LeaseNames for owner type "L"
    // and in OwnNames for other types.
    case FLD_CheckIf2: {
        const QString n = F(QStringLiteral("Own1Type")) == QStringLiteral("L") ? F(QStringLiteral("LeaseNames"))
                                                                               : F(QStringLiteral("OwnNames"));
        if (n != QStringLiteral("2"))
            add(Off);
        else if (!Dn.isEmpty())
            add(onOff(Inv(rec, InSet(F(Dn), S))));
        else
            add(QString());
        break;
    }
    case FLD_CheckIfLiens: add(onOff(Inv(rec, LienCount() > 0))); break;
    // A logical column is used directly; text of another type counts as set when it begins with T
    // or Y in either case. The field object itself is needed for its type, so F cannot be used
    // here.
    case FLD_CheckIfSet: {
        bool flag = false;
        TField* field = FReport && !Dn.contains(QLatin1Char('.')) ? FReport->FindField(Dn) : nullptr;
        if (!field) {
            Error(QStringLiteral("No such field: ") + Dn);
        } else if (!FReport->IsEmpty()) {
            if (field->DataType() == TFieldType::Logical) {
                flag = field->AsBoolean();
            } else {
                const QString t = field->AsString().toUpper();
                flag = t.startsWith(QLatin1Char('T')) || t.startsWith(QLatin1Char('Y'));
            }
        }
        add(onOff(Inv(rec, flag)));
        break;
    }
    case FLD_CheckIfExempt: add(onOff(Inv(rec, !F(QStringLiteral("TradeBody")).isEmpty()))); break;
    // Both Dn and S name report columns here, joined with a slash; if either name is missing, no
    // pair is written.
    case FLD_YearMake:
        if (!Dn.isEmpty() && !S.isEmpty())
            add(F(Dn) + QLatin1Char('/') + F(S));
        break;
    case FLD_CustomerNo: {
        QString v = F(Dn);
        const qsizetype mark = v.indexOf(QStringLiteral("C#"));
        add(mark >= 0 ? v.mid(mark + 2) : v);
        break;
    }
    // The handler returns a code, and the members whose StaticVal equals it are On. With no
    // handler or an empty answer, all members are Off.
    case FLD_Acquired: {
        const QString a = OnAcquired && FReport ? OnAcquired(*FReport, Dn) : QString();
        for (int i = 0; i < members; ++i)
            kvl.AddPair(member(i)->FieldName(), onOff(!a.isEmpty() && a == member(i)->StaticVal()));
        break;
    }
    // An empty company type writes nothing; otherwise "C" turns the first member On and any other
    // type the second.
    case FLD_CompType: {
        if (Dn.isEmpty())
            break;
        const QString v = C(Dn);
        if (v.isEmpty())
            break;
        if (members >= 1)
            kvl.AddPair(member(0)->FieldName(), onOff(v == QStringLiteral("C")));
        if (members >= 2)
            kvl.AddPair(member(1)->FieldName(), onOff(v != QStringLiteral("C")));
        break;
    }
    case FLD_County: {
        if (Dn.isEmpty())
            break;
        // The number stays 0 for a missing column, an empty text or one that is not a number, and
        // 0 is then still passed to the handler or printed.
        int n = 0;
        TField* field = FReport && !Dn.contains(QLatin1Char('.')) ? FReport->FindField(Dn) : nullptr;
        if (!field) {
            Error(QStringLiteral("No such field: ") + Dn);
        } else if (!FReport->IsEmpty()) {
            const QString text = field->AsString().trimmed();
            bool ok = true;
            n = text.isEmpty() ? 0 : text.toInt(&ok);
            if (!ok) {
                Error(QStringLiteral("Invalid county number: ") + text);
                n = 0;
            }
        }
        add(OnHelpCounty ? OnHelpCounty(n) : QString::number(n));
        break;
    }
    case FLD_Lessee:
        add((F(QStringLiteral("LeaseAddress")) + QLatin1Char(' ') + F(QStringLiteral("LeaseCity")) + QLatin1Char(' ') +
             F(QStringLiteral("LeaseState")) + QLatin1Char(' ') + Zip(F(QStringLiteral("LeaseZip"))))
                .trimmed());
        break;
    // The state code is added only when there is a street, so an empty situs does not print a lone
    // state.
    case FLD_Trailer: {
        const QString a = F(QStringLiteral("VehSitusAddr1"));
        add((a + QLatin1Char(' ') + F(QStringLiteral("VehSitusCity")) + QLatin1Char(' ') + (a.isEmpty() ? QString() : StateCode))
                .trimmed());
        break;
    }
    // Translates the body code into its full name from the shared table folder; a code without a
    // name is printed itself, in capitals.
    case FLD_VehBody: {
        const QString code = F(Dn);
        const QString name = Lookup(FQueryTBLS, QStringLiteral("QzBody.db"), QStringLiteral("FullName"),
                                    QStringLiteral("MarlowName"), code, QStringLiteral("No such body field: FullName"),
                                    QStringLiteral("Report table DB Exception: "))
                                 .toUpper();
        add(name.isEmpty() ? code.toUpper() : name);
        break;
    }
    case FLD_VehMake: {
        const QString code = F(Dn);
        // Lookup returns empty text both for an unknown code and for a failure. A rise of the
        // error count marks the failure, which prints empty, while an unknown code prints as it
        // stands. The count is taken after F so that F's own errors do not interfere.
        const int before = FErrors;
        const QString name = Lookup(FQueryTBLS, QStringLiteral("QzMake.db"), QStringLiteral("FullName"),
                                    QStringLiteral("MarlowName"), code, QStringLiteral("No such make field: VehMake"),
                                    QStringLiteral("Report table DB Exception: "))
                                 .toUpper();
        if (FErrors > before)
            add(QString());
        else
            add(name.trimmed().isEmpty() ? code : name);
        break;
    }
    case FLD_DateDOB: {
        if (Dn.isEmpty())
            break;
        const QString type = F(QStringLiteral("Own1Type"));
        add(type != QStringLiteral("I") && type != QStringLiteral("L") ? QString() : Mdy(ReadDate(F(Dn))));
        break;
    }
    case FLD_DateStd:
        if (!Dn.isEmpty())
            add(Mdy(ReadDate(F(Dn))));
        break;
    // Prints the last valid date that an earlier rule remembered, so its place in the rule file
    // matters; with none yet, the field is empty. If Dn names a column, that column must be filled
    // or no pair is written.
    case FLD_DateSold:
        if (!Dn.isEmpty() && F(Dn).isEmpty())
            break;
        add(Mdy(FCurDate));
        break;
    case FLD_CurrentDate:
        if (!Dn.isEmpty() && F(Dn).isEmpty())
            break;
        add(Mdy(Today));
        break;
    // Joins several columns, each but the last through a format of its own. With columns
    // "OwnCity|OwnState|OwnZip" and formats "%s, |%s ", the values Reno, NV and 89501 give "Reno,
    // NV 89501".
    case FLD_COMBINEFLDS: {
        const QStringList names = Dn.split(QLatin1Char('|'));
        const QStringList formats = S.isEmpty() ? QStringList{QStringLiteral("%s, ")} : S.split(QLatin1Char('|'));
        QString out;
        for (qsizetype i = 0; i < names.size(); ++i) {
            QString v = F(names.at(i));
            if (names.at(i).contains(QStringLiteral("ZIP"), Qt::CaseInsensitive))
                v = Zip(v);
            // A blank column is skipped together with its format, so its separator is not printed
            // either.
            if (v.trimmed().isEmpty())
                continue;
            // When there are fewer formats than columns the last format is repeated. The format is
            // copied first because replace changes the string it is called on.
            if (i == names.size() - 1)
                out += v;
            else
                out += QString(formats.value(i, formats.last())).replace(QStringLiteral("%s"), v);
        }
        add(out);
        break;
    }
    case FLD_SubString: add(T.isEmpty() ? QString() : SubString(F(Dn), S)); break;
    // Company type "M" takes the text from the report's TradeOdom column; other types read the
    // company column in Dn.
    case FLD_ISMultiDealer:
        if (C(QStringLiteral("CompType")).trimmed() == QStringLiteral("M"))
            add(F(QStringLiteral("TradeOdom")));
        else
            add(Dn.isEmpty() ? QString() : C(Dn));
        break;
    // Dn only decides whether the field is written; the date comes from NotaryDate, and reading it
    // also updates the remembered date.
    case FLD_PurchaseDate:
        if (!Dn.isEmpty() && F(Dn).isEmpty())
            break;
        add(Mdy(ReadDate(F(QStringLiteral("NotaryDate")))));
        break;
    // Relies on the co-owner's name left by an earlier FLD_FullName3 or FLD_PurchaseDate2 rule;
    // without one the field is written empty.
    case FLD_CoownerPurchaseDate:
        if (!Dn.isEmpty() && F(Dn).isEmpty())
            break;
        add(FCoOwner.isEmpty() ? QString() : Mdy(ReadDate(F(QStringLiteral("NotaryDate")))));
        break;
    // Works out the co-owner itself, so it does not depend on an earlier rule, and leaves the name
    // for later ones.
    case FLD_PurchaseDate2:
        FCoOwner = Cond(rec) ? Name3("LeaseName", "LeaseFirstName", "LeaseMiddleName")
                             : Name3("Own2LastName", "Own2FirstName", "Own2MiddleName");
        add(FCoOwner.isEmpty() ? QString() : Mdy(ReadDate(F(QStringLiteral("NotaryDate")))));
        break;
    case FLD_BlankDate:
        if (!Dn.isEmpty() && F(Dn).isEmpty())
            break;
        add(QString());
        break;
    // A mileage of "0" or an empty one prints as "NR".
    case FLD_EPAMiles: {
        const QString v = F(Dn);
        add((v == QStringLiteral("0") || v.isEmpty() ? QStringLiteral("NR") : v).toUpper());
        break;
    }
    case FLD_FullName6: add(T.isEmpty() ? QString() : F(QStringLiteral("Lien1LastName")).trimmed()); break;
    // Dn is compared as a plain text here and not read as a column: the box is On when it says
    // "REGT" and the report's TransType is "REGT" too. Unless S is "B", the field is empty.
    case FLD_SetTtlTransaction:
        add(S != QStringLiteral("B") ? QString() : onOff(Dn == QStringLiteral("REGT") && FTransFlag));
        break;
    case FLD_LienIdentNum: add(T.isEmpty() ? QString() : F(QStringLiteral("Lien1FirstName")).trimmed()); break;
    // T serves only as a switch here; its text is not used, but an empty one leaves the field
    // blank without a lookup.
    case FLD_InsuranceCompany: {
        if (T.isEmpty()) {
            add(QString());
            break;
        }
        const QString code = F(Dn);
        // The insurance companies are kept in the data folder with the company table.
        add(Lookup(FCompanyDBN, QStringLiteral("QzInsCo.db"), QStringLiteral("Name"), QStringLiteral("Code"), code,
                   QStringLiteral("No such Name field: ") + code, QStringLiteral("InsCo table DB Exception: ")));
        break;
    }
    case FLD_SttNotXmpt2:
    case FLD_VehColor:
    case FLD_CheckPasngr:
    case FLD_SetSS14Values:
    case FLD_WeightStd:
    case FLD_SalesTax:
    case FLD_StateName:
    case FLD_VehClass:
    case FLD_COMBOWNCOOWN:
        break;
    }
}
