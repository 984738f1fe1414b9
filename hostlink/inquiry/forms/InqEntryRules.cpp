/*
 * Decides which key boxes are open, what a save stores and how stored letters read on screen. The
 * functions hold no state: the key arrays come in indexed by the enums, and results go back by
 * value or through reference parameters. The request functions turn keys into a letter and a text,
 * and the KeyOf functions lead the letter back to its box.
 */
#include "hostlink/inquiry/forms/InqEntryRules.h"

namespace InqEntryRules {

// The order of the tests sets the priority: with a plate and a VIN both filled, only the plate
// stays enabled and NMVTIS stays false.
TVehicleState VehicleKeyRule(const std::array<QString, VehicleKeyCount>& keys) {
    TVehicleState s;
    if (keys[vkPlate].isEmpty() && keys[vkTitle].isEmpty() && keys[vkVIN].isEmpty()) {
        s.Enabled = {true, true, true};
    } else if (!keys[vkPlate].isEmpty()) {
        s.Enabled = {true, false, false};
    } else if (!keys[vkTitle].isEmpty()) {
        s.Enabled = {false, true, false};
    } else {
        s.Enabled = {false, false, true};
        s.NMVTIS = true;
    }
    return s;
}

// Several filled keys all stay enabled; CustomerRequest then takes the first in enum order.
std::array<bool, CustomerKeyCount> CustomerKeyRule(const std::array<QString, CustomerKeyCount>& keys) {
    std::array<bool, CustomerKeyCount> enabled{};
    bool any = false;
    for (const QString& k : keys)
        any = any || !k.isEmpty();
    for (int i = 0; i < CustomerKeyCount; ++i)
        enabled[i] = !any || !keys[i].isEmpty();
    return enabled;
}

bool VehicleRequest(const std::array<QString, VehicleKeyCount>& keys, QString& request, QString& requestor) {
    // The letters stand in the order of TVehicleKey; a change to the enum needs the same change
    // here.
    static const char* letters[] = {"P", "T", "V"};
    for (int i = 0; i < VehicleKeyCount; ++i) {
        if (keys[i].isEmpty())
            continue;
        // Only the length is tested: "QZ1234567890123" has 15 characters and becomes
        // "1234567890123", while a title of 14 or 16 passes unchanged.
        request = i == vkTitle && keys[i].size() == 15 ? keys[i].mid(2) : keys[i];
        requestor = QString::fromLatin1(letters[i]);
        return true;
    }
    return false;
}

bool CustomerRequest(const std::array<QString, CustomerKeyCount>& keys, QString& request, QString& requestor) {
    // In the order of TCustomerKey. "P" also stands for a plate among the vehicle keys, so the
    // letter alone does not tell the two groups apart.
    static const char* letters[] = {"F", "S", "D", "C", "P"};
    for (int i = 0; i < CustomerKeyCount; ++i) {
        if (keys[i].isEmpty())
            continue;
        request = keys[i];
        requestor = QString::fromLatin1(letters[i]);
        return true;
    }
    return false;
}

// Compares the whole text, unlike RequestorCaption, which looks at the first character only.
int VehicleKeyOf(const QString& requestor) {
    if (requestor == "V")
        return vkVIN;
    if (requestor == "P")
        return vkPlate;
    if (requestor == "T")
        return vkTitle;
    return -1;
}

int CustomerKeyOf(const QString& requestor) {
    if (requestor == "C")
        return ckCustNo;
    if (requestor == "D")
        return ckDL;
    if (requestor == "F")
        return ckFID;
    if (requestor == "P")
        return ckPlate;
    if (requestor == "S")
        return ckSSN;
    return -1;
}

// The position carries the meaning: "YN" runs without forcing, and an empty text clears both
// flags. TitleHistoryStatus writes the same two places.
void TitleHistoryFlags(const QString& lien1Status, bool& run, bool& forceNew) {
    run = lien1Status.size() >= 1 && lien1Status[0] == 'Y';
    forceNew = lien1Status.size() >= 2 && lien1Status[1] == 'Y';
}

QString TitleHistoryStatus(bool run, bool forceNew) {
    return QString(run ? "Y" : "N") + (forceNew ? "Y" : "N");
}

QString RequestorCaption(const QString& requestor) {
    const QString r = requestor.left(1);
    if (r == "C")
        return QStringLiteral("CUSTOMER NUMBER");
    if (r == "D")
        return QStringLiteral("LICENSE");
    if (r == "F")
        return QStringLiteral("FID");
    if (r == "P")
        return QStringLiteral("PLATE");
    if (r == "S")
        return QStringLiteral("SSN");
    if (r == "T")
        return QStringLiteral("TITLE");
    if (r == "V")
        return QStringLiteral("VIN");
    return {};
}

QString TransferCaption(const QString& transferOption) {
    const QString t = transferOption.left(1);
    if (t == "N")
        return QStringLiteral("NONE");
    if (t == "O")
        return QStringLiteral("OWNER");
    if (t == "V")
        return QStringLiteral("VEHICLE");
    return {};
}

QString ReadyText(int count) { return QStringLiteral("%1 ready to transmit").arg(count); }

} // namespace InqEntryRules
