#pragma once
#include <memory>

class QApplication;

// Makes sure a widget application exists for the length of one library call. The program that
// loads the library has its own; a caller without one gets a temporary one, which goes (with
// every widget the call made) when the guard does. HasWidgets() is false when the process runs a
// non-widget Qt application, in which no window can be shown.
class TApplicationGuard {
public:
    TApplicationGuard();
    ~TApplicationGuard();
    TApplicationGuard(const TApplicationGuard&) = delete;
    TApplicationGuard& operator=(const TApplicationGuard&) = delete;

    bool HasWidgets() const;

private:
    std::unique_ptr<QApplication> FOwn;
};
