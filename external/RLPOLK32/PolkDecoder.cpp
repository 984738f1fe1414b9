/*
 * Turns the VIN in a blank-padded input record into an output record with fixed columns. Decode
 * first collects a flag for each rule the VIN breaks, then writes the VIN, flags, pattern and
 * return mode. Vehicle data follows only if the return mode allows it. Make and vehicle row are
 * found by the first characters of the VIN in two constant tables, and the row's type selects the
 * column layout. No state is kept between calls.
 */
#include "external/RLPOLK32/PolkDecoder.h"

#include <QString>
#include <cstring>

#include "external/RLPOLK32/RLPOLK32Api.h"
#include "external/common/VinErrorFlags.h"
#include "external/common/VinRule.h"

namespace {

// Several identifiers may share a make code, but each identifier has one row, so the order of the
// rows does not matter.
struct TMaker {
    const char* Wmi;
    const char* MakeCode;
};

// Real manufacturer identifiers and the catalogue's make codes.
const TMaker Makers[] = {
    {"19U", "ACUR"}, {"JH4", "ACUR"}, {"WAU", "AUDI"}, {"WBA", "BMW"},  {"1G4", "BUIC"}, {"1G6", "CADI"},
    {"1G1", "CHEV"}, {"1GC", "CHEV"}, {"2C3", "CHRY"}, {"2C4", "CHRY"}, {"1B3", "DODG"}, {"2B3", "DODG"},
    {"ZFA", "FIAT"}, {"1FA", "FORD"}, {"1FM", "FORD"}, {"1FT", "FORD"}, {"1FU", "FRHT"}, {"KMT", "GENS"},
    {"1GT", "GMC"},  {"1HD", "HD"},   {"1HG", "HOND"}, {"2HG", "HOND"}, {"5FN", "HOND"}, {"KMH", "HYUN"},
    {"JNK", "INFI"}, {"1HT", "INTL"}, {"SAJ", "JAGU"}, {"1C4", "JEEP"}, {"1J4", "JEEP"}, {"JKA", "KAWK"},
    {"KNA", "KIA"},  {"SAL", "LNDR"}, {"JTH", "LEXS"}, {"5LM", "LINC"}, {"JM1", "MAZD"}, {"WDD", "MERZ"},
    {"2ME", "MERC"}, {"WMW", "MINI"}, {"JA3", "MITS"}, {"1N4", "NISS"}, {"JN1", "NISS"}, {"1XP", "PETE"},
    {"1G2", "PONT"}, {"WP0", "PORS"}, {"1C6", "RAM"},  {"3C6", "RAM"},  {"1G8", "SATR"}, {"JF1", "SUBA"},
    {"4S4", "SUBA"}, {"JS1", "SUZI"}, {"5YJ", "TESL"}, {"2T1", "TOYT"}, {"4T1", "TOYT"}, {"JTD", "TOYT"},
    {"WVW", "VOLK"}, {"YV1", "VOLV"}, {"JYA", "YAMA"}, {"1M8", "MCI"},
};

// SAMPLE rows of our own (not vendor data), one per vehicle descriptor. Field texts are
// written into the output at the positions of their vehicle type.
struct TSample {
    // The first three characters must also be in Makers, because Decode writes a row's data only
    // when the make was found too.
    const char* Descriptor;
    // Selects the layout in PutVehicle; a value other than 'P' or 'T' gets the motorcycle columns.
    char Type;
    const char *Series, *Model, *Body, *Fuel, *Cylinders, *Displacement, *BaseList, *BaseWeight, *WheelBase,
        *MaxWheelBase;
    // Passenger: rim, tire, carburetion. Truck: wheels, driving wheels, GVW class, ton rating.
    // Motorcycle: cycles in Extra1.
    const char *Extra1, *Extra2, *Extra3, *Extra4;
};

const TSample Samples[] = {
    {"1HGCM826", 'P', "EX", "EX", "4D", "G", "4", "2.4", "24900", "3197", "1081", "1081", "17", "2255", "F", ""},
    {"2T1BURHE", 'P', "LE", "LE", "4D", "G", "4", "1.8", "19500", "2855", "1063", "1063", "16", "2055", "F", ""},
    {"5YJ3E1EA", 'P', "LR", "LR", "4D", "E", "0", "0", "46990", "4065", "1138", "1138", "18", "2354", "E", ""},
    {"1FTFW1ET", 'T', "XLT", "F15", "PK", "G", "6", "3.5", "41200", "4942", "1450", "1570", "4", "4", "2", "05"},
    {"3C6UR5DL", 'T', "TRD", "250", "PK", "D", "6", "6.7", "47100", "6800", "1490", "1690", "4", "4", "3", "07"},
    {"1M8GDM9A", 'T', "D45", "05", "BU", "D", "6", "12.8", "", "36500", "2850", "2850", "6", "2", "8", "99"},
    {"1HD1KB41", 'M', "", "FLH", "MC", "G", "2", "1745", "22000", "882", "", "", "4", "", "", ""},
};

// Writes text at a 1-based position, cut or blank-padded to width.
void Put(char* out, int position, int width, const QString& text) {
    // Exactly width bytes are copied, without a NUL, so neighbouring fields stay intact. For
    // example "882" at position 73 with width 4 fills outBuf[72] to outBuf[75] with "882 ".
    const QByteArray bytes = text.toLatin1().left(width).leftJustified(width, ' ');
    std::memcpy(out + position - 1, bytes.constData(), size_t(width));
}

const TSample* FindSample(const QString& vin) {
    for (const TSample& s : Samples)
        if (vin.startsWith(QLatin1String(s.Descriptor)))
            return &s;
    return nullptr;
}

const char* FindMaker(const QString& vin) {
    for (const TMaker& m : Makers)
        if (vin.startsWith(QLatin1String(m.Wmi)))
            return m.MakeCode;
    return nullptr;
}

// In each layout a field starts where the one before it ends, so widening one means moving all
// that follow. The longest layout, for trucks, ends at position 106 of 108. Passenger rows have a
// Model, but their layout has no column for it.
void PutVehicle(char* out, const TSample& s) {
    switch (s.Type) {
    case 'P':
        Put(out, 65, 3, s.Series);
        Put(out, 68, 5, s.BaseList);
        Put(out, 73, 4, s.BaseWeight);
        Put(out, 77, 2, s.Extra1);
        Put(out, 79, 4, s.Extra2);
        Put(out, 83, 4, s.WheelBase);
        Put(out, 87, 4, s.MaxWheelBase);
        Put(out, 91, 2, s.Body);
        Put(out, 93, 3, s.Displacement);
        Put(out, 96, 2, s.Cylinders);
        Put(out, 98, 1, s.Extra3);
        Put(out, 99, 1, s.Fuel);
        break;
    case 'T':
        Put(out, 65, 2, s.Body);
        Put(out, 67, 1, s.Extra1);
        Put(out, 68, 1, s.Extra2);
        Put(out, 69, 4, s.Displacement);
        Put(out, 73, 2, s.Cylinders);
        Put(out, 75, 1, s.Fuel);
        Put(out, 76, 1, s.Extra3);
        Put(out, 77, 2, s.Extra4);
        Put(out, 79, 3, s.Series);
        Put(out, 82, 3, s.Model);
        Put(out, 85, 5, s.BaseList);
        Put(out, 90, 2, "00");
        Put(out, 92, 5, s.BaseWeight);
        Put(out, 97, 2, "00");
        Put(out, 99, 4, s.WheelBase);
        Put(out, 103, 4, s.MaxWheelBase);
        break;
    default:
        Put(out, 65, 3, s.Model);
        Put(out, 68, 5, s.BaseList);
        Put(out, 73, 4, s.BaseWeight);
        Put(out, 77, 4, s.Displacement);
        Put(out, 81, 2, s.Body);
        Put(out, 83, 2, s.Cylinders);
        Put(out, 85, 1, s.Extra1);
        break;
    }
}

} // namespace

void TPolkDecoder::Decode(const char* inBuf, char* outBuf, char code, bool fixUp) {
    using namespace VinErrorFlags;
    // Position 9 of the record is offset 8. The padding is cut off so that the length test sees
    // the real length: a VIN of 8 characters comes out as 8, not 17.
    QString vin = QString::fromLatin1(inBuf + 8, 17);
    while (vin.endsWith(' '))
        vin.chop(1);
    QString flags = Clear();
    if (fixUp) {
        // Upper case comes first so that a small "i", "o" or "q" is replaced as well: "1hgcm8o6"
        // becomes "1HGCM806". A change of case alone also raises the flag.
        QString fixed = vin.toUpper();
        fixed.replace('I', '1').replace('O', '0').replace('Q', '0');
        if (fixed != vin)
            Raise(flags, vfFixedUp);
        vin = fixed;
    }
    if (vin.size() != 17)
        Raise(flags, vfLength);
    bool charactersGood = true;
    for (QChar c : vin)
        if (!VinRule::Characters.contains(c))
            charactersGood = false;
    if (!charactersGood)
        Raise(flags, vfCharacter);
    // The check digit is computed only for 17 permitted characters. This also keeps vin[8] within
    // the text.
    const bool wellFormed = charactersGood && vin.size() == 17;
    if (wellFormed && VinRule::CheckDigit(vin) != vin[8])
        Raise(flags, vfCheckDigit);
    // The length must be tested first, since a shorter VIN has no tenth character to look up.
    if (vin.size() < 10 || !VinRule::YearCodes.contains(vin[9]))
        Raise(flags, vfModelYear);
    const char* make = FindMaker(vin);
    if (!make)
        Raise(flags, vfManufacturer);
    const TSample* sample = FindSample(vin);
    if (!sample)
        Raise(flags, vfDescriptor);

    // These fields are written in every mode, even for a faulty VIN, so that the caller can read
    // the flags. With fixUp the VIN written here is the corrected one.
    Put(outBuf, 9, 17, vin);
    Put(outBuf, 26, 20, flags);
    // Stars replace the last six characters, so VINs that differ only there share a pattern. A VIN
    // of 8 characters gives those 8, six stars and three blanks.
    Put(outBuf, 47, 17, vin.left(11) + QString(6, '*'));
    outBuf[63] = code;

    // The code is upper-cased only for this comparison; position 64 keeps it as passed. A code
    // other than B or X returns no vehicle data.
    const char mode = char(QChar::fromLatin1(code).toUpper().toLatin1());
    const bool returnData = mode == 'B' || (mode == 'X' && Decoded(flags));
    if (!returnData)
        return;
    // With B, a faulty VIN still gets whatever can be found: the make and the year are each
    // written without the other or a sample row.
    if (make)
        Put(outBuf, 2, 5, make);
    if (!IsRaised(flags, vfModelYear)) {
        const int index = int(VinRule::YearCodes.indexOf(vin[9]));
        // Year codes repeat every 30 years, and a letter in the seventh character selects the
        // later cycle. Index 23 with a digit there gives 2003, written "03"; with a letter it
        // gives 2033, written "33".
        const int year = 1980 + index + (vin.size() > 6 && vin[6].isLetter() ? 30 : 0);
        Put(outBuf, 7, 2, QString::number(year % 100).rightJustified(2, '0'));
    }
    // The vehicle type at position 1 is written together with its data, because it tells the
    // reader which layout follows.
    if (sample && make) {
        outBuf[0] = sample->Type;
        PutVehicle(outBuf, *sample);
    }
}
