/*
 * Loads one registration table into memory and serves it to a view, with sorting and filtering in
 * a proxy on top. Reload reads the stored values and parks the inputs of the calculated columns;
 * Calculate turns them into texts once, when Text is first asked for such a cell. Before a sort
 * the proxy has the model build one key per row, and lessThan compares those keys while they match
 * the column. SetNow drops the keys and the day cache, so comparisons fall back to the texts until
 * the next sort call.
 */
#include "registration/RegListModel.h"

#include <QColor>
#include <QRegularExpression>

#include "database/crypto/EncQuery.h"
#include "database/engine/Database.h"
#include "platform/Clock.h"
#include "registration/RegListRules.h"

namespace {
// Stored columns read for the list; the calculated ones need the owner and lessee names, the
// dates and the fees.
const char* const ReadColumns[] = {"TransactionStatus", "Control",    "Fee4",         "TradeVIN",     "Plate",
                                   "Sticker",           "UnUsed",     "VehVIN",       "VehRecallInd", "NotaryDate",
                                   "EmisInsExpDate",    "PlateTagCode", "EFTAmount",  "LeaseMail",    "Own1Type",
                                   "Own1LastName",      "Own1FirstName", "LeaseNameType", "LeaseName", "LeaseFirstName"};
constexpr int ReadCount = int(sizeof(ReadColumns) / sizeof(ReadColumns[0]));
// Extra stored values past the shown columns.
enum { exNotary, exProcess, exTagCode, exEft, exLeaseMail, exOwnType, exLast, exFirst, exLeaseType, exLease,
       // The order must match ReadColumns from index 9 on and the names array in Calculate.
       // exCount (11) must also stay within colCount (16), because these values wait in the Calc
       // cells.
       exLeaseFirst, exCount };
} // namespace

TRegListModel::TRegListModel(QObject* parent) : QAbstractTableModel(parent) {}

QString TRegListModel::Caption(int column) {
    switch (column) {
    case colTransactionStatus: return QStringLiteral("Transaction Code");
    case colStatus: return QStringLiteral("Status");
    case colControl: return QStringLiteral("Control");
    case colName: return QStringLiteral("Name");
    case colDMVTransactionID: return QStringLiteral("Transaction ID");
    case colTitle: return QStringLiteral("Title");
    case colPurchaseDate: return QStringLiteral("Purchase Date");
    case colProcessDate: return QStringLiteral("Process Date");
    case colPlate: return QStringLiteral("Plate");
    case colSticker: return QStringLiteral("Sticker");
    case colType: return QStringLiteral("Type");
    case colFees: return QStringLiteral("Fees");
    case colUnused: return QString();
    case colVIN: return QStringLiteral("VIN");
    case colDocStatus: return QStringLiteral("Doc Status");
    case colDaysRemaining: return QStringLiteral("Days Remaining");
    default: return QString();
    }
}

// Keeps the database's address without owning it, so the database must outlive every later Reload.
void TRegListModel::Load(TDatabase& db, const QString& table, bool reportFilter) {
    FDb = &db;
    FTable = table;
    FReportFilter = reportFilter;
    Reload();
}

// Everything between beginResetModel and endResetModel may change the rows freely. Without a
// database, or when the table does not exist, the list ends up empty.
void TRegListModel::Reload() {
    beginResetModel();
    Rows.clear();
    DropSortKeys();
    if (FDb && FDb->TableExists(FTable)) {
        QStringList columns;
        // A column the table lacks is selected as NULL under its own name, so the lookup by name
        // below still finds all fields and their positions stay fixed.
        const TTableDef def = FDb->TableDefinition(FTable);
        for (const char* c : ReadColumns)
            columns << (def.HasField(QLatin1String(c)) ? QString::fromLatin1(c)
                                                       : QStringLiteral("NULL AS ") + QLatin1String(c));
        QString sql = QStringLiteral("SELECT %1 FROM %2").arg(columns.join(QStringLiteral(", ")), FTable);
        // Only the first letter of the status counts. coalesce keeps deals whose tag code is null,
        // since in SQL a comparison of NULL with 'X' is not true and would drop them.
        if (FReportFilter)
            sql += QStringLiteral(" WHERE substr(TransactionStatus, 1, 1) IN ('P', 'R', 'T') AND "
                                  "coalesce(PlateTagCode, '') <> 'X'");
        sql += QStringLiteral(" ORDER BY rowid");
        TEncQuery query;
        query.SetDatabase(FDb);
        query.SetSQL(sql);
        query.Open();
        // Fields are looked up by name once here, not again for each row; the indexes used below
        // follow the order of ReadColumns.
        TField* fields[ReadCount];
        for (int i = 0; i < ReadCount; ++i)
            fields[i] = &query.FieldByName(QLatin1String(ReadColumns[i]));
        Rows.reserve(size_t(query.RecordCount()));
        for (query.First(); !query.Eof(); query.Next()) {
            TRow row;
            row.Raw[colTransactionStatus] = fields[0]->AsString();
            row.Raw[colControl] = fields[1]->AsString();
            row.Raw[colDMVTransactionID] = fields[2]->AsString();
            row.Raw[colTitle] = fields[3]->AsString();
            row.Raw[colPlate] = fields[4]->AsString();
            row.Raw[colSticker] = fields[5]->AsString();
            row.UnusedNull = fields[6]->IsNull();
            row.Raw[colUnused] = fields[6]->AsString();
            row.Raw[colVIN] = fields[7]->AsString();
            row.Raw[colDocStatus] = fields[8]->AsString();
            // The values the calculated columns need wait in their cells until first asked for.
            QString* extra = row.Calc;
            for (int i = 0; i < exCount; ++i)
                extra[i] = fields[9 + i]->IsNull() ? QString() : fields[9 + i]->AsString();
            // Index 12 is EFTAmount (9 + exEft). A lone NUL character marks a null amount, so that
            // Calculate can tell it from an empty one; the other extras treat null as empty.
            if (fields[12]->IsNull())
                extra[exEft] = QString(QChar(0));
            Rows.push_back(std::move(row));
        }
    }
    // Comes before endResetModel, so that views reading the new rows already get days counted to
    // the current time and no keys of the old rows remain.
    SetNow(TClock::Instance().Now());
    endResetModel();
}

// Works on a const row through its mutable members and runs once per row. It needs FNow to be set,
// which Reload does before the rows are shown.
void TRegListModel::Calculate(const TRow& row) const {
    if (row.Calculated)
        return;
    // The inputs are moved out first because the results go into the same Calc cells: exProcess,
    // for one, shares cell 1 with colStatus.
    QString extra[exCount];
    for (int i = 0; i < exCount; ++i)
        extra[i] = std::move(row.Calc[i]);
    static const char16_t* const names[exCount] = {u"NotaryDate", u"EmisInsExpDate", u"PlateTagCode", u"EFTAmount",
                                                   u"LeaseMail",  u"Own1Type",       u"Own1LastName", u"Own1FirstName",
                                                   u"LeaseNameType", u"LeaseName",   u"LeaseFirstName"};
    // Compute asks for its inputs by stored column name. A name not served here is answered as
    // having no value, just like a null EFTAmount.
    const TRegCalcFields calc = TRegCalcFields::Compute([&](const char16_t* name) -> std::optional<QString> {
        if (name == std::u16string_view(u"TransactionStatus"))
            return row.Raw[colTransactionStatus];
        for (int i = 0; i < exCount; ++i)
            if (std::u16string_view(name) == names[i]) {
                if (i == exEft && extra[i] == QString(QChar(0)))
                    return std::nullopt;
                return extra[i];
            }
        return std::nullopt;
    });
    for (QString& c : row.Calc)
        c.clear();
    row.Calc[colStatus] = calc.cStatus;
    row.Calc[colName] = calc.cName;
    row.Calc[colPurchaseDate] = RegListRules::PurchaseDateText(calc.cPurchaseDate1);
    row.Calc[colProcessDate] = calc.cProcessDate;
    row.Calc[colType] = calc.cType;
    row.Calc[colFees] = calc.cFees;
    // Deals with the same purchase date share one text, worked out on the first of them. The cache
    // holds only for the current FNow, and a deal without a valid date keeps an empty cell.
    if (calc.cPurchaseDate1.isValid()) {
        auto days = FDaysOf.find(calc.cPurchaseDate1.toJulianDay());
        if (days == FDaysOf.end())
            days = FDaysOf.insert(calc.cPurchaseDate1.toJulianDay(),
                                  RegListRules::DaysRemaining(calc.cPurchaseDate1, FNow));
        row.Calc[colDaysRemaining] = *days;
    }
    // Needs the type and status texts from above as well as the stored recall value, which stays
    // untouched in Raw.
    row.Calc[colDocStatus] = RegListRules::DocStatusText(row.Raw[colDocStatus], calc.cType, calc.cStatus);
    row.Calculated = true;
}

int TRegListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(Rows.size()); }
int TRegListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : colCount; }

// Asking for any one of the calculated columns fills them all for that row. Positions out of range
// give an empty text.
QString TRegListModel::Text(int r, int column) const {
    if (r < 0 || r >= int(Rows.size()) || column < 0 || column >= colCount)
        return QString();
    const TRow& row = Rows[size_t(r)];
    switch (column) {
    case colStatus: case colName: case colPurchaseDate: case colProcessDate: case colType: case colFees:
    case colDaysRemaining: case colDocStatus:
        Calculate(row);
        return row.Calc[column];
    default:
        return row.Raw[column];
    }
}

// Swapping with empty vectors gives the memory back, which clear() would keep reserved.
void TRegListModel::DropSortKeys() {
    FKeyColumn = -1;
    std::vector<std::string>().swap(FTextKeys);
    std::vector<int>().swap(FNumberKeys);
    std::vector<char>().swap(FEmptyKeys);
}

// Keys stay valid for one column until another is prepared or SetNow drops them. For a calculated
// column this works out every row of the table.
void TRegListModel::PrepareSortKeys(int column) {
    if (column == FKeyColumn)
        return;
    DropSortKeys();
    if (column < 0 || column >= colCount)
        return;
    const size_t count = Rows.size();
    FEmptyKeys.resize(count);
    if (column == colDaysRemaining)
        FNumberKeys.resize(count);
    else
        FTextKeys.resize(count);
    for (size_t r = 0; r < count; ++r) {
        const QString text = Text(int(r), column);
        FEmptyKeys[r] = text.isEmpty();
        if (column == colDaysRemaining)
            FNumberKeys[r] = text.toInt();
        else {
            const QString folded = text.toCaseFolded();
            // Two bytes per code unit, high byte first: 'a' (U+0061) becomes 00 61 and U+0101
            // becomes 01 01, so 'a' sorts first. With the low byte first the order would be
            // reversed.
            std::string& key = FTextKeys[r];
            key.resize(size_t(folded.size()) * 2);
            for (qsizetype i = 0; i < folded.size(); ++i) {
                const char16_t unit = folded[i].unicode();
                key[size_t(i) * 2] = char(unit >> 8);
                key[size_t(i) * 2 + 1] = char(unit & 0xFF);
            }
        }
    }
    // Set last, so HasKeys answers true only for a complete set of keys.
    FKeyColumn = column;
}

// Call only after PrepareSortKeys for the sorted column, with source rows in range.
bool TRegListModel::KeyLess(int left, int right, bool ascending) const {
    // Empty cells last in both directions, as RegListRules::LessThan.
    const bool emptyA = FEmptyKeys[size_t(left)], emptyB = FEmptyKeys[size_t(right)];
    // A descending sort puts the lesser row last, so there an empty cell must count as less than a
    // filled one, and in ascending order as greater. Two empty cells are equal, which keeps the
    // ordering consistent.
    if (emptyA || emptyB)
        return emptyA && emptyB ? false : emptyA ? !ascending : ascending;
    if (FKeyColumn == colDaysRemaining)
        return FNumberKeys[size_t(left)] < FNumberKeys[size_t(right)];
    return FTextKeys[size_t(left)] < FTextKeys[size_t(right)];
}

// Searches from the top and returns the first match, so its cost grows with the list.
int TRegListModel::RowOf(const QString& control) const {
    for (size_t i = 0; i < Rows.size(); ++i)
        if (Rows[i].Raw[colControl] == control)
            return int(i);
    return -1;
}

QVariant TRegListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return Text(index.row(), index.column());
    if (role == Qt::BackgroundRole) {
        const TRow& row = Rows[size_t(index.row())];
        // The error colour wins over the days colours, and is decided from stored values without
        // calculating the row.
        if (RegListRules::IsErrorRow(row.Raw[colUnused]))
            return ErrorColor;
        switch (RegListRules::DaysStyle(row.Raw[colUnused], row.UnusedNull, Text(index.row(), colDaysRemaining),
                                        Text(index.row(), colStatus))) {
        case RegListRules::TDaysStyle::ZeroOrLess: return ZeroDaysColor;
        case RegListRules::TDaysStyle::Within15: return Days15Color;
        default: return {};
        }
    }
    return {};
}

QVariant TRegListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return Caption(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

// Key column -1 makes the filter look at all columns until SetTextFilter names one.
TRegListProxy::TRegListProxy(QObject* parent) : QSortFilterProxyModel(parent) {
    setFilterCaseSensitivity(Qt::CaseInsensitive);
    setFilterKeyColumn(-1);
}

void TRegListProxy::sort(int column, Qt::SortOrder order) {
    // Keys made once per row, not two texts worked out for each of the million comparisons.
    if (auto* model = qobject_cast<TRegListModel*>(sourceModel()))
        model->PrepareSortKeys(column);
    QSortFilterProxyModel::sort(column, order);
}

// The text and its pattern are stored before the setters run, because each setter filters the rows
// again at once and filterAcceptsRow compares the active expression with FTextPattern. An empty
// text accepts all rows.
void TRegListProxy::SetTextFilter(const QString& text, int column) {
    FText = text;
    FTextPattern = QRegularExpression::escape(text);
    setFilterKeyColumn(column);
    setFilterRegularExpression(QRegularExpression(FTextPattern, QRegularExpression::CaseInsensitiveOption));
}

// The source model must be a TRegListModel, as the cast is unchecked. Without keys for the column,
// as after a reload, the cell texts are compared by the same rules.
bool TRegListProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    auto* model = static_cast<const TRegListModel*>(sourceModel());
    const int column = left.column();
    if (model->HasKeys(column))
        return model->KeyLess(left.row(), right.row(), sortOrder() == Qt::AscendingOrder);
    return RegListRules::LessThan(model->Text(left.row(), column), model->Text(right.row(), column),
                                  sortOrder() == Qt::AscendingOrder, column == TRegListModel::colDaysRemaining);
}

bool TRegListProxy::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
    const QRegularExpression& re = filterRegularExpression();
    if (re.pattern().isEmpty())
        return true;
    auto* model = static_cast<const TRegListModel*>(sourceModel());
    const int key = filterKeyColumn();
    // The filter bar's literal is found as text, which is what its expression matches.
    const bool literal = !FTextPattern.isEmpty() && re.pattern() == FTextPattern &&
                         re.patternOptions() == QRegularExpression::CaseInsensitiveOption;
    // An expression set directly on the proxy, not through SetTextFilter, differs from the stored
    // pattern and runs as a regular expression.
    auto matches = [&](int column) {
        const QString text = model->Text(sourceRow, column);
        return literal ? text.contains(FText, Qt::CaseInsensitive) : re.match(text).hasMatch();
    };
    if (key >= 0)
        return matches(key);
    // Unless the transaction code in column 0 already matches, this reaches the status column and
    // so calculates the row.
    for (int c = 0; c < TRegListModel::colCount; ++c)
        if (matches(c))
            return true;
    return false;
}
