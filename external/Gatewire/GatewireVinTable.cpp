/*
 * Decodes a VIN by checking its form, model year and check digit in turn and then looking up its
 * first eight characters in a table filled at construction. Decode stops at the first problem and
 * returns one code; ErrorFlags takes that code with the same VIN and works out the flags again, so
 * it can report several problems at once. Both trim and upper-case the VIN first, while the static
 * helpers expect that to be done already.
 */
#include "external/Gatewire/GatewireVinTable.h"

#include <QFile>
#include <QStringList>
#include <QTextStream>

#include "external/common/VinErrorFlags.h"
#include "external/common/VinRule.h"

namespace {

// The values in a row follow the field order of TGatewireVehicle. The last one, ModelYear, stays
// empty because it depends on the single VIN and Decode fills it in.
struct TBuiltIn {
    const char* Prefix;
    TGatewireVehicle Vehicle;
};

// A few patterns of our own, enough for the demo and the tests. Makes and bodies are the
// station's catalogue codes, as the local decoder's sample table gives them for the same VINs.
const TBuiltIn BuiltIns[] = {
    {"1HGCM826", {"P", "HOND", "ACCORD", "EX", "ACCORD EX", "4D", "4", "G", "4", "2.4", "3197", "24900", "", "4", "", "144", ""}},
    {"1FTFW1ET", {"T", "FORD", "F150", "XLT", "F150 XLT SUPERCREW", "PK", "4", "G", "6", "3.5", "4942", "41200", "7000", "4", "0.5", "213", ""}},
    {"2T1BURHE", {"P", "TOYT", "COROLLA", "LE", "COROLLA LE", "4D", "4", "G", "4", "1.8", "2855", "19500", "", "4", "", "110", ""}},
    {"5YJ3E1EA", {"P", "TESL", "MODEL 3", "LR", "MODEL 3 LONG RANGE", "4D", "4", "E", "0", "0", "4065", "46990", "", "4", "", "0", ""}},
    {"1M8GDM9A", {"B", "MCI", "D4505", "D", "D4505 COACH", "BU", "2", "D", "6", "12.8", "36500", "480000", "48000", "6", "", "781", ""}},
    {"3C6UR5DL", {"T", "RAM", "2500", "TRADESMAN", "2500 TRADESMAN", "PK", "4", "D", "6", "6.7", "6800", "47100", "10000", "4", "0.75", "408", ""}},
};

} // namespace

// The built-in rows go in first, so a CSV row with the same prefix replaces one. Without a
// readable file the built-in rows are the whole table.
TGatewireVinTable::TGatewireVinTable(const QString& csvPath) {
    for (const auto& row : BuiltIns)
        Rows.insert(row.Prefix, row.Vehicle);
    QFile file(csvPath);
    if (csvPath.isEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QStringList f = in.readLine().split(',');
        // A row needs the prefix and 16 values. A heading line drops out as well, since "Prefix"
        // has six characters, not eight. The split knows no quoting, so a comma inside a value
        // would shift the columns after it.
        if (f.size() < 17 || f[0].trimmed().size() != 8 || f[0].startsWith('#'))
            continue;
        auto v = [&f](int i) { return f[i].trimmed(); };
        Rows.insert(v(0).toUpper(), TGatewireVehicle{v(1), v(2), v(3), v(4), v(5), v(6), v(7), v(8), v(9), v(10),
                                                     v(11), v(12), v(13), v(14), v(15), v(16), {}});
    }
}

QChar TGatewireVinTable::CheckDigit(const QString& vin) { return VinRule::CheckDigit(vin); }

bool TGatewireVinTable::CheckDigitValid(const QString& vin) {
    const QChar digit = CheckDigit(vin);
    // The null test must come first: it also covers a VIN too short to have a ninth character.
    return !digit.isNull() && vin[8] == digit;
}

int TGatewireVinTable::ModelYear(const QString& vin) {
    if (vin.size() != 17)
        return 0;
    // The year codes repeat after 30 years, so the seventh character decides the round. Position 3
    // in the codes means 1983 for a VIN starting 1HGCM826, where that character is 2, and 2013 for
    // one starting 5YJ3E1EA, where it is E.
    const int i = VinRule::YearCodes.indexOf(vin[9]);
    if (i < 0)
        return 0;
    // From 2010 on the seventh character is a letter.
    return 1980 + i + (vin[6].isLetter() ? 30 : 0);
}

QString TGatewireVinTable::ErrorFlags(const QString& rawVin, TError code) {
    using namespace VinErrorFlags;
    if (code == vinOk)
        return {};
    const QString vin = rawVin.trimmed().toUpper();
    QString flags = Clear();
    bool charactersGood = true;
    for (QChar c : vin)
        charactersGood = charactersGood && VinRule::Characters.contains(c);
    if (vin.size() != 17)
        Raise(flags, vfLength);
    if (!charactersGood)
        Raise(flags, vfCharacter);
    // A check digit can be worked out only from 17 valid characters, so a VIN of bad form gets the
    // flags for its form but not this one.
    if (vin.size() == 17 && charactersGood && !CheckDigitValid(vin))
        Raise(flags, vfCheckDigit);
    // ModelYear also returns 0 for a wrong length, which vfLength already reports.
    if (ModelYear(vin) == 0 && vin.size() == 17)
        Raise(flags, vfModelYear);
    if (code == vinUnknown)
        Raise(flags, vfDescriptor);
    return flags;
}

TGatewireVinTable::TError TGatewireVinTable::Decode(const QString& rawVin, TGatewireVehicle& vehicle,
                                                    QString& errorText) const {
    const QString vin = rawVin.trimmed().toUpper();
    // This has to be the first check: it ensures the 17 characters that the steps below index
    // into. On any failure the caller's vehicle is left untouched.
    if (CheckDigit(vin).isNull()) {
        errorText = "VIN must be 17 letters and digits (no I, O or Q)";
        return vinMalformed;
    }
    // Seventeen good characters: a tenth one that names no model year is that, not a bad form.
    if (ModelYear(vin) == 0) {
        errorText = "VIN model year character is not valid";
        return vinMalformed;
    }
    if (!CheckDigitValid(vin)) {
        errorText = "VIN check digit is not valid";
        return vinCheckDigit;
    }
    const auto row = Rows.constFind(vin.left(8));
    if (row == Rows.constEnd()) {
        errorText = "VIN pattern not found";
        return vinUnknown;
    }
    vehicle = *row;
    vehicle.ModelYear = QString::number(ModelYear(vin));
    errorText.clear();
    return vinOk;
}
