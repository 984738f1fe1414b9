#pragma once
#include "shell/Errors.h"

// A failure of the data upkeep (repair, backup, restore, purge, updater) with the text the
// caller logs or shows: a folder that does not exist, an archive that cannot be read or holds
// entries outside the folders it restores, a table that cannot be repaired.
class EUpkeepError : public EError {
public:
    using EError::EError;
    QString ClassName() const override { return QStringLiteral("EUpkeepError"); }
};
