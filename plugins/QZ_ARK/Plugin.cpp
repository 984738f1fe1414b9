// The deal-import plug-in of the "ARK" dealer system.
#include "plugins/engine/PluginEntry.h"

PLATEWELL_IMPORT_PLUGIN("ARK");
