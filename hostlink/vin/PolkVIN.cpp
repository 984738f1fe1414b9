/*
 * Wraps the vendor's decoder library behind fixed-width text buffers. The constructor writes the
 * ini file, loads the library and resolves both entry points; Info then builds an input buffer,
 * calls one of them and cuts the output into a TVINInfo. Field positions are written 1-based
 * throughout, and the layout after position 64 depends on the vehicle type. The two folder
 * settings are shared by the whole process, and an empty one means the platform's folder.
 */
#include "hostlink/vin/PolkVIN.h"

#include <QDir>

#include "external/RLPOLK32/RLPOLK32Api.h"
#include "platform/PlatformFolders.h"
#include "shell/ProfileIniFile.h"

namespace {

// The static lives inside the function, so it is constructed at first use and can be set from
// other static initialisers.
QString& FolderOfProgram() {
    static QString folder;
    return folder;
}

QString& FolderOfData() {
    static QString folder;
    return folder;
}

// Characters from a 1-based position, up to width.
QString Cut(const QByteArray& out, int position, int width) {
    // Position 2 with width 5 takes bytes 1 to 5 of the array.
    return QString::fromLatin1(out.mid(position - 1, width));
}

// A wheel base of four characters gets its decimal point before the fourth one ("1085" is
// "108.5").
QString WheelBaseText(const QByteArray& out, int position) {
    QString text = Cut(out, position, 4);
    if (text.size() >= 4)
        text.insert(3, '.');
    return text.left(5);
}

} // namespace

void TPolkVIN::SetFolders(const QString& programFolder, const QString& dataFolder) {
    FolderOfProgram() = programFolder;
    FolderOfData() = dataFolder;
}

QString TPolkVIN::ProgramFolder() {
    return FolderOfProgram().isEmpty() ? TPlatformFolders::ProgramFolder() : FolderOfProgram();
}

QString TPolkVIN::DataFolder() {
    return FolderOfData().isEmpty() ? TPlatformFolders::DataRoot() : FolderOfData();
}

QString TPolkVIN::PreparePolkFolder() {
    const QString polk = QDir(ProgramFolder()).filePath("Polk") + "/";
    const QString data = DataFolder();
    // Stops here because QDir treats an empty path as the current folder, and the ini would be
    // written there.
    if (data.isEmpty())
        throw EIniFileException("Unable to write to RLPOLK.INI: the station has no data folder");
    QDir().mkpath(data);
    TProfileIniFile(QDir(data).filePath("RLPOLK.INI")).WriteString("RLPOLK", "DataPath", polk);
    return polk;
}

TPolkVIN::TPolkVIN() {
    FCurrentPath = PreparePolkFolder();
    const QString path = FCurrentPath + "libRLPOLK32.so";
    if (!Library.Load(path))
        throw EDLLLoadError("Unable to load " + path);
    // The cast is unchecked: both functions must match TEntry, which takes input, output and the
    // return code letter.
    MicroVin = reinterpret_cast<TEntry>(Library.Symbol("microvin"));
    Csub = reinterpret_cast<TEntry>(Library.Symbol("csub"));
    // Both are required although a decode uses one, since AllowFixup may be switched at any time
    // after creation.
    if (!MicroVin || !Csub)
        throw EDLLLoadError("Unable to load " + path + ": an entry point is missing");
}

QByteArray TPolkVIN::InputBuffer(const QString& vehType, const QString& make, const QString& year,
                                 const QString& vin) {
    // Starting with blanks pads every short value: make "FORD" fills positions 2 to 5 and position
    // 6 stays blank.
    QByteArray in(RLPOLK_IN_SIZE, ' ');
    auto put = [&in](int position, int width, const QString& text) {
        // Cutting to the width keeps a long value out of the next field, and replacing as many
        // bytes as are put in keeps the later positions fixed.
        const QByteArray bytes = text.toLatin1().left(width);
        in.replace(position - 1, bytes.size(), bytes);
    };
    put(1, 1, vehType);
    put(2, 5, make);
    put(7, 2, year);
    put(9, 17, vin);
    return in;
}

// Any mode other than the two tested gives "B"; SliceOutput turns the letters back into modes.
char TPolkVIN::ReturnCode(TReturnInfo mode) {
    return mode == riIfNoErrors ? 'X' : mode == riNever ? 'N' : 'B';
}

TVINInfo TPolkVIN::Info() const {
    const QByteArray in = InputBuffer(VehType, VehMake, VehYear, VehVIN);
    // The call passes no length, so the buffer must have the full output size beforehand.
    QByteArray out(RLPOLK_OUT_SIZE, '\0');
    out.replace(0, 26, QByteArray(26, ' '));
    (AllowFixup ? Csub : MicroVin)(in.constData(), out.data(), ReturnCode(ReturnInfo));
    return SliceOutput(out);
}

TVINInfo TPolkVIN::SliceOutput(const QByteArray& raw) {
    // Pads or cuts to the exact size, so a short buffer yields blank fields and the index 63 below
    // stays in range.
    QByteArray out = raw.leftJustified(RLPOLK_OUT_SIZE, '\0', true);
    // A zero byte ends nothing here; the vendor's fields are fixed width.
    out.replace('\0', ' ');
    TVINInfo info;
    info.VehType = Cut(out, 1, 1);
    info.Make = Cut(out, 2, 5);
    info.Year = Cut(out, 7, 2);
    info.VIN = Cut(out, 9, 17);
    info.VINError = Cut(out, 26, 20);
    info.VINPattern = Cut(out, 47, 17);
    // Index 63 is position 64, straight after the pattern at 47 to 63. Either letter case is
    // accepted, and an unknown letter leaves the default riAlways.
    switch (QChar::fromLatin1(out[63]).toUpper().toLatin1()) {
    case 'B':
        info.ReturnInfo = riAlways;
        break;
    case 'X':
        info.ReturnInfo = riIfNoErrors;
        break;
    case 'N':
        info.ReturnInfo = riNever;
        break;
    default:
        break;
    }
    if (info.VehType == "P") {
        info.Series = Cut(out, 65, 3);
        // Passenger output has a single three-character code, which serves as both series and
        // model.
        info.Model = info.Series;
        info.BaseList = Cut(out, 68, 5);
        info.BaseWeight = Cut(out, 73, 4);
        info.RimSize = Cut(out, 77, 2);
        info.TireSize = Cut(out, 79, 4);
        info.WheelBase = WheelBaseText(out, 83);
        info.MaxWheelBase = WheelBaseText(out, 87);
        info.BodyStyle = Cut(out, 91, 2);
        info.Displacement = Cut(out, 93, 3);
        info.Cylinders = Cut(out, 96, 2);
        info.Carburetion = Cut(out, 98, 1);
        info.FuelCode = Cut(out, 99, 1);
    } else if (info.VehType == "T") {
        // Truck fields differ in width as well as place: displacement takes four characters here
        // but three for a passenger car, and base weight five instead of four.
        info.BodyStyle = Cut(out, 65, 2);
        info.Wheels = Cut(out, 67, 1);
        info.DrivingWheels = Cut(out, 68, 1);
        info.Displacement = Cut(out, 69, 4);
        info.Cylinders = Cut(out, 73, 2);
        info.FuelCode = Cut(out, 75, 1);
        info.GVW = Cut(out, 76, 1);
        info.TonRating = Cut(out, 77, 2);
        info.Series = Cut(out, 79, 3);
        info.Model = Cut(out, 82, 3);
        info.BaseList = Cut(out, 85, 5);
        info.ListVariance = Cut(out, 90, 2);
        info.BaseWeight = Cut(out, 92, 5);
        info.WeightVariance = Cut(out, 97, 2);
        info.WheelBase = WheelBaseText(out, 99);
        info.MaxWheelBase = WheelBaseText(out, 103);
    } else if (info.VehType == "M") {
        info.Model = Cut(out, 65, 3);
        info.BaseList = Cut(out, 68, 5);
        info.BaseWeight = Cut(out, 73, 4);
        info.Displacement = Cut(out, 77, 4);
        info.BodyStyle = Cut(out, 81, 2);
        info.Cylinders = Cut(out, 83, 2);
        info.Cycles = Cut(out, 85, 1);
        // Fuel, series and both wheel bases are not cut from the motorcycle output; they are fixed
        // texts or a copy of the body style.
        info.FuelCode = "G";
        info.Series = info.BodyStyle;
        info.WheelBase = "999.9";
        info.MaxWheelBase = "999.9";
    } else {
        // VIN and VINError stay filled, so the caller can still read why the decode gave no known
        // type.
        info.Make.clear();
        info.Year.clear();
    }
    return info;
}
