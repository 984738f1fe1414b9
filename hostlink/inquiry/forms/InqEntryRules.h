#pragma once
#include <QString>
#include <QStringList>
#include <array>

// The rules of the inquiry entry form and list, apart from their widgets.
namespace InqEntryRules {

// Vehicle keys in form order.
enum TVehicleKey { vkPlate, vkTitle, vkVIN, VehicleKeyCount };
// Customer keys in the order the save takes them.
enum TCustomerKey { ckFID, ckSSN, ckDL, ckCustNo, ckPlate, CustomerKeyCount };

struct TVehicleState {
    std::array<bool, VehicleKeyCount> Enabled{};  // a disabled key is emptied
    bool NMVTIS = false;                          // both title-history lists
};
// All empty: all enabled. A plate wins over a title, a title over a VIN; the others are
// disabled. Only a VIN enables the title-history lists.
TVehicleState VehicleKeyRule(const std::array<QString, VehicleKeyCount>& keys);
// All empty: all enabled; otherwise exactly the filled ones.
std::array<bool, CustomerKeyCount> CustomerKeyRule(const std::array<QString, CustomerKeyCount>& keys);

// The Request and Requestor a save stores: the first filled key (vehicle: plate "P", title
// "T", VIN "V"; customer: FID "F", SSN "S", DL "D", customer number "C", plate "P"). A title of
// exactly 15 characters loses its first two. False when no key is filled (the row keeps its).
bool VehicleRequest(const std::array<QString, VehicleKeyCount>& keys, QString& request, QString& requestor);
bool CustomerRequest(const std::array<QString, CustomerKeyCount>& keys, QString& request, QString& requestor);
// The key box a loaded row's Request goes into (-1 for none).
int VehicleKeyOf(const QString& requestor);
int CustomerKeyOf(const QString& requestor);

// "Run NMVTIS Inquiry" and "Force New NMVTIS Report" from Lien1Status and back.
void TitleHistoryFlags(const QString& lien1Status, bool& run, bool& forceNew);
QString TitleHistoryStatus(bool run, bool forceNew);

// The list's "Type" and "Transfer Option" texts.
QString RequestorCaption(const QString& requestor);
QString TransferCaption(const QString& transferOption);

// "%d ready to transmit".
QString ReadyText(int count);

} // namespace InqEntryRules
