#pragma once
#include <exception>

// The silent cancel: raised by an event hook to stop the operation it precedes after the user
// was already told why. The application handler ignores it; nothing is logged or shown.
class EAbort : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};
