#pragma once
#include <QString>

namespace CUImport {

// The owner-only folder inside the station's data root where the plug-ins put their work files
// (unscrambled copies of deal files). Created on first use with owner-only permissions; empty
// when the data root cannot be found or the folder cannot be made.
QString DealImportWorkFolder();

} // namespace CUImport
