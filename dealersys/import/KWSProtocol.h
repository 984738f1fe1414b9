#pragma once
#include "external/dmshost/DmsHostApi.h"


// The dealer system's XML interface (KPX web suite): the API namespace of its "eoapi" prefix,
// shared by the program and the dealer-system simulator, and the end-of-text byte that ends
// every request and reply.
namespace KWSProtocol {
inline constexpr const char* EoapiNamespace = DMSHOST_EOAPI_NAMESPACE;
inline constexpr char EndOfText = DMSHOST_END_OF_TEXT;
// A deal reply of at most this many bytes holds no deal.
inline constexpr int EmptyDealReplySize = 325;
// Replies are scanned up to this many bytes.
inline constexpr int ScanLimit = 16384;
} // namespace KWSProtocol
