// The deal-import plug-in of the "ALL" dealer system.
#include "plugins/engine/PluginEntry.h"

PLATEWELL_IMPORT_PLUGIN("ALL");
