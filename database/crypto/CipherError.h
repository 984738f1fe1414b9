#pragma once
#include "shell/Errors.h"

// The field cipher could not encipher a value (the cryptography library failed). Nothing may
// be stored then: the value would land in clear.
class ECipherError : public EError {
public:
    using EError::EError;
    QString ClassName() const override { return QStringLiteral("ECipherError"); }
};
