#pragma once
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

#include "database/engine/DatabaseError.h"
#include "database/engine/DataSet.h"

// What one value of an imported deal may hold. Alpha columns take their width (the engine cuts
// every assignment to it, the old engine's rule). Memo columns have no width in the layouts, so
// an imported memo value takes at most MemoChars characters. The longest memo a real deal holds
// is the host's fee answer in Section9 (fee entries, up to six temporary-registration lines and
// the review fee: a few hundred characters); the personal memo columns hold a customer number or
// a driver's licence of at most 12 characters, a date, or two 9-digit SSNs or FEINs joined by a
// bar. A deal file with a longer value is refused as a whole, not cut.
class TImportBounds {
public:
    static constexpr int MemoChars = 1024;

    // The reason the current row of a dataset in Edit or Insert state breaks the bound (its first
    // assigned memo field that holds more than MemoChars characters), or nothing.
    static std::optional<QString> Breach(TDataSet& row);
    // The same for the stored values of the current row (every memo field), in any state.
    static std::optional<QString> StoredBreach(TDataSet& row);
    // The same for one value of a field of this type; name: the field's name for the reason.
    static std::optional<QString> ValueBreach(TFieldType type, const QString& name, qsizetype length);

    // The edition's county table as (number, name) pairs, which the start sets; while it is empty
    // counties are taken as they come.
    static void SetCounties(const QList<QPair<QString, QString>>& counties);
    // The county columns of a deal (owner's and lessee's).
    static bool CountyColumn(QStringView name);
    // A county as the table's number: a number of the table, or a name it knows in any case;
    // nothing when the table knows neither (or is not set).
    static std::optional<QString> CountyNumber(const QString& value);
    // In the row being edited, a county that arrived by a name the table knows becomes its number,
    // the one form the owner look-up, the ZIP table and the state forms use.
    static void NumberCounties(TDataSet& row);

    // Why field cannot hold value as it is: Alpha text longer than the column's width (which
    // the engine would cut), or text in a money column that is no whole number of cents (which
    // the desk would read as nothing); nothing when it can.
    static std::optional<QString> ValueRefusal(const TField& field, const QString& value);
    // The columns of a deal that hold money as a whole number of cents.
    static bool MoneyColumn(QStringView name);
    // The columns of a deal that hold a whole number (odometer, model year, weights).
    static bool NumberColumn(QStringView name);
    // The one check of an imported deal's row before anything of it is stored, on every route:
    // the reason the row carries (RefusalColumn), a value its column cannot hold (ValueRefusal),
    // a number column holding no whole number, a county the county table does not know, a VIN of 17 characters that no VIN has (a letter
    // I, O or Q, or a sign); nothing when the row may be stored as it is.
    static std::optional<QString> RowRefusal(TDataSet& row);
    // Why a row of a route without a fixed layout to count its fields against (the XML and the
    // direct import) is no deal: it holds a name, perhaps with its owner's address, and nothing
    // of a vehicle, a price, a plate, a lien or a trade-in; nothing when it holds any of them
    // (a deal merely incomplete is finished in the entry form).
    static std::optional<QString> NameOnlyRefusal(TDataSet& row);
    // Why the row being edited cannot be stored as its file gave it: a text was cut to its
    // column's width (TDataSet::FirstCut); nothing otherwise.
    static std::optional<QString> CutRefusal(TDataSet& row);
    // How a summary names the deal of a row: its control number, else line (when given), else
    // "A deal".
    static QString DealName(TDataSet& row, int line = 0);
    // Why a deal cannot carry this control number (empty, or a character other than the
    // printable ASCII letters, digits and signs); nothing when it can.
    static std::optional<QString> ControlRefusal(const QString& control);
    // Why the content of a deal file does not read as the text records of a dealer system (a
    // control byte other than tab, line feed, form feed, carriage return and the end-of-file
    // mark, as random or damaged bytes have); nothing when it may.
    static std::optional<QString> ContentRefusal(const QByteArray& content);

    // A row kept in an import table that may not be imported carries its reason in this column,
    // after RefusalMark.
    static inline const QString RefusalColumn = QStringLiteral("Msg10");
    static inline const QString RefusalMark = QStringLiteral("REFUSED: ");
    // Marks the current row (Edit or Insert state) refused for reason; the reason of a row that
    // carries one, else nothing.
    static void MarkRefused(TDataSet& row, const QString& reason);
    static std::optional<QString> RefusalOf(TDataSet& row);
};

// The refusal of a row that breaks the import bound.
class EImportBoundError : public EDatabaseError {
public:
    explicit EImportBoundError(const QString& message) : EDatabaseError(message, TKind::BadValue) {}
};

// Refuses, while it lives, every post on one table of a row that breaks the import bound: the
// post raises EImportBoundError with the reason and the row stays in its edit state. It chains
// the table's BeforePost hook (which runs first) and puts it back when destroyed. Importers put
// one on their staging table, so every route that writes it is bounded, and ask it afterwards
// whether a file's rows were refused.
class TImportBoundGuard {
public:
    // markRefusals: a new row that CutRefusal or RowRefusal refuses is posted marked refused
    // (MarkRefused), for the copy that follows to refuse by name.
    explicit TImportBoundGuard(TDataSet& table, bool markRefusals = false);
    ~TImportBoundGuard();
    TImportBoundGuard(const TImportBoundGuard&) = delete;
    TImportBoundGuard& operator=(const TImportBoundGuard&) = delete;

    int Refusals() const { return Count; }
    // The reason of the first refusal since the last Reset; empty when none.
    const QString& FirstReason() const { return First; }
    void Reset() {
        Count = 0;
        First.clear();
    }

private:
    TDataSet& Table;
    TDataSetEvent Previous;
    int Count = 0;
    QString First;
};
