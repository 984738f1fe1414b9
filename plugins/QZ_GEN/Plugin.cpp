// The deal-import plug-in of the "GEN" dealer system.
#include "plugins/engine/PluginEntry.h"

PLATEWELL_IMPORT_PLUGIN("GEN");
