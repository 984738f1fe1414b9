/*
 * Shows the registration table as a fast, searchable grid. Reload reads the rows once, works out
 * the calculated texts and packs the cells of each row side by side into large text blocks, with
 * FEnds marking where cells end; SetNow adds the days remaining, which change with the clock. Sort
 * keys, ranks and filter matches are caches built on demand from those cells, and they must be
 * dropped when rows or days change. TRegListProxy has the model prepare ranks before a sort and
 * asks it for matches when filtering, so single comparisons stay cheap.
 */
#include "registration/list/RegListModel.h"

#include <QColor>
#include <QRegularExpression>
#include <algorithm>

#include "database/crypto/EncQuery.h"
#include "database/engine/Database.h"
#include "database/modules/RegCalcFields.h"
#include "database/modules/RegDataModule.h"
#include "hostlink/sender/Host.h"
#include "platform/Clock.h"
#include "registration/list/RegListRules.h"

namespace {
// Stored columns read for the list; the calculated ones need the owner and lessee names, the
// dates and the fees.
const char* const ReadColumns[] = {"TransactionStatus", "Control",    "Fee4",         "TradeVIN",     "Plate",
                                   "Sticker",           "UnUsed",     "VehVIN",       "VehRecallInd", "NotaryDate",
                                   "EmisInsExpDate",    "PlateTagCode", "EFTAmount",  "LeaseMail",    "Own1Type",
                                   "Own1LastName",      "Own1FirstName", "LeaseNameType", "LeaseName", "LeaseFirstName",
                                   "Marlow3"};
// Positions in ReadColumns, in the same order. The assertion below catches a differing count but
// not two swapped names, so change both lists together.
enum { rdStatus, rdControl, rdFee4, rdTradeVIN, rdPlate, rdSticker, rdUnUsed, rdVehVIN, rdRecall, rdNotary, rdProcess,
       rdTagCode, rdEft, rdLeaseMail, rdOwnType, rdLast, rdFirst, rdLeaseType, rdLease, rdLeaseFirst, rdMark, rdCount };
static_assert(rdCount == int(sizeof(ReadColumns) / sizeof(ReadColumns[0])));

// Writes cells into room already made in the list's text block.
struct TCellWriter {
    // Does no bounds check: Reload makes sure of the room before it creates one.
    char16_t* Data;
    qsizetype At;
    void append(QStringView text) {
        std::copy(text.utf16(), text.utf16() + text.size(), Data + At);
        At += text.size();
    }
    void append(QChar c) { Data[At++] = c.unicode(); }
};

// Texts that depend on a short code only, worked out once per code a list holds.
class TCodeTexts {
public:
    explicit TCodeTexts(QString (*text)(const QString&)) : Text(text) {}
    // Use the returned reference before the next call on the same object: a new code may move the
    // entries of Known, and Spare is overwritten. Reload keeps to this with one object for status
    // and one for type, each asked once a row.
    const QString& Of(QStringView code) {
        for (const auto& [known, value] : Known)
            if (known == code)
                return value;
        // The search is linear, so the list is kept short. From the 65th distinct code on, a text
        // is worked out at each call, while the first 64 are still found.
        if (Known.size() >= 64) {  // an unusual table: work each out
            Spare = Text(code.toString());
            return Spare;
        }
        Known.emplace_back(code.toString(), Text(code.toString()));
        return Known.back().second;
    }

private:
    QString (*Text)(const QString&);
    std::vector<std::pair<QString, QString>> Known;
    QString Spare;
};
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

void TRegListModel::Load(TDatabase& db, const QString& table, bool reportFilter) {
    // The database is kept as a pointer for later Reload calls, so it must outlive its use here.
    FDb = &db;
    FTable = table;
    FReportFilter = reportFilter;
    Reload();
}

// Runs wholly inside a model reset, so views drop their indexes first. A missing table gives an
// empty list, not an error.
void TRegListModel::Reload() {
    beginResetModel();
    DropRows();
    DropSortKeys();
    DropMatches();
    try {
        if (FDb && FDb->TableExists(FTable)) {
            QStringList columns;
            QStringList names;
            const TTableDef def = FDb->TableDefinition(FTable);
            for (const char* c : ReadColumns) {
                // A column this table lacks is read as NULL under the same name, so the positions
                // of the enum hold for older or narrower tables too.
                columns << (def.HasField(QLatin1String(c)) ? QString::fromLatin1(c)
                                                           : QStringLiteral("NULL AS ") + QLatin1String(c));
                names << QString::fromLatin1(c);
            }
            QString sql = QStringLiteral("SELECT %1 FROM %2").arg(columns.join(QStringLiteral(", ")), FTable);
            if (FReportFilter)
                sql += QStringLiteral(" WHERE substr(TransactionStatus, 1, 1) IN ('P', 'R', 'T') AND "
                                      "coalesce(PlateTagCode, '') <> 'X'");
            // A fixed order makes the load order repeatable; the stable sort later falls back on
            // it for equal cells.
            sql += QStringLiteral(" ORDER BY rowid");
            TEncQuery query;
            query.SetDatabase(FDb);
            query.SetSQL(sql);
            {
                // Room for the rows up front (the count reads an index, not the wide rows).
                TQuery count;
                count.SetDatabase(FDb);
                // Counts without the report filter, so with the filter on it is an upper limit. It
                // serves just to reserve memory.
                count.SetSQL(QStringLiteral("SELECT count(*) AS n FROM %1").arg(FTable));
                size_t rows = 0;
                count.ReadForward({QStringLiteral("n")},
                                  [&](const TQueryRow& row) { rows = size_t(row.AsString(0).toLongLong()); });
                FRowChunk.reserve(rows);
                FRowStart.reserve(rows);
                FEnds.reserve(rows * Kept);
                FPurchaseDay.reserve(rows);
                FUnusedNull.reserve(rows);
                FAwaitsRecovery.reserve(rows);
            }

            TCodeTexts statusTexts(&TRegDataModule::GetTransactionStatusString);
            TCodeTexts typeTexts(&TRegDataModule::GetTagCodeString);
            QHash<qint64, QString> dateTexts;  // a list holds few purchase dates and many deals
            const QString noDate = RegListRules::PurchaseDateText(QDate());
            // The row's stored values side by side; views into it stay put once it is read.
            QString in;
            // Offsets are kept instead of views because in may move while it grows. The extra
            // entry closes the last value: with "P" and "123" first, at starts 0, 1, 4, and
            // value(1) is the 3 characters from 1.
            qsizetype at[rdCount + 1];
            bool null[rdCount];
            query.ReadForward(names, [&](const TQueryRow& row) {
                // Keeps the buffer for the next row, where clear() would give it up.
                in.resize(0);
                for (int i = 0; i < rdCount; ++i) {
                    at[i] = in.size();
                    null[i] = !row.AppendText(i, in);
                }
                at[rdCount] = in.size();
                auto value = [&](int i) { return QStringView(in).sliced(at[i], at[i + 1] - at[i]); };
                const QString& status = statusTexts.Of(value(rdStatus));
                const QString& type = typeTexts.Of(value(rdTagCode));
                const QString docStatus = RegListRules::DocStatusText(value(rdRecall), type, status);
                const QDate purchase = TRegCalcFields::PurchaseDate(value(rdNotary));
                // Rows without a valid purchase date carry NoDate, which SetNow and the date text
                // both test for.
                const qint64 day = purchase.isValid() ? purchase.toJulianDay() : NoDate;
                const QString* dateText = &noDate;
                if (day != NoDate) {
                    auto text = dateTexts.find(day);
                    if (text == dateTexts.end())
                        text = dateTexts.insert(day, RegListRules::PurchaseDateText(purchase));
                    dateText = &*text;
                }

                // The row is written straight into the block: room for its longest form first
                // (every stored value at most twice, as the name may repeat some, and the
                // worked-out texts), then the cells one after the other.
                const size_t room = size_t(2 * in.size() + status.size() + type.size() + docStatus.size() +
                                           dateText->size() + 64 + Kept);
                // A row is not split over two chunks, so what is left of the old one stays unused.
                // A row longer than ChunkSize gets a chunk of its own size.
                if (FChunks.empty() || FChunks.back().Size - FChunks.back().Used < room) {
                    TChunk chunk;
                    chunk.Size = std::max(room, ChunkSize);
                    chunk.Text.reset(new char16_t[chunk.Size]);
                    chunk.FirstRow = FRows;
                    FChunks.push_back(std::move(chunk));
                }
                TChunk& chunk = FChunks.back();
                FRowChunk.push_back(quint32(FChunks.size() - 1));
                FRowStart.push_back(quint32(chunk.Used));
                TCellWriter out{chunk.Text.get(), qsizetype(chunk.Used)};
                // The end is noted before the NUL, so the next cell starts one past it. With "P"
                // at 0 and a 7-character status, the ends are 1 and 9 and the second cell starts
                // at 2.
                auto end = [&] {
                    FEnds.push_back(quint32(out.At));
                    out.append(QChar(0));
                };
                // The order of the cells is the order in which FEnds is read back, so a new or
                // moved cell must match the column numbers. It follows the cases of Caption: Fee4
                // stands where Transaction ID is, TradeVIN where Title is.
                out.append(value(rdStatus));
                end();
                out.append(status);
                end();
                out.append(value(rdControl));
                end();
                TRegCalcFields::WriteName(out, value(rdOwnType), value(rdLast), value(rdFirst), value(rdLeaseType),
                                          value(rdLease), value(rdLeaseFirst));
                end();
                out.append(value(rdFee4));
                end();
                out.append(value(rdTradeVIN));
                end();
                out.append(*dateText);
                end();
                TRegCalcFields::WriteMDY(out, value(rdProcess));
                end();
                out.append(value(rdPlate));
                end();
                out.append(value(rdSticker));
                end();
                out.append(type);
                end();
                // The null flag goes along because a NULL amount and an empty one look alike as
                // text.
                TRegCalcFields::WriteFees(out, TRegCalcFields::FeeCents(null[rdEft], value(rdEft), value(rdLeaseMail)));
                end();
                out.append(value(rdUnUsed));
                end();
                out.append(value(rdVehVIN));
                end();
                out.append(docStatus);
                end();
                // Moved on once the row is complete; the next row starts here.
                chunk.Used = size_t(out.At);
                FPurchaseDay.push_back(day);
                FUnusedNull.push_back(null[rdUnUsed] ? 1 : 0);
                // Kept as a flag because the mark itself is not among the stored cells.
                FAwaitsRecovery.push_back(value(rdMark) == THost::RecoverMark ? 1 : 0);
                ++FRows;
            });
        }
    } catch (...) {
        // Half-read rows are dropped and the reset is closed before the exception goes on, so
        // views are left with a valid, empty model.
        DropRows();
        endResetModel();
        throw;
    }
    // Must come before the reset ends: views may ask for cells at once, and FDays has to have an
    // entry for each row by then.
    SetNow(TClock::Instance().Now());
    endResetModel();
}

void TRegListModel::DropRows() {
    // Swapping with an empty vector gives the memory back, which clear() would not do.
    std::vector<TChunk>().swap(FChunks);
    std::vector<quint32>().swap(FRowChunk);
    std::vector<quint32>().swap(FRowStart);
    std::vector<quint32>().swap(FEnds);
    std::vector<qint64>().swap(FPurchaseDay);
    std::vector<char>().swap(FUnusedNull);
    std::vector<char>().swap(FAwaitsRecovery);
    std::vector<int>().swap(FDays);
    FRows = 0;
}

// Works from the purchase days in memory, without reading the table. It sends no signal itself;
// within Reload the surrounding reset tells the views.
void TRegListModel::SetNow(const QDateTime& now) {
    FNow = now;
    FDays.assign(size_t(FRows), NoDays);
    QHash<qint64, int> daysOf;  // by purchase date: a list holds few dates and many deals
    for (size_t r = 0; r < size_t(FRows); ++r) {
        const qint64 day = FPurchaseDay[r];
        if (day == NoDate)
            continue;
        auto days = daysOf.find(day);
        // The result of DaysLeft is dereferenced unchecked, which relies on the rows without a
        // date having been skipped above.
        if (days == daysOf.end())
            days = daysOf.insert(day, *RegListRules::DaysLeft(QDate::fromJulianDay(day), FNow));
        FDays[r] = *days;
    }
    // Keys and matches of the Days Remaining column, and matches over any column, rest on the old
    // numbers.
    DropSortKeys();
    DropMatches();
}

int TRegListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : FRows; }
int TRegListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : colCount; }

QString TRegListModel::Text(int r, int column) const {
    if (r < 0 || r >= FRows || column < 0 || column >= colCount)
        return QString();
    // This column is not in the text blocks, because its value depends on the clock; its text is
    // made from FDays.
    if (column == colDaysRemaining)
        return DaysText(size_t(r));
    return Cell(size_t(r), column).toString();
}

void TRegListModel::DropSortKeys() {
    FKeyColumn = -1;
    std::string().swap(FKeyBytes);
    std::vector<quint32>().swap(FKeyEnds);
    std::vector<quint64>().swap(FKeyPrefix);
    std::vector<int>().swap(FNumberKeys);
    std::vector<char>().swap(FEmptyKeys);
    std::vector<int>().swap(FRanks);
    FRankColumn = -1;
}

void TRegListModel::DropMatches() {
    std::vector<char>().swap(FMatched);
    FMatchText.clear();
    // -1 already means any column in a filter, so "nothing computed" needs another number.
    FMatchColumn = -2;
}

// Keeps the keys of one column at a time; asking again for the same column costs nothing. Changing
// the column drops the ranks as well.
void TRegListModel::PrepareSortKeys(int column) {
    if (column == FKeyColumn)
        return;
    DropSortKeys();
    if (column < 0 || column >= colCount)
        return;
    const size_t count = size_t(FRows);
    FEmptyKeys.resize(count);
    if (column == colDaysRemaining) {
        FNumberKeys.resize(count);
        for (size_t r = 0; r < count; ++r) {
            FEmptyKeys[r] = FDays[r] == NoDays;
            // The 0 is a filler: KeyLess looks at FEmptyKeys first and does not compare it.
            FNumberKeys[r] = FDays[r] == NoDays ? 0 : FDays[r];
        }
        FKeyColumn = column;
        return;
    }
    FKeyEnds.resize(count);
    FKeyPrefix.resize(count);
    for (size_t r = 0; r < count; ++r) {
        const QStringView text = Cell(r, column);
        FEmptyKeys[r] = text.isEmpty();
        // Each code unit folded as a case-insensitive comparison folds it (a surrogate pair
        // as its code point).
        const size_t start = FKeyBytes.size();
        for (qsizetype i = 0; i < text.size(); ++i) {
            char16_t units[2] = {text[i].unicode(), 0};
            int n = 1;
            if (QChar::isHighSurrogate(units[0]) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                const char32_t folded = QChar::toCaseFolded(QChar::surrogateToUcs4(units[0], text[i + 1].unicode()));
                units[0] = QChar::requiresSurrogates(folded) ? QChar::highSurrogate(folded) : char16_t(folded);
                units[1] = QChar::requiresSurrogates(folded) ? QChar::lowSurrogate(folded) : text[i + 1].unicode();
                n = 2;
                // The low half went into this key together with the high one, so it is stepped
                // over.
                ++i;
            } else {
                units[0] = QChar::toCaseFolded(units[0]);
            }
            for (int k = 0; k < n; ++k) {
                // High byte first, so that comparing bytes gives the order of the code units. "Ab"
                // folds to "ab" and becomes 00 61 00 62.
                FKeyBytes.push_back(char(units[k] >> 8));
                FKeyBytes.push_back(char(units[k] & 0xFF));
            }
        }
        FKeyEnds[r] = quint32(FKeyBytes.size());
        // The first 8 bytes, that is 4 code units, as one number, so most comparisons need no
        // access to FKeyBytes. Short keys are filled up with zeros: "ab" gives 0x0061006200000000,
        // which is below "abc" with 0x0061006200630000.
        quint64 prefix = 0;
        for (size_t k = 0; k < 8; ++k)
            prefix = (prefix << 8) | (start + k < FKeyBytes.size() ? quint8(FKeyBytes[start + k]) : 0);
        FKeyPrefix[r] = prefix;
    }
    // Set last, so that keys left unfinished by an exception are not taken for ready ones.
    FKeyColumn = column;
}

bool TRegListModel::KeyLess(int left, int right, bool ascending) const {
    // Empty cells last in both directions, as RegListRules::LessThan.
    const size_t a = size_t(left), b = size_t(right);
    const bool emptyA = FEmptyKeys[a], emptyB = FEmptyKeys[b];
    // Descending callers pass the two rows swapped, so the answer for an empty cell turns round as
    // well: empty against filled is false ascending and true descending, and both put the empty
    // one last. Two empty cells are equal.
    if (emptyA || emptyB)
        return emptyA && emptyB ? false : emptyA ? !ascending : ascending;
    if (FKeyColumn == colDaysRemaining)
        return FNumberKeys[a] < FNumberKeys[b];
    if (FKeyPrefix[a] != FKeyPrefix[b])
        return FKeyPrefix[a] < FKeyPrefix[b];
    // A key starts where the previous row's key ends. This point is reached when the first 4 code
    // units agree, so the whole keys decide.
    const size_t startA = a == 0 ? 0 : FKeyEnds[a - 1], startB = b == 0 ? 0 : FKeyEnds[b - 1];
    return std::string_view(FKeyBytes).substr(startA, FKeyEnds[a] - startA) <
           std::string_view(FKeyBytes).substr(startB, FKeyEnds[b] - startB);
}

// Sorts the row numbers once and keeps each row's place. Turning the order round reuses the keys
// and redoes the ranks alone.
void TRegListModel::PrepareSortRanks(int column, Qt::SortOrder order) {
    if (column < 0 || column >= colCount)
        return;
    PrepareSortKeys(column);
    if (HasRanks(column, order))
        return;
    std::vector<int> rows(static_cast<size_t>(FRows));
    for (int r = 0; r < FRows; ++r)
        rows[size_t(r)] = r;
    // Stable in both directions: rows with equal cells stay in load order, also when sorting
    // downwards.
    if (order == Qt::AscendingOrder)
        std::stable_sort(rows.begin(), rows.end(), [this](int a, int b) { return KeyLess(a, b, true); });
    else
        std::stable_sort(rows.begin(), rows.end(), [this](int a, int b) { return KeyLess(b, a, false); });
    // Turns the sorted list inside out: if the rows sort as 2, 0, 1, then row 2 gets rank 0, row 0
    // rank 1 and row 1 rank 2.
    FRanks.assign(size_t(FRows), 0);
    for (size_t i = 0; i < rows.size(); ++i)
        FRanks[size_t(rows[i])] = int(i);
    FRankColumn = column;
    FRankOrder = order;
}

// The first call for a new text or column works out the answers for the whole list; the calls for
// the other rows just read them. DropMatches empties FMatched, so the size test also forces a new
// pass after a change.
bool TRegListModel::Matches(int row, const QString& text, int column) const {
    if (row < 0 || row >= FRows)
        return false;
    if (FMatchColumn != column || FMatchText != text || FMatched.size() != size_t(FRows))
        ComputeMatches(text, column);
    return FMatched[size_t(row)];
}

// Any negative column means any column. A column number that is neither a kept cell nor Days
// Remaining leaves all rows unmatched.
void TRegListModel::ComputeMatches(const QString& text, int column) const {
    FMatched.assign(size_t(FRows), 0);
    FMatchText = text;
    FMatchColumn = column;
    // Days Remaining holds few distinct numbers: each is matched once.
    QHash<int, bool> daysMatch;
    auto daysMatches = [&](size_t r) {
        // A row without a number of days matches nothing in this column, not even an empty text.
        if (FDays[r] == NoDays)
            return false;
        auto it = daysMatch.find(FDays[r]);
        if (it == daysMatch.end())
            it = daysMatch.insert(FDays[r], DaysText(r).contains(text, Qt::CaseInsensitive));
        return *it;
    };
    if (column == colDaysRemaining) {
        for (size_t r = 0; r < size_t(FRows); ++r)
            FMatched[r] = daysMatches(r);
        return;
    }
    if (column >= 0 && column < Kept) {
        for (size_t r = 0; r < size_t(FRows); ++r)
            FMatched[r] = Cell(r, column).contains(text, Qt::CaseInsensitive);
        return;
    }
    if (column >= 0)
        return;
    // The search through the blocks relies on the text holding no NUL, as that could match the
    // mark between two cells. Such texts, empty ones and those with surrogates are looked up cell
    // by cell instead.
    bool plain = !text.contains(QChar(0));
    for (QChar c : text)
        plain &= !c.isSurrogate();
    if (!plain || text.isEmpty()) {
        for (size_t r = 0; r < size_t(FRows); ++r) {
            bool found = daysMatches(r);
            for (int c = 0; !found && c < Kept; ++c)
                found = Cell(r, c).contains(text, Qt::CaseInsensitive);
            FMatched[r] = found;
        }
        return;
    }
    // Any column: one search through the block of every row's cells. The NUL after each cell
    // is no character of the text, so a match never runs from one cell into the next.
    for (size_t k = 0; k < FChunks.size(); ++k) {
        const QStringView block(FChunks[k].Text.get(), qsizetype(FChunks[k].Used));
        const size_t first = size_t(FChunks[k].FirstRow);
        const size_t last = k + 1 < FChunks.size() ? size_t(FChunks[k + 1].FirstRow) : size_t(FRows);
        // Offsets count from the start of the row's own chunk, so this can be compared with hits
        // in the same block only.
        auto rowEnd = [&](size_t r) { return qsizetype(FEnds[r * Kept + Kept - 1]); };
        qsizetype from = 0;
        size_t row = first;
        while (from < block.size()) {
            const qsizetype hit = block.indexOf(text, from, Qt::CaseInsensitive);
            if (hit < 0)
                break;
            // The row whose last cell ends at or after the hit.
            size_t lo = row, hi = last;
            // With rows ending at 10, 25 and 40, a hit at 18 first tries 25, which is not before
            // it, then 10, which is, and settles on the second row.
            while (lo < hi) {
                const size_t mid = (lo + hi) / 2;
                if (rowEnd(mid) < hit)
                    lo = mid + 1;
                else
                    hi = mid;
            }
            if (lo >= last)
                break;
            FMatched[lo] = 1;
            // One hit is enough for a row, so the search goes on behind its last NUL, at 26 in
            // that example. Rows before the next one need no second look.
            from = rowEnd(lo) + 1;
            row = lo + 1;
        }
    }
    // The days are not part of the blocks, so rows still unmatched are tried on them afterwards.
    for (size_t r = 0; r < size_t(FRows); ++r)
        if (!FMatched[r])
            FMatched[r] = daysMatches(r);
}

// Goes through the rows from the top and compares exactly, case included; the first match wins,
// and -1 means there is none.
int TRegListModel::RowOf(const QString& control) const {
    for (size_t i = 0; i < size_t(FRows); ++i)
        if (Cell(i, colControl) == control)
            return int(i);
    return -1;
}

QVariant TRegListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= FRows)
        return {};
    // A deal whose host answer is not known says so beside its status; the rules read the plain status.
    const bool awaits = index.column() == colStatus && FAwaitsRecovery[size_t(index.row())];
    if (role == Qt::DisplayRole)
        return awaits ? Text(index.row(), index.column()) + QStringLiteral(" - ") + THost::AwaitingRecoveryWord
                      : QVariant(Text(index.row(), index.column()));
    if (role == Qt::ToolTipRole && awaits)
        return THost::RecoverText;
    if (role == Qt::BackgroundRole) {
        const size_t r = size_t(index.row());
        const QStringView unused = Cell(r, colUnused);
        // The error colour goes before the colours for the days, so a row with both shows the
        // error.
        if (RegListRules::IsErrorRow(unused))
            return ErrorColor;
        // The NULL flag is passed beside the text because the stored cell is empty for NULL and
        // for an empty value alike.
        switch (RegListRules::DaysStyle(unused.toString(), FUnusedNull[r], DaysText(r), Cell(r, colStatus).toString())) {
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

TRegListProxy::TRegListProxy(QObject* parent) : QSortFilterProxyModel(parent) {
    setFilterCaseSensitivity(Qt::CaseInsensitive);
    // -1 is Qt's value for filtering on all columns.
    setFilterKeyColumn(-1);
}

void TRegListProxy::sort(int column, Qt::SortOrder order) {
    // The rows are placed once with the prepared keys; the sort then only compares places.
    if (auto* model = qobject_cast<TRegListModel*>(sourceModel()))
        model->PrepareSortRanks(column, order);
    // The base sort calls lessThan, so the ranks have to be ready before it. Column -1 prepares
    // nothing and puts the rows back in source order.
    QSortFilterProxyModel::sort(column, order);
}

void TRegListProxy::SetTextFilter(const QString& text, int column) {
    // Both texts are set before the filter calls, because each of those can run filterAcceptsRow
    // at once, and that compares the active pattern with FTextPattern. Escaping makes the typed
    // text a literal: the dot in "A.1" matches a dot and no other character.
    FText = text;
    FTextPattern = QRegularExpression::escape(text);
    setFilterKeyColumn(column);
    setFilterRegularExpression(QRegularExpression(FTextPattern, QRegularExpression::CaseInsensitiveOption));
    // Without dynamic sorting the rows a filter lets in again are put at the end: they are
    // sorted in as the list stands sorted.
    if (sortColumn() >= 0)
        sort(sortColumn(), sortOrder());
}

bool TRegListProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    auto* model = static_cast<const TRegListModel*>(sourceModel());
    const int column = left.column();
    const bool ascending = sortOrder() == Qt::AscendingOrder;
    // Ranks are used when they fit this column and order, then plain keys, then the texts
    // themselves. The slower ways are still needed, as SetNow and Reload drop the prepared ones.
    if (model->HasRanks(column, sortOrder())) {
        // Descending, the base sort asks with the two rows swapped.
        const int a = model->Rank(left.row()), b = model->Rank(right.row());
        // Descending with ranks 3 and 7, the base sort passes the row of rank 7 as left; 3 < 7
        // then puts the row of rank 3 first.
        return ascending ? a < b : b < a;
    }
    if (model->HasKeys(column))
        return model->KeyLess(left.row(), right.row(), ascending);
    return RegListRules::LessThan(model->Text(left.row(), column), model->Text(right.row(), column), ascending,
                                  column == TRegListModel::colDaysRemaining);
}

bool TRegListProxy::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
    const QRegularExpression& re = filterRegularExpression();
    if (re.pattern().isEmpty())
        return true;
    auto* model = static_cast<const TRegListModel*>(sourceModel());
    const int key = filterKeyColumn();
    // The filter bar's literal is found as text, which is what its expression matches.
    if (!FTextPattern.isEmpty() && re.pattern() == FTextPattern &&
        re.patternOptions() == QRegularExpression::CaseInsensitiveOption)
        return model->Matches(sourceRow, FText, key);
    // Reached for an expression that was not set through SetTextFilter, or while the previous one
    // is still active during a change; it is then matched as a real regular expression, cell by
    // cell.
    auto matches = [&](int column) { return re.match(model->Text(sourceRow, column)).hasMatch(); };
    if (key >= 0)
        return matches(key);
    for (int c = 0; c < TRegListModel::colCount; ++c)
        if (matches(c))
            return true;
    return false;
}
