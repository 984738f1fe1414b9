// The deal-import plug-in of the "AUM" dealer system.
#include "plugins/engine/PluginEntry.h"

PLATEWELL_IMPORT_PLUGIN("AUM");
