/*
 * Keeps one shared set of services, which Set replaces as a whole and Current reads.
 */
#include "database/editors/EditorServices.h"

namespace {
TEditorServices& Stored() {
    static TEditorServices services;
    return services;
}
} // namespace

const TEditorServices& TEditorServices::Current() { return Stored(); }

void TEditorServices::Set(const TEditorServices& services) { Stored() = services; }
