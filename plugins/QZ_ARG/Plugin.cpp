// The deal-import plug-in of the "ARG" dealer system.
#include "plugins/engine/PluginEntry.h"

PLATEWELL_IMPORT_PLUGIN("ARG");
