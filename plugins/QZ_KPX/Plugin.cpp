// The deal-import plug-in of the "KPX" dealer system.
#include "plugins/engine/PluginEntry.h"

PLATEWELL_IMPORT_PLUGIN("KPX");
