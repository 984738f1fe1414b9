// The deal-import plug-in of the "LSD" dealer system.
#include "plugins/engine/PluginEntry.h"

PLATEWELL_IMPORT_PLUGIN("LSD");
