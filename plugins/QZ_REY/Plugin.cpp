// The deal-import plug-in of the "REY" dealer system.
#include "plugins/engine/PluginEntry.h"

PLATEWELL_IMPORT_PLUGIN("REY");
