#pragma once

struct TOptionsServices;

// After OK the communications library's terminal is initialised again, with the arguments the
// start-up uses: version, the active company's host code, the program key, and the station's
// terminal id only when GhostedSystemSecurity is on.
class TOptionsTerminal {
public:
    static inline constexpr const char* AppRootKey = "\\Software\\Marlow\\Platewell";
    // False when no library is plugged in.
    static bool Reinitialise(const TOptionsServices& services);
};
