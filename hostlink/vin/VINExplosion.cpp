/*
 * Decodes a VIN with the local library and turns the fixed-width result into the values the
 * getters return. SetVIN clears the type-dependent fields, runs the decode, maps the codes and
 * looks up the full model, which takes two searches: make to make code, then a combined key to the
 * name. The lines of the data files sit in a cache shared by all decoders of the process and
 * without a lock. Map, WeightOf and LookupFullModel are static because TMarlowVINExplosion uses
 * them too.
 */
#include "hostlink/vin/VINExplosion.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>

#include "hostlink/vin/VinCheckDigit.h"

namespace {

QString TrimRight(const QString& text) {
    qsizetype n = text.size();
    while (n > 0 && text[n - 1].isSpace())
        --n;
    return text.left(n);
}

// The lines of a data file, kept until the file changes (size or time).
struct TDataFile {
    QDateTime Modified;
    qint64 Size = -1;
    QList<QByteArray> Lines;
};

// Use the returned reference before the next call: adding another path to the hash may move its
// entries.
const QList<QByteArray>& LinesOf(const QString& path) {
    static QHash<QString, TDataFile> cache;
    const QFileInfo info(path);
    // Tested before the cache is consulted, so a file that has been deleted raises even when its
    // lines are still held.
    if (!info.isFile())
        throw EInOutError("File not found: " + path);
    TDataFile& entry = cache[path];
    // A new entry has Size -1, which no file has, so it is read at once. Size and time are stored
    // only after a successful read, so a failed open is tried again next time.
    if (entry.Size != info.size() || entry.Modified != info.lastModified()) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw EInOutError("Unable to read " + path);
        QList<QByteArray> lines = file.readAll().split('\n');
        // A final line break ends the last line; it starts no further one.
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        // Without this a blank line ending in CR LF would not be empty, and FindLine would search
        // past it.
        for (QByteArray& line : lines)
            if (line.endsWith('\r'))
                line.chop(1);
        entry.Lines = lines;
        entry.Size = info.size();
        entry.Modified = info.lastModified();
    }
    return entry.Lines;
}

// The first line starting with key, reading as the vendor's files are read: an empty line ends
// the search, and the file's last line is never compared.
QByteArray FindLine(const QString& path, const QByteArray& key) {
    const QList<QByteArray>& lines = LinesOf(path);
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i].isEmpty())
            break;
        if (lines[i].startsWith(key))
            return lines[i];
    }
    return {};
}

} // namespace

TVINExplosion::TVINExplosion() = default;

QString TVINExplosion::Map(const TVinLookup& source, const QString& code, bool& mapped) {
    mapped = false;
    if (!source)
        return code;
    QString text;
    if (source(code, text)) {
        mapped = true;
        return text;
    }
    return code;
}

quint16 TVINExplosion::WeightOf(const QString& baseWeight, quint16 fallback) {
    bool ok = false;
    const qlonglong value = TrimRight(baseWeight).toLongLong(&ok);
    // The range is tested before narrowing, since 70000 would otherwise wrap to 4464. A real 0 is
    // returned as 0, while a blank text takes the fallback.
    return ok && value >= 0 && value <= 65535 ? quint16(value) : fallback;
}

QString TVINExplosion::LookupFullModel(const QString& polkFolder, const QString& vehType, const QString& make,
                                       const QString& series, const QString& model) {
    const QDir folder(polkFolder);
    // Padding to five makes the web decoder's trimmed "FORD" equal to the local "FORD " and stops
    // it matching a longer make that begins the same way.
    const QByteArray key1 = make.toLatin1().leftJustified(5, ' ');
    const QByteArray makeLine = FindLine(folder.filePath("SPELL2ND.2ND"), key1);
    if (makeLine.isEmpty())
        return {};
    const QString makeCode = QString::fromLatin1(makeLine.mid(5, 4));
    QString key2;
    // The key is type, four-character make code and then model for "M", series and model for "T",
    // or series alone otherwise. A full truck key has 1 + 4 + 3 + 3 = 11 characters, which is
    // where the name begins in the line.
    if (vehType == "M")
        key2 = vehType + makeCode + model;
    else
        key2 = vehType + makeCode + series + (vehType == "T" ? model : QString());
    const QByteArray modelLine = FindLine(folder.filePath("SPELL.TAB"), key2.toLatin1());
    if (modelLine.isEmpty())
        return {};
    QString name = QString::fromLatin1(modelLine.mid(11, 27));
    // Punctuation goes first, then everything from the first blank: "F-150 PICKUP" gives "F150".
    name.remove('-').remove('/').remove('\\');
    const qsizetype blank = name.indexOf(' ');
    return blank < 0 ? name : name.left(blank);
}

void TVINExplosion::SetVIN(const QString& vin) {
    // Only the branch for the decoded type refills these below; uncleared, a car decoded after a
    // truck would still show the truck's GVW.
    FGVW.clear();
    FDrivingWheels.clear();
    FCycles.clear();
    FTonRating.clear();
    FWheels.clear();
    FRimSize.clear();
    FWeightVariance.clear();
    FCarburetion.clear();
    FTireSize.clear();
    FListVariance.clear();
    FFullModel.clear();

    const QString written = vin.left(17);
    Polk.VehVIN = written;
    const TVINInfo info = Polk.Info();
    FVINError = info.VINError;
    // Checks the argument cut to 17 characters, not the VIN in the library's output.
    FCheckSumValid = VinCheckDigitValid(written);
    FCompletelyValid = FVINError == QLatin1String("00000000000000000000");

    FBody = Map(BodySource, info.BodyStyle, FBodyMapped);
    FFuel = Map(FuelSource, info.FuelCode, FFuelMapped);
    // The look-up sources get make and model without padding, while LookupFullModel below gets the
    // codes as they were cut.
    FMake = Map(MakeSource, TrimRight(info.Make), FMakeMapped);
    FModel = Map(ModelSource, TrimRight(info.Model), FModelMapped);
    FFullModel = LookupFullModel(Polk.CurrentPath(), info.VehType, info.Make, info.Series, info.Model);
    // An unreadable weight gives 9999 here, but 0 in the web decoder.
    FWeight = WeightOf(info.BaseWeight, 9999);
    FVehType = Map(VehTypeSource, info.VehType, FVehTypeMapped);

    FVIN = info.VIN;
    FYear = info.Year;
    FCylinders = info.Cylinders;
    FWheelsDriven = info.VehType == "T" ? info.DrivingWheels : QString();
    FPrice = info.BaseList;
    // Kept for motorcycles only, although the other types' output carries a displacement too.
    FDisplacement = info.VehType == "M" ? info.Displacement : QString();
    if (info.VehType == "P") {
        FRimSize = info.RimSize;
        FTireSize = info.TireSize;
        FCarburetion = info.Carburetion;
    } else if (info.VehType == "T") {
        FWheels = info.Wheels;
        FDrivingWheels = info.DrivingWheels;
        FGVW = info.GVW;
        FTonRating = info.TonRating;
        FListVariance = info.ListVariance;
        FWeightVariance = info.WeightVariance;
    } else if (info.VehType == "M") {
        FCycles = info.Cycles;
    }
}
