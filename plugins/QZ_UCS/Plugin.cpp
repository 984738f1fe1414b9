// The deal-import plug-in of the "UCS" dealer system.
#include "plugins/engine/PluginEntry.h"

PLATEWELL_IMPORT_PLUGIN("UCS");
