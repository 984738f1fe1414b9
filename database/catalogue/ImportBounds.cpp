/*
 * Judges imported deals before they are stored: single values, whole rows, control numbers and the
 * raw bytes of a file. Each check answers with a reason text, or with nothing when it finds no
 * objection. The row checks build on the value checks, and a refused row can carry its reason in a
 * column of its own, which later checks read back first. The guard ties this to a table by hooking
 * its BeforePost event: there it numbers counties, marks refused new rows and throws on an
 * overlong memo. The county list is shared by the whole process, so it has to be set before rows
 * are checked; until then county names pass unjudged.
 */
#include "database/catalogue/ImportBounds.h"

std::optional<QString> TImportBounds::ValueBreach(TFieldType type, const QString& name, qsizetype length) {
    // The bound is inclusive: a memo of 1024 characters passes and one of 1025 is refused. The
    // length counts UTF-16 units, as QString::size does.
    if (type != TFieldType::Memo || length <= MemoChars)
        return std::nullopt;
    return QStringLiteral("%1 holds %2 characters, more than the %3 an imported memo value may hold")
        .arg(name)
        .arg(length)
        .arg(MemoChars);
}

std::optional<QString> TImportBounds::ValueRefusal(const TField& field, const QString& value) {
    // The untrimmed length is compared, so trailing blanks count towards the width. A column of
    // size 0 has no width to check.
    if (field.DataType() == TFieldType::Alpha && field.Size() > 0 && value.size() > field.Size())
        return QStringLiteral("%1 holds %2 characters, more than its %3").arg(field.FieldName()).arg(value.size()).arg(field.Size());
    if (field.DataType() == TFieldType::Alpha && MoneyColumn(field.FieldName())) {
        const QString amount = value.trimmed();
        bool ok = amount.isEmpty();
        if (!ok) {
            ok = true;
            // Plain ASCII digits with an optional leading minus: "-1500" passes, while "15.00",
            // "+5" and a lone "-" fail. Blank text has already been accepted as no amount.
            for (qsizetype i = 0; i < amount.size() && ok; ++i)
                ok = (amount[i].unicode() >= '0' && amount[i].unicode() <= '9') || (i == 0 && amount[i] == u'-' && amount.size() > 1);
        }
        if (!ok)
            return QStringLiteral("%1 holds \"%2\", not a whole number of cents").arg(field.FieldName(), value.left(20));
    }
    return std::nullopt;
}

bool TImportBounds::MoneyColumn(QStringView name) {
    // What the desk keys and shows as amounts: sales price, trade-in amount, out-of-state tax credit.
    for (const char16_t* money : {u"Cost", u"LuxuryTax", u"DockTax"})
        if (name.compare(QStringView(money), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool TImportBounds::NumberColumn(QStringView name) {
    for (const char16_t* number : {u"VehOdom", u"VehYear", u"VehEmptyWeight", u"VehGrossWeight"})
        if (name.compare(QStringView(number), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

namespace {
QList<QPair<QString, QString>>& Counties() {
    static QList<QPair<QString, QString>> counties;
    return counties;
}
} // namespace

void TImportBounds::SetCounties(const QList<QPair<QString, QString>>& counties) { Counties() = counties; }

bool TImportBounds::CountyColumn(QStringView name) {
    return name.compare(u"OwnCounty", Qt::CaseInsensitive) == 0 || name.compare(u"LeaseCounty", Qt::CaseInsensitive) == 0;
}

std::optional<QString> TImportBounds::CountyNumber(const QString& value) {
    const QString county = value.trimmed();
    bool numeric = false;
    const int number = county.toInt(&numeric);
    for (const auto& [code, name] : Counties()) {
        // Numbers are compared by value and names without regard to case, but the answer is the
        // table's own spelling: with the code "07" in the table, "7" and " 07 " both give "07".
        if (numeric ? code.toInt() == number : name.compare(county, Qt::CaseInsensitive) == 0)
            return code;
    }
    return std::nullopt;
}

// Has to run before RowRefusal, which accepts a county only when it is spelled exactly like the
// table's code: with "07" in the table, an unconverted "7" would be refused.
void TImportBounds::NumberCounties(TDataSet& row) {
    if (Counties().isEmpty())
        return;
    for (int i = 0; i < row.FieldCount(); ++i) {
        TField& field = row.Fields(i);
        if (!CountyColumn(field.FieldName()) || field.AsString().trimmed().isEmpty())
            continue;
        // A county the table does not know is left as it came, so that RowRefusal can quote it in
        // its reason.
        if (const auto number = CountyNumber(field.AsString()); number && *number != field.AsString())
            field.SetAsString(*number);
    }
}

namespace {
// Takes no sign, unlike the money columns: "-5" and "12.5" fail. Blank text counts as a whole
// number.
bool WholeNumber(const QString& value) {
    const QString text = value.trimmed();
    if (text.isEmpty())
        return true;
    for (const QChar c : text)
        if (c.unicode() < '0' || c.unicode() > '9')
            return false;
    return true;
}

std::optional<QString> VinRefusal(const QString& value) {
    const QString vin = value.trimmed();
    // Text of another length is not judged at all, so shorter serial numbers pass.
    if (vin.size() != 17)
        return std::nullopt;
    for (const QChar c : vin) {
        const char16_t u = c.unicode();
        const bool digit = u >= '0' && u <= '9';
        const bool letter = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
        if ((!digit && !letter) || QStringLiteral("IOQioq").contains(c))
            return QStringLiteral("VehVIN holds \"%1\": no VIN has I, O, Q or a sign").arg(vin);
    }
    return std::nullopt;
}
} // namespace

std::optional<QString> TImportBounds::CutRefusal(TDataSet& row) {
    // The field itself holds only the shortened text, which ValueRefusal would find fitting. For
    // 25 characters assigned to a column of 20, the original length survives only in this record.
    const auto cut = row.FirstCut();
    if (!cut)
        return std::nullopt;
    const TField& field = row.Fields(cut->first);
    return QStringLiteral("%1 holds %2 characters, more than its %3").arg(field.FieldName()).arg(cut->second).arg(field.Size());
}

std::optional<QString> TImportBounds::RowRefusal(TDataSet& row) {
    // A reason already on the row wins over new checks, and it comes back without its mark.
    if (auto marked = RefusalOf(row))
        return marked;
    for (int i = 0; i < row.FieldCount(); ++i) {
        const TField& field = row.Fields(i);
        // Memo columns are left to Breach and StoredBreach.
        if (field.DataType() != TFieldType::Alpha)
            continue;
        const QString value = field.AsString();
        if (value.isEmpty())
            continue;
        if (auto why = ValueRefusal(field, value))
            return why;
        if (NumberColumn(field.FieldName()) && !WholeNumber(value))
            return QStringLiteral("%1 holds \"%2\", not a whole number").arg(field.FieldName(), value.left(20));
        if (field.FieldName().compare(QLatin1String("VehVIN"), Qt::CaseInsensitive) == 0)
            if (auto why = VinRefusal(value))
                return why;
        // The state forms take a county only as a number of the edition's table.
        if (CountyColumn(field.FieldName()) && !Counties().isEmpty() && !value.trimmed().isEmpty() &&
            CountyNumber(value) != value)
            return QStringLiteral("%1 holds \"%2\", which is no county of the county table")
                .arg(field.FieldName(), value.trimmed().left(22));
    }
    return std::nullopt;
}

std::optional<QString> TImportBounds::NameOnlyRefusal(TDataSet& row) {
    for (int i = 0; i < row.FieldCount(); ++i) {
        const TField& field = row.Fields(i);
        const QString name = field.FieldName();
        // The plate's transaction type is the import's own default, not the dealer's.
        if (name.compare(QLatin1String("PlateTagCode"), Qt::CaseInsensitive) == 0)
            continue;
        // The money columns are asked by name because none of them begins with one of the prefixes
        // below.
        bool deal = MoneyColumn(name);
        for (const char* prefix : {"Veh", "Plate", "Lien1", "Trade"})
            deal = deal || name.startsWith(QLatin1String(prefix), Qt::CaseInsensitive);
        // An amount the import works out of empty values is nought.
        QString value = field.AsString().trimmed();
        // Stripping zeros and points tells nought from an amount: "0.00" becomes empty and proves
        // nothing, while "1050" leaves "15" and makes the row a deal.
        value.remove(QLatin1Char('0'));
        value.remove(QLatin1Char('.'));
        if (deal && !value.isEmpty())
            return std::nullopt;
    }
    return QStringLiteral("it holds nothing of a deal but a name (no vehicle, price, plate, lien or trade-in)");
}

QString TImportBounds::DealName(TDataSet& row, int line) {
    if (const TField* f = row.FindField(u"Control"))
        if (const QString text = f->AsString().trimmed(); !text.isEmpty())
            return QStringLiteral("Deal %1").arg(text.left(20));
    if (line > 0)
        return QStringLiteral("Line %1").arg(line);
    return QStringLiteral("A deal");
}

std::optional<QString> TImportBounds::ControlRefusal(const QString& control) {
    const QString trimmed = control.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("the control number is empty");
    // The range starts above the blank, so "12 34" is refused with 0x20, while blanks around the
    // number have been trimmed off.
    for (const QChar c : trimmed)
        if (c.unicode() < 0x21 || c.unicode() > 0x7E)
            return QStringLiteral("the control number holds a character a control number cannot have (0x%1)")
                .arg(c.unicode(), 2, 16, QLatin1Char('0'));
    return std::nullopt;
}

std::optional<QString> TImportBounds::ContentRefusal(const QByteArray& content) {
    for (qsizetype i = 0; i < content.size(); ++i) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed and would
        // fail the test below as control bytes. As it is, accented letters pass.
        const auto c = static_cast<unsigned char>(content[i]);
        if ((c < 0x20 && c != '\t' && c != '\n' && c != '\f' && c != '\r' && c != 0x1A) || c == 0x7F)
            return QStringLiteral("the file holds the byte 0x%1 at offset %2, which no deal record holds: it does not "
                                  "read as deal records")
                .arg(c, 2, 16, QLatin1Char('0'))
                .arg(i);
    }
    return std::nullopt;
}

void TImportBounds::MarkRefused(TDataSet& row, const QString& reason) {
    if (TField* mark = row.FindField(RefusalColumn))
        mark->SetAsString(RefusalMark + reason);
}

std::optional<QString> TImportBounds::RefusalOf(TDataSet& row) {
    const TField* mark = row.FindField(RefusalColumn);
    const QString text = mark ? mark->AsString() : QString();
    // Other text in this column is no refusal; only the leading mark makes it one.
    if (!text.startsWith(RefusalMark))
        return std::nullopt;
    return text.mid(RefusalMark.size());
}

namespace {
// With all set, the fields list is ignored and each column is visited; otherwise the list gives
// the column indexes to visit.
std::optional<QString> FirstBreach(TDataSet& row, const std::vector<int>& fields, bool all) {
    const int count = all ? row.FieldCount() : int(fields.size());
    for (int i = 0; i < count; ++i) {
        TField& field = row.Fields(all ? i : fields[size_t(i)]);
        if (field.DataType() != TFieldType::Memo)
            continue;
        const auto why = TImportBounds::ValueBreach(TFieldType::Memo, field.FieldName(), field.AsString().size());
        if (!why)
            continue;
        const TField* control = row.FindField(u"Control");
        const QString deal = control ? control->AsString().trimmed().left(20) : QString();
        return deal.isEmpty() ? *why : QStringLiteral("Deal %1: %2").arg(deal, *why);
    }
    return std::nullopt;
}
} // namespace

std::optional<QString> TImportBounds::Breach(TDataSet& row) {
    // Only fields assigned in the current edit are judged, so changing another column of a row
    // with an old overlong memo does not raise a breach.
    if (row.State() != TDataSetState::Edit && row.State() != TDataSetState::Insert)
        return std::nullopt;
    return FirstBreach(row, row.AssignedFields(), false);
}

std::optional<QString> TImportBounds::StoredBreach(TDataSet& row) {
    if (!row.Active() || row.IsEmpty())
        return std::nullopt;
    return FirstBreach(row, {}, true);
}

// The hook captures this guard, so the guard must not outlive the table. Several guards on one
// table must go in reverse order of creation, because each puts back the handler it found.
TImportBoundGuard::TImportBoundGuard(TDataSet& table, bool markRefusals)
    : Table(table), Previous(table.Events.BeforePost) {
    Table.Events.BeforePost = [this, markRefusals](TDataSet& ds) {
        if (Previous)
            Previous(ds);
        // A new row that cannot be stored as it came keeps its reason: whoever copies it on
        // refuses it.
        if (markRefusals && ds.State() == TDataSetState::Insert && !TImportBounds::RefusalOf(ds)) {
            // The order matters: counties become numbers before RowRefusal compares them, and cuts
            // are looked for first because RowRefusal sees only the shortened text.
            TImportBounds::NumberCounties(ds);
            auto why = TImportBounds::CutRefusal(ds);
            if (!why)
                why = TImportBounds::RowRefusal(ds);
            if (why)
                TImportBounds::MarkRefused(ds, *why);
        }
        // Also reached by edited rows and by rows just marked. A marked row is still posted,
        // whereas a breach throws and stops the post.
        if (const auto why = TImportBounds::Breach(ds)) {
            // Counts thrown breaches, not marked rows, and keeps the first reason: after three
            // breaches the count is 3 and the text is that of the first.
            if (Count++ == 0)
                First = *why;
            throw EImportBoundError(*why);
        }
    };
}

TImportBoundGuard::~TImportBoundGuard() { Table.Events.BeforePost = Previous; }
