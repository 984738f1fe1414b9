// Replies of the dealer system come over a socket: scanning any bytes must not crash, loop or
// grow without bound.
#include "FuzzSupport.h"

#include "dealersys/accounting/AITagScanner.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzSupport::Start(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    // The first byte picks the interface type and whether the list is kept from a first scan.
    const bool rr = data[0] & 1;
    const QByteArray reply = FuzzSupport::Bytes(data + 1, size - 1);
    TAITagScanner scanner;
    if (data[0] & 2)
        scanner.Scan("<StartWIP><Echo>RtnCode=0 TransID=1*2*3</Echo></StartWIP>", "StartWIP_", true, rr);
    scanner.Scan(reply, "TransWIP_", !(data[0] & 2), rr);
    for (const auto& [name, value] : scanner.Values())
        (void)scanner.Value(name);
    return 0;
}
