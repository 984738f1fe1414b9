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

    // Single values worked out alone, as Compute works them out, for a list that needs one
    // column of many rows (empty views for null columns). The Write forms append to out, a
    // QString or anything else with append(QStringView) and append(QChar).
    // cName from the owner and lessee columns.
    static QString Name(QStringView own1Type, QStringView own1LastName, QStringView own1FirstName,
                        QStringView leaseNameType, QStringView leaseName, QStringView leaseFirstName) {
        QString name;
        WriteName(name, own1Type, own1LastName, own1FirstName, leaseNameType, leaseName, leaseFirstName);
        return name;
    }
    template <class TOut>
    static void WriteName(TOut& out, QStringView ownType, QStringView last, QStringView first,
                          QStringView leaseNameType, QStringView leaseName, QStringView leaseFirst) {
        if (ownType.startsWith(QLatin1Char('I'))) {
            out.append(last);
            if (!last.isEmpty() && !first.isEmpty())
                out.append(QStringView(u", "));
            if (last.isEmpty() || !first.isEmpty())
                out.append(first);
        } else if (ownType.startsWith(QLatin1Char('L')) && !leaseNameType.isEmpty() && !leaseName.isEmpty()) {
            out.append(leaseName);
            if (leaseNameType == QStringView(u"I")) {
                out.append(QStringView(u", "));
                out.append(leaseFirst);
            }
        } else {
            out.append(last);
        }
    }
    // cPurchaseDate1 from NotaryDate.
    static QDate PurchaseDate(QStringView notaryDate);
    // The cents cFees shows: EFTAmount (eftNull: the column is null) plus LeaseMail.
    static qint64 FeeCents(bool eftNull, QStringView eftAmount, QStringView leaseMail);
    // MarlowDateToMDY.
    template <class TOut>
    static void WriteMDY(TOut& out, QStringView d) {
        // No date gives no text, not the bare separators.
        if (d.trimmed().isEmpty())
            return;
        out.append(d.mid(4, 2));
        out.append(QChar(u'/'));
        out.append(d.mid(6, 2));
        out.append(QChar(u'/'));
        out.append(d.mid(0, 4));
    }
    // FormatFees.
    template <class TOut>
    static void WriteFees(TOut& out, qint64 cents) {
        char16_t text[40];
        out.append(QStringView(text, FeesText(cents, text)));
    }
    // Writes FormatFees(cents) to text (room for 40) and returns its length.
    static qsizetype FeesText(qint64 cents, char16_t* text);
};
