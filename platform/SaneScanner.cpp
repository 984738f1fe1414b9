/*
 * Drives one scanner through the SANE C library and turns its raw frames into QImage pages. The
 * library is started once per process, on the first call that needs it. Open gives the object a
 * handle; settings are then looked up by name through OptionIndex and read or written on that
 * handle, so they mean something only while a device is open. ScanPage fetches one page per call
 * and leaves the scan running after a page, so repeated calls can empty a feeder; Cancel or Close
 * ends it.
 */
#include "platform/SaneScanner.h"

#include <QByteArray>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>
#include <sane/sane.h>
#include <sane/saneopts.h>

namespace {
std::mutex InitLock;
bool InitDone = false;
SANE_Status InitStatus = SANE_STATUS_GOOD;

// Calls sane_init at most once, under the lock so that two threads cannot both do it. A failure is
// remembered too: later calls get the same status and no new attempt is made.
SANE_Status EnsureInit() {
    std::lock_guard<std::mutex> lock(InitLock);
    if (!InitDone) {
        SANE_Int version = 0;
        InitStatus = sane_init(&version, nullptr);
        InitDone = true;
    }
    return InitStatus;
}

SANE_Handle H(void* handle) { return static_cast<SANE_Handle>(handle); }

bool IsFeeder(const QString& source) {
    return source.contains(QLatin1String("ADF"), Qt::CaseInsensitive) ||
           source.contains(QLatin1String("Feeder"), Qt::CaseInsensitive);
}
bool IsDuplex(const QString& source) { return source.contains(QLatin1String("Duplex"), Qt::CaseInsensitive); }
} // namespace

TSaneScanner::~TSaneScanner() { Close(); }

bool TSaneScanner::Available(QString& error) {
    const SANE_Status status = EnsureInit();
    if (status != SANE_STATUS_GOOD) {
        error = QString::fromLatin1(sane_strstatus(status));
        return false;
    }
    return true;
}

QList<TSaneScanner::TDevice> TSaneScanner::Devices() {
    QList<TDevice> devices;
    if (EnsureInit() != SANE_STATUS_GOOD)
        return devices;
    const SANE_Device** list = nullptr;
    // SANE_TRUE asks for devices attached to this machine only, not those of network scan servers.
    // The list belongs to SANE and ends with a null pointer; its strings are copied into QStrings
    // because a later call may replace it.
    if (sane_get_devices(&list, SANE_TRUE) != SANE_STATUS_GOOD || !list)
        return devices;
    for (int i = 0; list[i]; ++i)
        devices << TDevice{QString::fromLocal8Bit(list[i]->name), QString::fromLocal8Bit(list[i]->vendor),
                           QString::fromLocal8Bit(list[i]->model), QString::fromLocal8Bit(list[i]->type)};
    return devices;
}

bool TSaneScanner::Open(const QString& name) {
    // A device opened before is closed first, so after a failed Open no scanner is open at all.
    Close();
    Error.clear();
    if (EnsureInit() != SANE_STATUS_GOOD) {
        Error = QStringLiteral("Scanning is not available");
        return false;
    }
    SANE_Handle handle = nullptr;
    const SANE_Status status = sane_open(name.toLocal8Bit().constData(), &handle);
    if (status != SANE_STATUS_GOOD) {
        Error = QStringLiteral("Could not open %1: %2").arg(name, StatusText(status));
        return false;
    }
    Handle = handle;
    Name = name;
    return true;
}

void TSaneScanner::Close() {
    if (!Handle)
        return;
    Cancel();
    sane_close(H(Handle));
    Handle = nullptr;
    Name.clear();
}

QString TSaneScanner::StatusText(int status) const {
    return QString::fromLatin1(sane_strstatus(SANE_Status(status)));
}

int TSaneScanner::OptionIndex(const QString& name) const {
    if (!Handle)
        return -1;
    const QByteArray wanted = name.toLatin1();
    // Option 0 holds the number of options, so the search starts at 1 and ends at the first index
    // without a descriptor. Options inactive under the current settings are treated as missing,
    // and since setting one option can change others, the index is looked up afresh each time.
    for (SANE_Int i = 1;; ++i) {
        const SANE_Option_Descriptor* d = sane_get_option_descriptor(H(Handle), i);
        if (!d)
            return -1;
        if (d->name && wanted == d->name && SANE_OPTION_IS_ACTIVE(d->cap))
            return i;
    }
}

bool TSaneScanner::HasOption(const QString& name) const { return OptionIndex(name) >= 0; }

namespace {
QStringList StringList(SANE_Handle handle, int index) {
    QStringList items;
    const SANE_Option_Descriptor* d = index >= 0 ? sane_get_option_descriptor(handle, index) : nullptr;
    // constraint is a union, so string_list may be read only under this constraint type; the list
    // ends with a null pointer.
    if (d && d->type == SANE_TYPE_STRING && d->constraint_type == SANE_CONSTRAINT_STRING_LIST)
        for (int i = 0; d->constraint.string_list[i]; ++i)
            items << QString::fromLatin1(d->constraint.string_list[i]);
    return items;
}
QString StringValue(SANE_Handle handle, int index) {
    const SANE_Option_Descriptor* d = index >= 0 ? sane_get_option_descriptor(handle, index) : nullptr;
    if (!d || d->type != SANE_TYPE_STRING)
        return {};
    // The extra zero byte ends the string even if the backend fills all d->size bytes.
    QByteArray value(d->size + 1, '\0');
    if (sane_control_option(handle, index, SANE_ACTION_GET_VALUE, value.data(), nullptr) != SANE_STATUS_GOOD)
        return {};
    return QString::fromLatin1(value.constData());
}
} // namespace

QStringList TSaneScanner::Sources() const { return StringList(H(Handle), OptionIndex(SANE_NAME_SCAN_SOURCE)); }
QString TSaneScanner::Source() const { return StringValue(H(Handle), OptionIndex(SANE_NAME_SCAN_SOURCE)); }
bool TSaneScanner::SetSource(const QString& source) { return SetOption(SANE_NAME_SCAN_SOURCE, source); }
QStringList TSaneScanner::Modes() const { return StringList(H(Handle), OptionIndex(SANE_NAME_SCAN_MODE)); }
bool TSaneScanner::SetMode(const QString& mode) { return SetOption(SANE_NAME_SCAN_MODE, mode); }
bool TSaneScanner::SetResolution(int dpi) { return SetOption(SANE_NAME_SCAN_RESOLUTION, QString::number(dpi)); }

int TSaneScanner::Resolution() const {
    const int index = OptionIndex(SANE_NAME_SCAN_RESOLUTION);
    const SANE_Option_Descriptor* d = index >= 0 ? sane_get_option_descriptor(H(Handle), index) : nullptr;
    if (!d)
        return 0;
    SANE_Word value = 0;
    if (sane_control_option(H(Handle), index, SANE_ACTION_GET_VALUE, &value, nullptr) != SANE_STATUS_GOOD)
        return 0;
    // Fixed values carry 16 fraction bits: 300 dpi arrives as 19660800, which SANE_UNFIX divides
    // by 65536.
    return d->type == SANE_TYPE_FIXED ? int(std::lround(SANE_UNFIX(value))) : int(value);
}

bool TSaneScanner::SupportsDuplex() const {
    const QStringList sources = Sources();
    return std::any_of(sources.begin(), sources.end(), IsDuplex);
}
bool TSaneScanner::SupportsFeeder() const {
    const QStringList sources = Sources();
    return std::any_of(sources.begin(), sources.end(), IsFeeder);
}
bool TSaneScanner::FeederSelected() const { return IsFeeder(Source()); }
bool TSaneScanner::DuplexSelected() const { return IsDuplex(Source()); }

// Looks first for a feeder source whose duplex side matches exactly, then settles for a near one.
// With "Flatbed", "ADF" and "ADF Duplex", true picks "ADF Duplex" and false picks "ADF"; with
// "Flatbed" and "ADF" alone, true still picks "ADF". A caller that must have both sides checks
// DuplexSelected afterwards.
bool TSaneScanner::SelectFeeder(bool duplex) {
    const QStringList sources = Sources();
    for (const QString& source : sources)
        if (IsFeeder(source) && IsDuplex(source) == duplex)
            return SetSource(source);
    for (const QString& source : sources)
        if (IsFeeder(source) || (duplex && IsDuplex(source)))
            return SetSource(source);
    return false;
}

namespace {
// Value of a numeric option as a double (fixed or integer), false when it cannot be read.
bool ReadNumber(SANE_Handle handle, int index, double& value) {
    const SANE_Option_Descriptor* d = index >= 0 ? sane_get_option_descriptor(handle, index) : nullptr;
    if (!d || (d->type != SANE_TYPE_INT && d->type != SANE_TYPE_FIXED) || d->size < SANE_Int(sizeof(SANE_Word)))
        return false;
    // Vector options (gamma tables) come as arrays: read them whole, use the first value.
    std::vector<SANE_Word> words(size_t(d->size) / sizeof(SANE_Word));
    if (sane_control_option(handle, index, SANE_ACTION_GET_VALUE, words.data(), nullptr) != SANE_STATUS_GOOD)
        return false;
    value = d->type == SANE_TYPE_FIXED ? SANE_UNFIX(words[0]) : double(words[0]);
    return true;
}

// Extent of a geometry option's range, converted to inches.
bool RangeInches(SANE_Handle handle, int index, double dpi, double& lowest, double& highest) {
    const SANE_Option_Descriptor* d = index >= 0 ? sane_get_option_descriptor(handle, index) : nullptr;
    if (!d || d->constraint_type != SANE_CONSTRAINT_RANGE || !d->constraint.range)
        return false;
    const auto toDouble = [d](SANE_Word w) { return d->type == SANE_TYPE_FIXED ? SANE_UNFIX(w) : double(w); };
    double low = toDouble(d->constraint.range->min), high = toDouble(d->constraint.range->max);
    if (d->unit == SANE_UNIT_MM) {
        low /= 25.4;
        high /= 25.4;
    } else if (d->unit == SANE_UNIT_PIXEL && dpi > 0) {
        // Pixel ranges need the current resolution: 2550 pixels at 300 dpi are 8.5 inches.
        low /= dpi;
        high /= dpi;
    } else {
        // Without a length unit or a resolution the range cannot become inches; lowest and highest
        // stay as they were.
        return false;
    }
    lowest = low;
    highest = high;
    return true;
}
} // namespace

int TSaneScanner::BitDepth() const {
    double value = 0;
    return ReadNumber(H(Handle), OptionIndex(SANE_NAME_BIT_DEPTH), value) ? int(value) : 0;
}

bool TSaneScanner::PhysicalSize(double& widthInches, double& heightInches) const {
    const double dpi = Resolution();
    double left = 0, right = 0, top = 0, bottom = 0, unused = 0;
    // The far edges are required, while a missing top-left option only means a start at 0. With a
    // right limit of 215.9 mm and a left limit of 0 the width is 215.9 / 25.4 = 8.5 inches.
    if (!RangeInches(H(Handle), OptionIndex(SANE_NAME_SCAN_BR_X), dpi, unused, right) ||
        !RangeInches(H(Handle), OptionIndex(SANE_NAME_SCAN_BR_Y), dpi, unused, bottom))
        return false;
    // The area starts where the top-left corner can go first (0 on nearly every device).
    if (!RangeInches(H(Handle), OptionIndex(SANE_NAME_SCAN_TL_X), dpi, left, unused))
        left = 0;
    if (!RangeInches(H(Handle), OptionIndex(SANE_NAME_SCAN_TL_Y), dpi, top, unused))
        top = 0;
    widthInches = right - left;
    heightInches = bottom - top;
    return widthInches > 0 && heightInches > 0;
}

double TSaneScanner::NumberOption(const QString& name) const {
    double value = 0;
    // The result 0 also stands for an option that is missing or unreadable; HasOption shows
    // whether it exists.
    return ReadNumber(H(Handle), OptionIndex(name), value) ? value : 0;
}

// Backends that sense paper in the feeder publish it as a read-only "page-loaded" sensor.
bool TSaneScanner::PaperDetectable() const { return OptionIndex(QStringLiteral("page-loaded")) >= 0; }

QString TSaneScanner::MaxPaperSize(double widthInches, double heightInches) {
    struct TPaper {
        const char* Name;
        double Width, Height; // inches, portrait
    };
    // Largest first, so the first that fits is the answer.
    static const TPaper iso[] = {{"A0", 33.11, 46.81}, {"A1", 23.39, 33.11}, {"A2", 16.54, 23.39},
                                 {"A3", 11.69, 16.54}, {"A4", 8.27, 11.69},  {"A5", 5.83, 8.27},
                                 {"A6", 4.13, 5.83},   {"A7", 2.91, 4.13},   {"A8", 2.05, 2.91}};
    static const TPaper us[] = {{"Ledger", 11, 17},         {"Legal", 8.5, 14},     {"Letter", 8.5, 11},
                                {"Executive", 7.25, 10.5}, {"Statement", 5.5, 8.5}};
    const double tolerance = 0.01; // devices state their area rounded to a tenth of a millimetre
    const auto largest = [&](const auto& sizes) {
        // Both sides must fit in portrait; sizes are not turned. An area of 8.5 x 11.69 inches
        // gives "A4/Letter": A3 is too wide, and Legal is too long at 14.
        for (const TPaper& paper : sizes)
            if (paper.Width <= widthInches + tolerance && paper.Height <= heightInches + tolerance)
                return QString::fromLatin1(paper.Name);
        return QStringLiteral("None");
    };
    return largest(iso) + u'/' + largest(us);
}

bool TSaneScanner::SetOption(const QString& name, const QString& value) {
    Error.clear();
    const int index = OptionIndex(name);
    const SANE_Option_Descriptor* d = index >= 0 ? sane_get_option_descriptor(H(Handle), index) : nullptr;
    if (!d || !SANE_OPTION_IS_SETTABLE(d->cap)) {
        Error = QStringLiteral("The scanner has no option %1").arg(name);
        return false;
    }
    // Stays the answer for types without a case below, such as buttons and groups, so setting
    // those fails.
    SANE_Status status = SANE_STATUS_INVAL;
    SANE_Int info = 0;
    switch (d->type) {
    case SANE_TYPE_BOOL: {
        SANE_Word v = (value == u"1" || value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) ? SANE_TRUE : SANE_FALSE;
        status = sane_control_option(H(Handle), index, SANE_ACTION_SET_VALUE, &v, &info);
        break;
    }
    case SANE_TYPE_INT: {
        SANE_Word v = SANE_Word(value.toDouble());
        status = sane_control_option(H(Handle), index, SANE_ACTION_SET_VALUE, &v, &info);
        break;
    }
    case SANE_TYPE_FIXED: {
        SANE_Word v = SANE_FIX(value.toDouble());
        status = sane_control_option(H(Handle), index, SANE_ACTION_SET_VALUE, &v, &info);
        break;
    }
    case SANE_TYPE_STRING: {
        QByteArray v = value.toLatin1();
        // The backend may use the whole d->size buffer, for example to write back the value it
        // really chose, so a shorter text is padded with zeros; the extra byte keeps a terminator
        // on a longer one.
        v.resize(qMax<qsizetype>(v.size() + 1, d->size), '\0');
        status = sane_control_option(H(Handle), index, SANE_ACTION_SET_VALUE, v.data(), &info);
        break;
    }
    default: break;
    }
    if (status != SANE_STATUS_GOOD)
        Error = QStringLiteral("Could not set %1 to %2: %3").arg(name, value, StatusText(status));
    // GOOD can also mean that the backend took a nearby value, such as the closest resolution;
    // read the option back when the exact value matters.
    return status == SANE_STATUS_GOOD;
}

void TSaneScanner::Cancel() {
    if (Handle && Started)
        sane_cancel(H(Handle));
    Started = false;
}

TSaneScanner::TScanResult TSaneScanner::ScanPage(QImage& page, int& dpi) {
    Error.clear();
    page = QImage();
    if (!Handle) {
        Error = QStringLiteral("No scanner is open");
        return srFailed;
    }
    SANE_Status status = sane_start(H(Handle));
    // Set before the status is looked at, so that Cancel reaches the device after a failed start
    // as well.
    Started = true;
    // An empty feeder is the normal end of a batch, so it is reported apart from failures and
    // leaves Error empty.
    if (status == SANE_STATUS_NO_DOCS) {
        Cancel();
        return srNoMoreDocuments;
    }
    if (status != SANE_STATUS_GOOD) {
        Error = StatusText(status);
        Cancel();
        return srFailed;
    }
    SANE_Parameters p{};
    QByteArray data;
    // Three-pass scanners deliver red, green and blue as separate frames.
    QByteArray planes[3];
    int width = 0, height = 0, depth = 8;
    bool gray = false, lineart = false, separate = false;
    // Each turn reads one frame. A gray or RGB page is normally a single frame, a three-pass page
    // takes three, and last_frame tells when the page is whole.
    for (;;) {
        if ((status = sane_get_parameters(H(Handle), &p)) != SANE_STATUS_GOOD)
            break;
        width = p.pixels_per_line;
        depth = p.depth;
        QByteArray frame;
        SANE_Byte buffer[32768];
        SANE_Int length = 0;
        // GOOD means more may follow, and length can be less than the buffer; EOF ends the frame.
        // Any other status ends the page, and the bytes of that frame are dropped.
        while ((status = sane_read(H(Handle), buffer, sizeof buffer, &length)) == SANE_STATUS_GOOD)
            frame.append(reinterpret_cast<const char*>(buffer), length);
        if (status != SANE_STATUS_EOF)
            break;
        status = SANE_STATUS_GOOD;
        // The row count comes from the bytes received, as SANE lets a device state its line count
        // as unknown. With 2550 bytes per line, 8415000 bytes make 3300 rows; a partial last row
        // is not counted.
        height = p.bytes_per_line > 0 ? int(frame.size() / p.bytes_per_line) : 0;
        switch (p.format) {
        case SANE_FRAME_GRAY:
            gray = depth != 1;
            lineart = depth == 1;
            data = frame;
            break;
        case SANE_FRAME_RGB: data = frame; break;
        case SANE_FRAME_RED: planes[0] = frame; separate = true; break;
        case SANE_FRAME_GREEN: planes[1] = frame; separate = true; break;
        case SANE_FRAME_BLUE: planes[2] = frame; separate = true; break;
        default: break;
        }
        if (p.last_frame)
            break;
        if ((status = sane_start(H(Handle))) != SANE_STATUS_GOOD)
            break;
    }
    if (status != SANE_STATUS_GOOD) {
        Error = StatusText(status);
        Cancel();
        return status == SANE_STATUS_NO_DOCS ? srNoMoreDocuments : srFailed;
    }
    if (width <= 0 || height <= 0) {
        Error = QStringLiteral("The scanner delivered no image");
        Cancel();
        return srFailed;
    }
    const int bpl = p.bytes_per_line;
    QImage image;
    // Whole rows are copied for the usual 8-bit and line-art frames; other depths pixel by pixel.
    auto rows = [&](QImage::Format format, const QByteArray& src) {
        QImage copy(width, height, format);
        // QImage pads rows to four bytes and SANE may pad differently, so rows are copied one by
        // one and by the shorter length: 10 RGB pixels can take 30 bytes from the scanner but take
        // 32 in the QImage.
        const int rowBytes = qMin<int>(bpl, copy.bytesPerLine());
        for (int y = 0; y < height; ++y)
            if (qsizetype(y + 1) * bpl <= src.size())
                memcpy(copy.scanLine(y), src.constData() + qsizetype(y) * bpl, size_t(rowBytes));
        return copy;
    };
    if (lineart) {
        image = rows(QImage::Format_Mono, data);
        // In SANE line art a set bit is black, so index 0 is white and index 1 black.
        image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
        image = image.convertToFormat(QImage::Format_RGB32);
    } else if (gray && depth == 8) {
        image = rows(QImage::Format_Grayscale8, data).convertToFormat(QImage::Format_RGB32);
    } else if (!gray && !separate && depth == 8) {
        image = rows(QImage::Format_RGB888, data).convertToFormat(QImage::Format_RGB32);
    } else {
        image = QImage(width, height, QImage::Format_RGB32);
        const int step = qMax(1, depth / 8);
        // Planes of a three-pass scan can differ in length; a position past the end reads as 0
        // instead of outside the buffer.
        auto byteAt = [](const QByteArray& src, qsizetype at) -> int { return at < src.size() ? uchar(src[at]) : 0; };
        for (int y = 0; y < height; ++y) {
            auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < width; ++x) {
                int r = 0, g = 0, b = 0;
                if (separate) {
                    // Each plane holds one sample per pixel, so one offset serves all three: with
                    // 8 bits and 100 bytes per line, x = 5 and y = 2 give byte 205.
                    const qsizetype at = qsizetype(y) * bpl + qsizetype(x) * step;
                    r = byteAt(planes[0], at);
                    g = byteAt(planes[1], at);
                    b = byteAt(planes[2], at);
                } else if (gray) {
                    r = g = b = byteAt(data, qsizetype(y) * bpl + qsizetype(x) * step);
                } else {
                    const qsizetype at = qsizetype(y) * bpl + qsizetype(x) * 3 * step;
                    r = byteAt(data, at);
                    g = byteAt(data, at + step);
                    b = byteAt(data, at + 2 * step);
                }
                out[x] = qRgb(r, g, b);
            }
        }
    }
    // The resolution is read back from the device rather than taken from the last request. QImage
    // counts dots per metre, so 300 dpi becomes 11811. When it is unknown, dpi is 0 and the image
    // keeps its default density.
    dpi = Resolution();
    if (dpi > 0) {
        const int dpm = int(std::lround(dpi * 39.3700787));
        image.setDotsPerMeterX(dpm);
        image.setDotsPerMeterY(dpm);
    }
    page = image;
    return srPage;
}
