/*
 * Writes one deal as a single-line JSON object in which every value is a string, numbers and dates
 * included. BuildDealFieldsText fetches stored values through the caller's column function, shapes
 * amounts and dates with CentsText and DateText, and collects key and value pairs in a list. The
 * list is then written in its order, each key and value quoted by JsonString. Nothing is left out
 * for being empty: such a field is written as an empty string.
 */
#include "registration/documents/DealFieldsText.h"

#include <QList>
#include <QPair>
#include <cstdlib>

namespace TDealFieldsText {

// Returns the text with its surrounding quotes. Control characters below U+0020 without a short
// escape get the four-digit hexadecimal form; other characters, accented ones included, pass
// through unchanged.
QString JsonString(const QString& text) {
    QString out;
    out.reserve(text.size() + 2);
    out += u'"';
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'"': out += QLatin1String("\\\""); break;
        case u'\\': out += QLatin1String("\\\\"); break;
        case u'\b': out += QLatin1String("\\b"); break;
        case u'\f': out += QLatin1String("\\f"); break;
        case u'\n': out += QLatin1String("\\n"); break;
        case u'\r': out += QLatin1String("\\r"); break;
        case u'\t': out += QLatin1String("\\t"); break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += u'"';
    return out;
}

// Turns whole cents into a decimal text without trailing zeros: 12345 gives "123.45", 12350 gives
// "123.5" and 12300 gives "123". Empty or unreadable input counts as 0 and gives "0".
QString CentsText(const QString& cents) {
    bool ok = false;
    const qlonglong value = cents.trimmed().toLongLong(&ok);
    const qlonglong amount = ok ? value : 0;
    const qlonglong whole = std::llabs(amount) / 100;
    const int fraction = int(std::llabs(amount) % 100);
    // The sign is written separately because the whole part may be 0: -5 cents gives "-0.05",
    // where the number 0 alone would lose the minus.
    QString text = (amount < 0 ? QStringLiteral("-") : QString()) + QString::number(whole);
    if (fraction % 10 != 0)
        text += QStringLiteral(".%1").arg(fraction, 2, 10, QLatin1Char('0'));
    else if (fraction != 0)
        text += u'.' + QString::number(fraction / 10);
    return text;
}

// Cuts by position without checking for a real date: "20240315" gives "2024-03-15", and anything
// after the eighth character is dropped. A blank value is returned as it is.
QString DateText(const QString& value) {
    if (value.trimmed().isEmpty())
        return value;
    return value.mid(0, 4) + u'-' + value.mid(4, 2) + u'-' + value.mid(6, 2);
}

// The column function must be callable, as it is used unchecked. Either lookup may be empty, and
// its field is then an empty string.
QString BuildDealFieldsText(const TColumn& column, const TLookup& fuelText, const TLookup& bodyText) {
    const auto c = [&column](const char* name) { return column(QString::fromLatin1(name)); };
    // Only an exact "I" makes the first owner a person; any other value, an empty one included, is
    // treated as a business.
    const bool individual = c("Own1Type") == u"I";
    QString fuel = fuelText ? fuelText(c("VehFuel")) : QString();
    // Only the first letter stays a capital, so a lookup text "DIESEL" becomes "Diesel".
    if (!fuel.isEmpty())
        fuel = fuel.left(1).toUpper() + fuel.mid(1).toLower();
    QString vehicleType;
    // A type letter not listed here leaves the vehicle type empty.
    const QString type = c("VehType");
    if (type == u"O") vehicleType = QStringLiteral("MOPED");
    else if (type == u"C") vehicleType = QStringLiteral("Pick-up Truck");
    else if (type == u"M") vehicleType = QStringLiteral("Motorcycle");
    else if (type == u"P") vehicleType = QStringLiteral("Passenger Vehicle");
    else if (type == u"T") vehicleType = QStringLiteral("Travel Trailer");
    else if (type == u"L") vehicleType = QStringLiteral("LOW SPEED VEHICLE");
    const QString liens = c("LienNames");
    // A luxury tax of "0" or nothing leaves TradeAmount empty, while an empty Cost is written as
    // "0" because it goes straight through CentsText.
    const QString luxury = c("LuxuryTax");

    // Some keys read columns with unrelated names, such as StockNo from MotorHomeChassis and the
    // owners' DOB fields from Lien1Amount and Lien2Amount, so look up the pairing here before
    // reusing a column.
    QList<QPair<QString, QString>> pairs = {
        {"CustNo", c("TradeModel")},
        {"DealNo", c("Control")},
        {"DealType", "Title Only"},
        {"InsuranceCompanyName", c("InsCode")},
        {"InsurancePolicyNumber", c("InsPolicy")},
        {"NumberOfOwners", c("OwnNames")},
        {"FirstOwnerType", individual ? "I" : "B"},
        {"FirstOwnerFirstName", c("Own1FirstName")},
        {"FirstOwnerMiddleName", c("Own1MiddleName")},
        {"FirstOwnerAddressFirstLine", c("OwnAddress1")},
        {"FirstOwnerCity", c("OwnCity")},
        {"FirstOwnerState", c("OwnState")},
        {"StockNo", c("MotorHomeChassis")},
        {"NonResidentMilitaryIndicator", "N"},
        {"VehicleFuelType", fuel},
        {"VehicleGVW", c("VehGrossWeight")},
        {"VehicleUnladenWeight", c("VehEmptyWeight")},
        {"VehicleMileage", c("VehOdom")},
        {"VehicleOdomStatus", c("VehOdomStatus")},
        {"VehiclePreviousTitleNumber", c("OutOfStateTitle")},
        {"VehicleType", vehicleType},
        {"VehicleUsedOrNew", c("VehicleStatus")},
        {"VehicleYear", c("VehYear")},
        {"VIN", c("VehVIN")},
        {"VehicleMake", c("VehMake")},
        {"VehicleModel", c("TradeToName")},
        {"VehicleBodyStyle", bodyText ? bodyText(c("VehBody")) : QString()},
        {"VehiclePlateNo", c("Plate")},
        {"DealPlateTagCode", "R"},
        {"DealerTrade", "N"},
        {"NumberOfLienHolders", liens},
        {"IsLeaseDeal", liens == u"1" || liens == u"2" ? "Y" : "N"},
        {"FirstLienId", c("Lien1Id")},
        {"LienBusinessName", c("Lien1LastName")},
        {"FirstLienAddress", c("Lien1Address")},
        {"FirstLienCity", c("Lien1City")},
        {"FirstLienState", c("Lien1State")},
        {"SecondLienId", c("Lien2Id")},
        {"SecondLienBusinessName", c("Lien2LastName")},
        {"SecondLienAddress", c("Lien2Address")},
        {"SecondLienCity", c("Lien2City")},
        {"SecondLienState", c("Lien2State")},
        {"SecondOwnerType", c("LeaseNameType")},
        {"SecondOwnerAddressFirstLine", c("LeaseAddress")},
        {"SecondOwnerCity", c("LeaseCity")},
        {"SecondOwnerState", c("LeaseState")},
        {"SecondOwnerFirstName", c("Own2FirstName")},
        {"SecondOwnerMiddleName", c("Own2MiddleName")},
        {"SecondOwnerLastName", c("Own2LastName")},
        {"TradeAmount", luxury != u"0" && !luxury.isEmpty() ? CentsText(luxury) : QString()},
        {"FirstOwnerDOB", DateText(c("Lien1Amount"))},
        {"SecondOwnerDOB", DateText(c("Lien2Amount"))},
        {"ContractDate", DateText(c("NotaryDate"))},
        {"DateOfLien", DateText(c("Lien1Date"))},
        {"VehiclePurchasePrice", CentsText(c("Cost"))},
    };
    if (individual) {
        pairs.append({"FirstOwnerLastName", c("Own1LastName")});
    } else {
        // For a business the one stored name fills both keys. FirstOwnerFirstName is then in the
        // output twice, as the list does not merge repeated keys, and a reader that keeps the last
        // one gets the business name.
        pairs.append({"FirstOwnerFullName", c("Own1LastName")});
        pairs.append({"FirstOwnerFirstName", c("Own1LastName")});
    }
    // InsAgent goes before OwnSupp2 as the second owner's licence number, and a missing lease ZIP
    // falls back to the first owner's.
    const QString insAgent = c("InsAgent");
    const QString leaseZip = c("LeaseZIP");
    pairs += QList<QPair<QString, QString>>{
        {"FirstOwnerDLNumber", c("OwnSupp1")},
        {"SecondOwnerDLNumber", !insAgent.isEmpty() ? insAgent : c("OwnSupp2")},
        {"FirstOwnerZip", c("OwnZIP")},
        {"FirstLienZip", c("Lien1ZIP")},
        {"SecondLienZip", c("Lien2ZIP")},
        {"SecondOwnerZip", !leaseZip.isEmpty() ? leaseZip : c("OwnZIP")},
        {"SecondOwnerLastName", c("LeaseName")},
    };
    QStringList parts;
    for (const auto& [key, value] : pairs)
        parts << JsonString(key) + u':' + JsonString(value);
    return QStringLiteral("{ ") + parts.join(QStringLiteral(", ")) + QStringLiteral(" }");
}

} // namespace TDealFieldsText
