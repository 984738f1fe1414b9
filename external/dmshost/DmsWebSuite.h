#pragma once
#include <QByteArray>
#include <QString>

#include <optional>

// The web-suite requests of the dealer-system simulator over fictional deals of the groups
// "EAST" and "WEST": VehicleSales by deal and group, PRIVLIBFinanceInsurance 'DNA', Customer
// "4*" (buyers) and "3*" (finance sources). Deal "PAD325" answers exactly 325 bytes, "PAD326"
// 326, "BIG" more than 16 KB; "SLOW" is never answered. A request that is not XML gets an error
// reply.
class TDmsWebSuite {
public:
    static std::optional<QByteArray> Answer(const QByteArray& request);
};
