#pragma once
#include <stdexcept>

// Raised when a TValFormProp is placed on something that is not a validating form.
class ENotValForm : public std::runtime_error {
public:
    ENotValForm() : std::runtime_error("A validating form (TValForm) is required") {}
};
