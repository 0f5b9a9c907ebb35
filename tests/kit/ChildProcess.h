#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace testprefs {

// A forked copy of the test process that runs a body and talks to the test over two pipes, so a
// test can kill a real process at a chosen point. The body must not use gtest assertions; it
// reports through its exit status or messages. The child ends with _exit, never returning to gtest.
class ChildProcess {
public:
    class Channel {
    public:
        Channel(int readEnd, int writeEnd) : m_read(readEnd), m_write(writeEnd) {}
        void Send(char message) const { (void)!::write(m_write, &message, 1); }
        // The next message, or 0 when the other side has gone.
        char Receive() const {
            char message = 0;
            return ::read(m_read, &message, 1) == 1 ? message : 0;
        }

    private:
        int m_read;
        int m_write;
    };

    explicit ChildProcess(const std::function<int(const Channel&)>& body) {
        int toChild[2];
        int toParent[2];
        if (::pipe(toChild) != 0 || ::pipe(toParent) != 0) return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(toChild[1]);
            ::close(toParent[0]);
            ::_exit(body(Channel(toChild[0], toParent[1])));
        }
        ::close(toChild[0]);
        ::close(toParent[1]);
        m_channel = Channel(toParent[0], toChild[1]);
        m_readEnd = toParent[0];
        m_writeEnd = toChild[1];
    }
    ~ChildProcess() {
        if (m_pid > 0 && !m_reaped) Kill();
        if (m_readEnd >= 0) ::close(m_readEnd);
        if (m_writeEnd >= 0) ::close(m_writeEnd);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return m_pid > 0; }
    const Channel& channel() const { return m_channel; }

    // SIGKILL, then reap; true when the child died of that signal.
    bool Kill() {
        ::kill(m_pid, SIGKILL);
        const int status = Reap();
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }
    // Waits for the child to end by itself; its exit status, or -1 when it did not exit.
    int Wait() {
        const int status = Reap();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Waits for the child to end; the signal that ended it, or 0 when it exited.
    int WaitForSignal() {
        const int status = Reap();
        return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }

private:
    int Reap() {
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_reaped = true;
        return status;
    }

    pid_t m_pid = -1;
    bool m_reaped = false;
    int m_readEnd = -1;
    int m_writeEnd = -1;
    Channel m_channel{-1, -1};
};

}  // namespace testprefs
