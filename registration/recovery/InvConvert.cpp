/*
 * Flattens a table of code groups into two parallel lists when the converter is constructed, and
 * answers a lookup by the position of the old code in the first list. ConvertInvCode cuts a
 * composite code into prefix, type and suffix, lets FindInvCode translate the type and joins the
 * parts again.
 */
#include "registration/recovery/InvConvert.h"

namespace {
struct TCodeGroup {
    const char* NewCode;
    std::initializer_list<const char*> Old;
};

// The state's code list; "01" has no known successor and is kept as it is.
const TCodeGroup CodeTable[] = {
    {"CLR", {"42", "42A", "304"}},
    {"UCR", {"71C", "72C", "73C", "88C"}},
    {"FMR", {"71M", "72M", "73M", "88M"}},
    {"FAR", {"88A", "88A", "88A", "88A"}},
    {"FIR", {"71I", "72I", "73I", "88I"}},
    {"FSR", {"71S", "72S", "73", "88S"}},
    {"UFR", {"71F", "72F", "73F", "88F"}},
    {"UMR", {"71H", "72H", "73H", "88H"}},
    {"UNR", {"71N", "72N", "73N", "88N"}},
    {"USR", {"71U", "72U", "73U", "88U"}},
    {"UWR", {"71W", "72W", "73W", "88W"}},
    {"ARR", {"91"}},
    {"EDR", {"99"}},
    {"VTR", {"79"}},
    {"INR", {"92R", "93R", "94R", "95R"}},
    {"CHR", {"89"}},
    {"MTR", {"80"}},
    {"MCR", {"31", "31A", "31B", "31C", "54", "68"}},
    {"PAR", {"82"}},
    {"RGR", {"59", "213", "60", "67"}},
    {"SPR", {"87", "87A"}},
    {"TBR", {"92T", "93T", "94T", "95T"}},
    {"MDR", {"92D", "93D", "94D", "95D"}},
    {"TUR", {"37"}},
    {"SOR", {"72Q", "73Q", "85", "88G", "92Q"}},
    {"FFR", {"224"}},
    {"PTR", {"92P", "93P", "94P", "95P"}},
    {"01", {"01"}},  // unconverted: its current code is not known
    {"CMR", {"02", "300"}},
    {"NVR", {"04"}},
    {"NCR", {"05", "301"}},
    {"SHR", {"16"}},
    {"SMR", {"302"}},
    {"SVR", {"18", "17"}},
    {"VFR", {"19", "20"}},
};

// Accepts the ASCII digits 0 to 9 alone, so toInt in ConvertInvCode cannot meet a sign, a space or
// another script's digits. Empty text is refused.
bool AllDigits(const QString& text) {
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}
} // namespace

TInvConvert::TInvConvert() {
    // Both lists grow together, one entry for each old code, so the same index belongs to one pair
    // in both.
    for (const TCodeGroup& group : CodeTable)
        for (const char* old : group.Old) {
            FOld << QString::fromLatin1(old);
            FNew << QString::fromLatin1(group.NewCode);
        }
}

QString TInvConvert::FindInvCode(const QString& oldCode) const {
    const qsizetype at = FOld.indexOf(oldCode.trimmed());
    return at >= 0 ? FNew[at] : oldCode;
}

QString TInvConvert::ConvertInvCode(const QString& code) const {
    if (code.isEmpty())
        return QString();
    const QString prefix = code.left(2);
    // The type may be padded: "0142 00" gives prefix "01", type "42 " and suffix "00", and comes
    // out as "01CLR00".
    const QString type = code.mid(2, 3);
    QString suffix = code.size() == 7 ? code.mid(5, 2) : QString();
    if (!suffix.isEmpty()) {
        if (!AllDigits(suffix))
            return code;
        if (suffix.toInt() > 0)
            suffix = QStringLiteral("01");
    }
    const QString trimmedType = type.trimmed();
    // This has to come before the table lookup, which would turn 60 into RGR: "0160 00" becomes
    // "01RGS00", while "0160 05" becomes "01RGR01".
    if ((trimmedType == u"60" || trimmedType == u"67" || trimmedType == u"213") && suffix == u"00")
        return prefix + QStringLiteral("RGS") + suffix;
    return prefix + FindInvCode(type) + suffix;
}
