#pragma once
#include <QDate>
#include <QString>
#include <functional>
#include <optional>

class TDataSet;

// The calculated values the registration list shows for the current row of a registration
// dataset: status and plate-tag texts, owner or lessee name, purchase and process dates, fees.
// Missing columns read as empty.
struct TRegCalcFields {
    QString cStatus;
    QString cName;
    QString cType;
    QString cPurchaseDate;   // mm/dd/yyyy of NotaryDate
    QString cFees;           // (EFTAmount + LeaseMail) cents as "$1,234.50" or "($1,234.50)"
    QDate cPurchaseDate1;    // invalid when NotaryDate is empty
    QString cProcessDate;    // mm/dd/yyyy of EmisInsExpDate

    static TRegCalcFields Compute(TDataSet& reg);
    // The same from column values read elsewhere: value(name) is nullopt for a null or missing
    // column.
    static TRegCalcFields Compute(const std::function<std::optional<QString>(const char16_t* name)>& value);

    // "yyyymmdd" rewritten as "mm/dd/yyyy" (shorter text as far as it goes).
    static QString MarlowDateToMDY(const QString& yyyymmdd);
    static QString FormatFees(qint64 cents);
};
