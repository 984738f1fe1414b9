/*
 * Carries SIGTERM into the Qt event loop through a socket pair: the handler writes a byte at one
 * end, and a notifier on the other end reads it and emits Received().
 */
#include "platform/TerminationSignal.h"

#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int Pipe[2] = {-1, -1};
struct sigaction Previous {};

// Only what is safe inside a signal handler: one write to the pipe.
void OnSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(Pipe[0], &byte, 1);
}

} // namespace

TTerminationSignal::TTerminationSignal(QObject* parent) : QObject(parent) {
    // On failure Notifier stays null and no handler is installed, so SIGTERM keeps its earlier
    // action and the destructor has nothing to undo.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, Pipe) != 0)
        return;
    Notifier = new QSocketNotifier(Pipe[1], QSocketNotifier::Read, this);
    connect(Notifier, &QSocketNotifier::activated, this, [this] {
        char byte = 0;
        [[maybe_unused]] const ssize_t n = ::read(Pipe[1], &byte, 1);
        emit Received();
    });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, &Previous);
}

// The earlier action is restored before the sockets close, so a late signal cannot write to a
// closed descriptor.
TTerminationSignal::~TTerminationSignal() {
    if (!Notifier)
        return;
    ::sigaction(SIGTERM, &Previous, nullptr);
    delete Notifier;
    ::close(Pipe[0]);
    ::close(Pipe[1]);
    Pipe[0] = Pipe[1] = -1;
}
