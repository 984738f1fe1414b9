#pragma once
// Copying a record class's texts into its C layout and back (see GatewireApi.h). Used inside
// the records' CallExport only: `rec` is the C record, the names are the class's fields.
#include "external/Gatewire/GatewireApi.h"
#include "external/Gatewire/GatewireText.h"

#define PW_GW_PUT(name) GatewireText::Write(rec.name, name);
#define PW_GW_GET(name) name = GatewireText::Read(rec.name);
#define PW_GW_FREE(name) GatewireText::Free(rec.name);

// Runs a cleanup when the scope ends, also when the export throws.
template <class F>
class TGatewireRecordGuard {
public:
    explicit TGatewireRecordGuard(F cleanup) : Cleanup(cleanup) {}
    ~TGatewireRecordGuard() { Cleanup(); }
    TGatewireRecordGuard(const TGatewireRecordGuard&) = delete;
    TGatewireRecordGuard& operator=(const TGatewireRecordGuard&) = delete;

private:
    F Cleanup;
};
